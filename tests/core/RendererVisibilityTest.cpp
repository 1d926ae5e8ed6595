#include "renderer/Renderer.h"

#include "core/Director.h"
#include "math/Mat4.h"

#include <gtest/gtest.h>

#include <memory>

namespace kite {
namespace {

struct VisibilityCase {
    const char* name;
    Mat4 transform;
    Size size;
    bool visible;
};

Mat4 translated(float x, float y) {
    Mat4 m;
    Mat4::createTranslation(x, y, 0, &m);
    return m;
}

Mat4 scaled(float s, float x, float y) {
    Mat4 m = translated(x, y);
    Mat4 scale;
    Mat4::createScale(s, s, 1, &scale);
    return m * scale;
}

class RendererVisibilityTest : public ::testing::TestWithParam<VisibilityCase> {
protected:
    void SetUp() override { Director::getInstance()->setWinSize(Size(960, 640)); }
    void TearDown() override {
        Director::getInstance()->end();
        Director::getInstance()->mainLoop();
    }
};

TEST_P(RendererVisibilityTest, RectangleReachesIntoTheWindow) {
    const VisibilityCase& c = GetParam();
    auto renderer = std::make_unique<Renderer>();
    EXPECT_EQ(renderer->checkVisibility(c.transform, c.size), c.visible);
}

// Window 960 x 640 points: W = 480, H = 320.
INSTANTIATE_TEST_SUITE_P(
    Cases, RendererVisibilityTest,
    ::testing::Values(
        // p = (50, 50): dx = -430, ex = 50, 380 < 480.
        VisibilityCase{"Identity", Mat4::IDENTITY, Size(100, 100), true},
        // dx = 670, 620 >= 480.
        VisibilityCase{"PastTheRightEdge", translated(1100, 0), Size(100, 100), false},
        // Its left half still reaches in: dx = 530, 480 is not < 480, then 1 point less is.
        VisibilityCase{"TouchingTheRightEdge", translated(960, 0), Size(100, 100), false},
        VisibilityCase{"JustInsideTheRightEdge", translated(959, 0), Size(100, 100), true},
        VisibilityCase{"BelowTheWindow", translated(0, -101), Size(100, 100), false},
        // Scaled by 3: ex = 150 lets a node whose centre is outside still be seen.
        VisibilityCase{"ScaledUpAcrossTheEdge", scaled(3, -200, 0), Size(100, 100), true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kite
