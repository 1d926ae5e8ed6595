#include "TransitionFixture.h"

#include "actions/TweenFunction.h"
#include "support/GLCallRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace kite::test {
namespace {

constexpr int kW = TransitionTest::kWidth;
constexpr int kH = TransitionTest::kHeight;

// Frames read back while transitions run between the red and the blue scene.
class TransitionPixels : public TransitionTest {
protected:
    // Replaces the running scene with the transition and draws up to recipe time t of 1 s.
    void runTo(TransitionScene* transition, float t) {
        ASSERT_NE(transition, nullptr);
        director()->replaceScene(transition);
        steppedTo = 0;
        stepTo(t);
    }
    void stepTo(float t) {
        const int target = 2 + static_cast<int>(t * 8);
        stepper.steps(target - steppedTo, kStep);
        steppedTo = target;
    }

    static bool near(const Pixel& p, int r, int g, int b, int tolerance = 3) {
        return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
               std::abs(p[2] - b) <= tolerance;
    }

    // How many of the window's 4 × 4 point cells show `colour` at their centre.
    int cellsOf(const Pixel& colour) {
        int count = 0;
        for (int x = 2; x < kW; x += 4) {
            for (int y = 2; y < kH; y += 4) count += pixel(x, y) == colour ? 1 : 0;
        }
        return count;
    }

    int steppedTo = 0;
};

TEST_F(TransitionPixels, MoveInLeavesTheOutgoingSceneUnderTheIncomingEdge) {
    runTo(TransitionMoveInL::create(1, in), 0.5f);
    const float edge = kW * easing::rateOut(0.5f, 2); // 45.25
    EXPECT_EQ(pixel(static_cast<int>(edge) - 2, kH / 2), kBluePixel);
    EXPECT_EQ(pixel(static_cast<int>(edge) + 2, kH / 2), kRedPixel);
}

TEST_F(TransitionPixels, SlideInPushesTheOutgoingSceneOut) {
    runTo(TransitionSlideInR::create(1, in), 0.5f);
    const float edge = (kW - 0.5f) * (1 - easing::rateOut(0.5f, 2)); // 18.6
    EXPECT_EQ(pixel(static_cast<int>(edge) - 2, kH / 2), kRedPixel);
    EXPECT_EQ(pixel(static_cast<int>(edge) + 2, kH / 2), kBluePixel);
    EXPECT_EQ(pixel(kW - 2, kH / 2), kBluePixel);
}

TEST_F(TransitionPixels, FadeThroughBlack) {
    runTo(TransitionFade::create(1, in), 0.25f);
    EXPECT_TRUE(near(pixel(kW / 2, kH / 2), 128, 0, 0)); // half covered
    stepTo(0.5f);
    EXPECT_EQ(pixel(kW / 2, kH / 2), (Pixel{0, 0, 0, 255}));
    EXPECT_FALSE(out->isVisible());
    EXPECT_TRUE(in->isVisible());
    stepTo(0.75f);
    EXPECT_TRUE(near(pixel(kW / 2, kH / 2), 0, 0, 128));
    stepTo(1.25f);
    EXPECT_EQ(pixel(kW / 2, kH / 2), kBluePixel);
}

TEST_F(TransitionPixels, FadeThroughWhiteIsWhiteAtHalfTime) {
    runTo(TransitionFade::create(1, in, Color3B(255, 255, 255)), 0.5f);
    EXPECT_EQ(pixel(5, 5), kWhitePixel);
    EXPECT_EQ(pixel(kW - 5, kH - 5), kWhitePixel);
}

TEST_F(TransitionPixels, CrossFadeBlendsFrozenPictures) {
    Sprite* sprite = addMovingSprite(in, 4, 20, 32); // live: 16 points further at half time
    runTo(TransitionCrossFade::create(1, in), 0.5f);
    EXPECT_TRUE(near(pixel(40, 40), 127, 0, 128)) << int(pixel(40, 40)[0]) << " " << int(pixel(40, 40)[2]);
    // The sprite where it was when the pictures were taken, and not where it is now.
    EXPECT_TRUE(near(pixel(8, 24), 127, 128, 0));
    EXPECT_TRUE(near(pixel(24, 24), 127, 0, 128));
    stepTo(1.25f);
    EXPECT_EQ(pixel(40, 40), kBluePixel);
    EXPECT_EQ(pixel(8, 24), kBluePixel);
    EXPECT_EQ(pixel(static_cast<int>(sprite->getPositionX()) + 4, 24), kGreenPixel); // live again
}

// The grid spans the window's power-of-two texture, so not every tile lies in the window: about
// half of those that do are off at half time.
TEST_F(TransitionPixels, TurnOffTilesHasAboutHalfItsTilesOffAtHalfTime) {
    constexpr int cells = 16 * 12;
    runTo(TransitionTurnOffTiles::create(1, in), 0);
    EXPECT_EQ(cellsOf(kRedPixel), cells);
    stepTo(0.5f);
    EXPECT_GT(cellsOf(kBluePixel), cells * 35 / 100);
    EXPECT_LT(cellsOf(kBluePixel), cells * 65 / 100);
    EXPECT_EQ(cellsOf(kBluePixel) + cellsOf(kRedPixel), cells);
    stepTo(0.875f);
    EXPECT_GT(cellsOf(kBluePixel), cells * 75 / 100);
}

TEST_F(TransitionPixels, TileFadesGoTheirWay) {
    struct Case {
        std::string name;
        std::function<TransitionScene*(float, Scene*)> make;
        Vec2 goneFirst; // a point whose tile is off at half time
        Vec2 goneLast;  // one whose tile still shows
    };
    const std::vector<Case> cases = {
        {"TR", TransitionFadeTR::create, Vec2(2, 2), Vec2(kW - 2, kH - 2)},
        {"BL", TransitionFadeBL::create, Vec2(kW - 2, kH - 2), Vec2(2, 2)},
        {"Up", TransitionFadeUp::create, Vec2(kW / 2, 2), Vec2(kW / 2, kH - 2)},
        {"Down", TransitionFadeDown::create, Vec2(kW / 2, kH - 2), Vec2(kW / 2, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene* incoming = painted(Scene::create(), Color4B(0, 0, 255, 255));
        Scene* outgoing = director()->getRunningScene();
        outgoing->addChild(LayerColor::create(Color4B(255, 0, 0, 255), kW, kH)); // red again
        runTo(c.make(1, incoming), 0.5f);
        EXPECT_EQ(pixel(static_cast<int>(c.goneFirst.x), static_cast<int>(c.goneFirst.y)), kBluePixel);
        EXPECT_EQ(pixel(static_cast<int>(c.goneLast.x), static_cast<int>(c.goneLast.y)), kRedPixel);
        stepTo(1.25f);
        ASSERT_EQ(director()->getRunningScene(), incoming);
        EXPECT_EQ(cellsOf(kBluePixel), 16 * 12);
    }
}

TEST_F(TransitionPixels, SplitShowsTheOutgoingSceneThenTheIncomingOne) {
    runTo(TransitionSplitCols::create(1, in), 0.25f);
    EXPECT_EQ(pixel(kW / 2, kH / 2), kRedPixel);
    EXPECT_EQ(cellsOf(kBluePixel), 0); // only the grid node draws
    stepTo(0.75f);
    EXPECT_EQ(pixel(kW / 2, kH / 2), kBluePixel);
    EXPECT_EQ(cellsOf(kRedPixel), 0);
}

TEST_F(TransitionPixels, PageTurnCurlsTheOutgoingPageAway) {
    runTo(TransitionPageTurn::create(1, in, false), 0);
    EXPECT_EQ(cellsOf(kRedPixel), 16 * 12);
    stepTo(0.5f);
    const int red = cellsOf(kRedPixel), blue = cellsOf(kBluePixel);
    EXPECT_GT(red, 16 * 12 / 10);
    EXPECT_GT(blue, 16 * 12 / 10);
    stepTo(0.75f);
    EXPECT_GT(cellsOf(kBluePixel), blue);
}

TEST_F(TransitionPixels, PageTurnBackwardsBringsTheIncomingPageBack) {
    runTo(TransitionPageTurn::create(1, in, true), 0.25f);
    const int early = cellsOf(kBluePixel);
    EXPECT_GT(cellsOf(kRedPixel), 0);
    stepTo(0.75f);
    EXPECT_GT(cellsOf(kBluePixel), early);
}

// The page on top is drawn between the two offset commands.
TEST_F(TransitionPixels, PageTurnDrawsThePageOnTopWithPolygonOffset) {
    runTo(TransitionPageTurn::create(1, in, false), 0.25f);
    GLCallRecorder gl;
    stepper.step(kStep);
    const std::vector<GLCall>& calls = gl.calls();
    // The first call of the name (any draw for "draw") and first argument (any for −1) from `from` on.
    auto find = [&](const std::string& name, int64_t arg, size_t from) {
        for (size_t i = from; i < calls.size(); ++i) {
            const bool named = name == "draw"
                                   ? calls[i].name == "glDrawArrays" || calls[i].name == "glDrawElements"
                                   : calls[i].name == name;
            if (named && (arg < 0 || (!calls[i].args.empty() && calls[i].args[0] == arg))) return i;
        }
        return calls.size();
    };
    const size_t on = find("glEnable", GL_POLYGON_OFFSET_FILL, 0);
    ASSERT_LT(on, calls.size()) << gl.format();
    const size_t offsetOn = find("glPolygonOffset", -1, on);
    ASSERT_LT(offsetOn, calls.size());
    EXPECT_EQ(calls[offsetOn].floats, (std::vector<float>{-20, -20}));
    const size_t off = find("glDisable", GL_POLYGON_OFFSET_FILL, offsetOn);
    ASSERT_LT(off, calls.size());
    const size_t offsetOff = find("glPolygonOffset", -1, off);
    ASSERT_LT(offsetOff, calls.size());
    EXPECT_EQ(calls[offsetOff].floats, (std::vector<float>{0, 0}));
    EXPECT_LT(find("draw", -1, 0), on) << gl.format(); // the page under it first
    EXPECT_LT(find("draw", -1, offsetOn), off);        // then the page on top
}

TEST_F(TransitionPixels, HorizontalWipeShowsTheFrozenOutgoingPictureOnTheRight) {
    addMovingSprite(out, 36, 20, 32);
    runTo(TransitionProgressHorizontal::create(1, out == director()->getRunningScene() ? in : in), 0);
    EXPECT_EQ(cellsOf(kRedPixel) + cellsOf(kGreenPixel), 16 * 12);
    stepTo(0.5f);
    EXPECT_EQ(pixel(kW / 4, 10), kBluePixel);
    EXPECT_EQ(pixel(3 * kW / 4 + 8, 10), kRedPixel);
    EXPECT_EQ(pixel(40, 24), kGreenPixel); // where the sprite was at the start
    EXPECT_EQ(pixel(58, 24), kRedPixel);   // not where it is now
    stepTo(1.25f);
    EXPECT_EQ(cellsOf(kBluePixel), 16 * 12);
}

TEST_F(TransitionPixels, VerticalWipeKeepsTheBottomLast) {
    runTo(TransitionProgressVertical::create(1, in), 0.5f);
    EXPECT_EQ(pixel(kW / 2, 5), kRedPixel);
    EXPECT_EQ(pixel(kW / 2, kH - 5), kBluePixel);
}

TEST_F(TransitionPixels, InOutGrowsTheIncomingPictureFromTheCentre) {
    runTo(TransitionProgressInOut::create(1, in), 0);
    EXPECT_EQ(cellsOf(kRedPixel), 16 * 12); // nothing of it yet
    stepTo(0.5f);
    EXPECT_EQ(pixel(kW / 2, kH / 2), kBluePixel);
    EXPECT_EQ(pixel(2, 2), kRedPixel);
    stepTo(1);
    EXPECT_EQ(cellsOf(kBluePixel), 16 * 12);
}

TEST_F(TransitionPixels, OutInShrinksTheOutgoingPictureToTheCentre) {
    runTo(TransitionProgressOutIn::create(1, in), 0.5f);
    EXPECT_EQ(pixel(kW / 2, kH / 2), kRedPixel);
    EXPECT_EQ(pixel(2, 2), kBluePixel);
}

TEST_F(TransitionPixels, RadialWipesTurnOppositeWays) {
    runTo(TransitionProgressRadialCCW::create(1, in), 0.5f);
    const Pixel left = pixel(kW / 4, kH / 2), right = pixel(3 * kW / 4, kH / 2);
    EXPECT_NE(left, right);
    EXPECT_TRUE(left == kRedPixel || left == kBluePixel);
    EXPECT_TRUE(right == kRedPixel || right == kBluePixel);
    stepTo(1.25f);
    Scene* back = painted(Scene::create(), Color4B(255, 0, 0, 255));
    runTo(TransitionProgressRadialCW::create(1, back), 0.5f);
    // Now blue goes: the colours on each side swap with the direction.
    EXPECT_EQ(pixel(kW / 4, kH / 2), left == kRedPixel ? kRedPixel : kBluePixel);
    EXPECT_EQ(pixel(3 * kW / 4, kH / 2), right == kRedPixel ? kRedPixel : kBluePixel);
}

TEST_F(TransitionPixels, BareProgressDrawsTheScenesPlainly) {
    runTo(TransitionProgress::create(1, in), 0.5f);
    EXPECT_EQ(cellsOf(kRedPixel), 16 * 12); // the outgoing scene over the incoming one
}

} // namespace
} // namespace kite::test
