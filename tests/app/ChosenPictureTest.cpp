/*
 * Drives the app's picture chooser inside a small running scene and checks what ends up on the
 * screen. A picture goes in as Base64 text through choosePicEnd, waits out a delay, and is then
 * decoded into a sprite found by its tag, so time is stepped by hand and the outcome is read from
 * the node, its pixels and the log. The tests also cover input that yields no sprite, removal
 * before the delay ends, and release of the services during it.
 */
#include "ServiceWorld.h"

#include "2d/sprites/Sprite.h"
#include "base/Base64.h"
#include "core/Director.h"
#include "platform/PngWriter.h"
#include "support/HeadlessScene.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace kite::apptest {
namespace {

using Rgba = std::array<uint8_t, 4>;

// A running 480 x 320 scene (one point a pixel) in the app's script world, main.js run.
class ChosenPictureTest : public ServiceWorldFixture {
protected:
    void SetUp() override {
        ServiceWorldFixture::SetUp();
        ASSERT_TRUE(context.isReady());
        scene = test::runHeadlessScene(context, stepper, 480, 320);
        ASSERT_NE(scene, nullptr);
        captureLog();
        startMain();
    }

    // A solid PNG as Base64.
    std::string picture(int width, int height, const Rgba& colour) {
        std::vector<uint8_t> pixels;
        for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), colour.begin(), colour.end());
        const std::string path = (root / "picture.png").string();
        EXPECT_TRUE(platform::writePng(path, pixels.data(), width, height));
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        char* text = nullptr;
        // The buffer comes back owned by the caller and its length is the return value, so the
        // text is copied out before free.
        const int length = base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                                        static_cast<unsigned int>(bytes.size()), &text);
        std::string encoded(text, static_cast<size_t>(length));
        std::free(text);
        return encoded;
    }
    void stepSeconds(float seconds) {
        // Small steps let a delay run out inside the span: 0.5 takes five frames of 0.1.
        for (float t = 0; t < seconds; t += 0.1f) stepper.step(0.1f);
    }
    Sprite* shown() const {
        return dynamic_cast<Sprite*>(scene->getChildByTag(app::GameLogic::kChoosePicTag));
    }
    // getChildByTag gives one match, so a leftover second sprite would show up only in this count.
    int shownCount() const {
        int count = 0;
        for (Node* child : scene->getChildren()) count += child->getTag() == app::GameLogic::kChoosePicTag;
        return count;
    }

    test::GLTestContext context{480, 320};
    test::FrameStepper stepper;
    Scene* scene = nullptr;
    static constexpr Rgba kRed{220, 20, 20, 255};
    static constexpr Rgba kGreen{20, 200, 20, 255};
    static constexpr Rgba kBlue{20, 20, 220, 255};
};

TEST_F(ChosenPictureTest, ShownAfterTheDelay210PointsHighASecondWithinItReplacesTheFirst) {
    // The first 16 Base64 characters hold 12 bytes, the PNG signature and the header length, which
    // are the same in any PNG, so the log search further down covers all three pictures.
    const std::string red = picture(20, 40, kRed);
    logic->choosePicEnd(1, red);
    EXPECT_EQ(takeCalls(), "choosePicEnd(1," + red + ")");
    stepSeconds(0.5f);
    EXPECT_EQ(shown(), nullptr);
    logic->choosePicEnd(1, picture(40, 40, kGreen));
    stepSeconds(0.5f);
    // A full second has passed since the red picture, longer than the 0.9 seconds that suffice
    // below, so the green one must have restarted the wait.
    EXPECT_EQ(shown(), nullptr);
    stepSeconds(0.4f);
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(countLine("show choose pic"), 1);
    EXPECT_TRUE(logic->mChoosePicData.empty());
    // 40 x 40 is scaled by 5.25 to 210 x 210, standing on y 29 and centred on x 240, so it spans x
    // 135 to 345.
    EXPECT_FLOAT_EQ(shown()->getBoundingBox().size.height, 210.0f);
    EXPECT_FLOAT_EQ(shown()->getPosition().x, 240.0f);
    EXPECT_FLOAT_EQ(shown()->getPosition().y, 29.0f);
    EXPECT_EQ(shown()->getLocalZOrder(), 101);
    stepper.step();
    // Green from 29 up to 239, 210 wide around the middle.
    EXPECT_EQ(context.readPixel(240, 130), kGreen);
    EXPECT_EQ(context.readPixel(140, 35), kGreen);
    EXPECT_NE(context.readPixel(240, 20), kGreen);
    EXPECT_NE(context.readPixel(240, 245), kGreen);
    EXPECT_NE(context.readPixel(130, 130), kGreen);

    // A later picture re-initialises the same sprite.
    Sprite* first = shown();
    const std::string blue = picture(20, 40, kBlue);
    logic->choosePicEnd(1, blue);
    stepSeconds(0.9f);
    stepper.step();
    EXPECT_EQ(shown(), first);
    EXPECT_EQ(shownCount(), 1);
    EXPECT_FLOAT_EQ(shown()->getBoundingBox().size.height, 210.0f);
    EXPECT_EQ(context.readPixel(240, 130), kBlue);
    // 20 x 40 becomes 105 x 210, so x 140, green before, now lies left of the sprite's edge at
    // 187.5.
    EXPECT_NE(context.readPixel(140, 130), kBlue);
    // The picture's text stays out of the log.
    for (const std::string& line : logLines()) EXPECT_EQ(line.find(red.substr(0, 16)), std::string::npos);
    EXPECT_TRUE(hasLine("show choose pic end"));
    EXPECT_TRUE(hasLine("picdata=<" + std::to_string(blue.size()) + " bytes>"));

    logic->doSomeString(16, "", "", "", "", "");
    EXPECT_EQ(shown(), nullptr);
}

TEST_F(ChosenPictureTest, OtherCodesEmptyTextsAndNonImagesShowNothing) {
    // scheduled tells whether the text gets as far as the timer and fails on decoding; another
    // code or an empty text stops before that.
    const struct {
        int code;
        std::string text;
        bool scheduled;
    } cases[] = {
        {2, picture(4, 4, kRed), false}, {1, "", false}, {1, "bm90IGFuIGltYWdl", true}, {1, "!!", true}};
    for (const auto& c : cases) {
        clearLog();
        logic->choosePicEnd(c.code, c.text);
        EXPECT_EQ(takeCalls(), "choosePicEnd(" + std::to_string(c.code) + "," + c.text + ")");
        stepSeconds(1.0f);
        EXPECT_EQ(shown(), nullptr) << c.text;
        EXPECT_EQ(hasLine("show choose pic failed"), c.scheduled) << c.text;
        EXPECT_TRUE(logic->mChoosePicData.empty());
    }
}

TEST_F(ChosenPictureTest, RemovalStopsAPendingPictureAndTheServicesMayGoFirst) {
    logic->choosePicEnd(1, picture(8, 8, kRed));
    logic->removeChoosePic();
    stepSeconds(1.0f);
    EXPECT_EQ(shown(), nullptr);
    EXPECT_FALSE(hasLine("show choose pic"));

    // The app's services released while the picture waits: it is still shown, nothing is freed early.
    logic->choosePicEnd(1, picture(8, 8, kRed));
    app::releaseAppServices();
    // Both pointed at the released services, so they are cleared before anything can reach through
    // them.
    logic = nullptr;
    call = nullptr;
    stepSeconds(1.0f);
    ASSERT_NE(shown(), nullptr);
    EXPECT_TRUE(hasLine("show choose pic end"));
}

} // namespace
} // namespace kite::apptest
