/*
 * Checks the pixel read that GameLogic offers to scripts: the share of nearly transparent pixels
 * in a rectangle of a render texture, as a whole percentage. Each case writes known pixels
 * straight into the GL texture, reads them back through the logic object or through GameJSB, and
 * compares both the returned number and the log. Image rows are described from the top, so they
 * are turned over before the upload. The render texture and the service have to be in place before
 * a read, which SetUp sees to.
 */
#include "AppScriptFixture.h"

#include "2d/nodes/RenderTexture.h"
#include "2d/sprites/Sprite.h"
#include "app/GameLogic.h"
#include "bindings/Proxy.h"
#include "renderer/Texture2D.h"
#include "support/HeadlessScene.h"

#include <array>
#include <vector>

namespace kite::apptest {
namespace {

constexpr int kSide = 16;

// A running headless scene, a GameLogic serving GameJSB, and a 16 x 16 render texture whose pixels
// the case sets.
class TransparencyReadTest : public AppScriptFixture {
protected:
    void SetUp() override {
        AppScriptFixture::SetUp();
        ASSERT_TRUE(context.isReady());
        ASSERT_NE(test::runHeadlessScene(context, stepper), nullptr);
        captureLog();
        logic = new app::GameLogic();
        app::Global::getInstance()->mGameLogic = logic;
        eval("cc.GameJSB.sharedGJSB()");
        GameJSB::setService(logic);
        texture = RenderTexture::create(kSide, kSide);
        ASSERT_NE(texture, nullptr);
        // The fixture keeps its own reference for the length of the case, and TearDown gives it
        // back.
        texture->retain();
    }
    void TearDown() override {
        // gtest runs TearDown even when an assertion has stopped SetUp early, so the texture may
        // still be null here.
        if (texture) texture->release();
        AppScriptFixture::TearDown();
    }

    // Every pixel opaque (alpha 255) but `transparent` of them, taken row by row from the top
    // left of the rectangle (x, y, 10 wide), alpha `alpha`.
    void fill(int x, int y, int transparent, unsigned char alpha = 0) {
        std::vector<unsigned char> top(kSide * kSide * 4, 255);
        // The last index is the alpha byte of pixel n. With x = 3, y = 2 and n = 28 this is row 4,
        // column 11, byte (4 * 16 + 11) * 4 + 3 = 303. Nothing checks the range: x must be at most
        // 6 for a full row of ten, and the rows must end within the 16 of the image.
        for (int n = 0; n < transparent; ++n) top[((y + n / 10) * kSide + x + n % 10) * 4 + 3] = alpha;
        upload(top);
    }
    // Pixels given top row first, as the read sees them.
    void upload(const std::vector<unsigned char>& top) {
        std::vector<unsigned char> gl(top.size());
        const size_t row = kSide * 4;
        // GL takes the bottom row first, so top row 0 goes to row 15 of the upload.
        for (int r = 0; r < kSide; ++r)
            std::copy_n(top.begin() + r * row, row, gl.begin() + (kSide - 1 - r) * row);
        glBindTexture(GL_TEXTURE_2D, texture->getSprite()->getTexture()->getName());
        // A row is 64 bytes, a multiple of every unpack alignment GL allows, so no padding has to
        // be set.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, gl.data());
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    int read(float x, float y, float w, float h) {
        return logic->pixelReadFromRenderTexture(texture, Rect(x, y, w, h));
    }

    // A member is destroyed only after TearDown, so the context object still exists when the
    // texture is released.
    test::GLTestContext context{64, 64};
    test::FrameStepper stepper;
    app::GameLogic* logic = nullptr;
    RenderTexture* texture = nullptr;
};

// In double arithmetic 0.29 * 100 falls just short of 29, so truncating gives 28, and 57 gives 56
// in the same way. The alpha values 0 and 1 count as transparent, 2 does not.
TEST_F(TransparencyReadTest, ThePercentageOfTransparentPixelsIsTruncated) {
    const struct {
        int transparent;
        unsigned char alpha;
        int percent;
    } cases[] = {{29, 0, 28}, {57, 1, 56}, {0, 0, 0}, {100, 0, 100}, {100, 1, 100}, {100, 2, 0}, {1, 2, 0}};
    for (const auto& c : cases) {
        fill(3, 2, c.transparent, c.alpha);
        clearLog();
        // The fractions are cut off, not rounded: the log shows 3-2-10-10, where rounding would
        // give 4 and 11. The area is therefore exactly 100 pixels.
        EXPECT_EQ(read(3.9f, 2.2f, 10.7f, 10.1f), c.percent) << c.transparent << " of alpha " << int(c.alpha);
        const int opaque = c.alpha >= 2 ? 100 : 100 - c.transparent;
        EXPECT_EQ(logLines(), (std::vector<std::string>{"pixelReadFromRenderTexture=3-2-10-10",
                                                        "touming per==" + std::to_string(c.percent) +
                                                            "=100-" + std::to_string(opaque)}));
    }
}

// The counts are the pixels inside the image, then the opaque ones among them. The far edge comes
// from the unclipped origin: x = -4 with width 8 ends at column 4, leaving 4 pixels. An area with
// no pixels gives 0 percent.
TEST_F(TransparencyReadTest, RectanglesReachingOutsideAreClippedToTheImage) {
    // The left half of the image transparent.
    std::vector<unsigned char> top(kSide * kSide * 4, 255);
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide / 2; ++c) top[(r * kSide + c) * 4 + 3] = 0;
    upload(top);
    const struct {
        Rect rect;
        int percent;
        const char* counts;
    } cases[] = {
        {Rect(-4, 0, 8, 1), 100, "4-0"},  // left of the image: 4 columns inside, all clear
        {Rect(12, 14, 10, 10), 0, "8-8"}, // beyond the right and bottom edges
        {Rect(-100, -100, 400, 400), 50, "256-128"},
        {Rect(16, 0, 4, 4), 0, "0-0"}, // none inside
        {Rect(0, -9, 4, 4), 0, "0-0"},
        {Rect(0, 0, 0, 5), 0, "0-0"}, // empty
        {Rect(4, 4, -3, 2), 0, "0-0"},
    };
    for (const auto& c : cases) {
        clearLog();
        EXPECT_EQ(read(c.rect.origin.x, c.rect.origin.y, c.rect.size.width, c.rect.size.height), c.percent)
            << c.counts;
        EXPECT_EQ(logLines().back(), "touming per==" + std::to_string(c.percent) + "=" + c.counts);
    }
}

TEST_F(TransparencyReadTest, FromScriptThroughGameJSBAndWithoutAnImage) {
    fill(0, 0, 29);
    JSContext* cx = ScriptingCore::getInstance()->getGlobalContext();
    JS::RootedObject global(cx, ScriptingCore::getInstance()->getGlobalObject());
    // The realm of the global is entered before the proxy and the property are made, and the
    // rooted handles keep the collector from losing the objects meanwhile.
    JSAutoRealm realm(cx, global);
    js_proxy* proxy = js_get_or_create_proxy<RenderTexture>(cx, texture);
    ASSERT_NE(proxy, nullptr);
    JS::RootedValue value(cx, JS::ObjectValue(*proxy->obj));
    ASSERT_TRUE(JS_SetProperty(cx, global, "target", value));
    EXPECT_EQ(eval("cc.GameJSB.sharedGJSB().pixelReadFromRenderTexture(target, {x: 0, y: 0, width: 10, "
                   "height: 10})"),
              "28");
    // A render texture made without a size has no image to read.
    clearLog();
    EXPECT_EQ(eval("cc.GameJSB.sharedGJSB().pixelReadFromRenderTexture(new cc.RenderTexture(), "
                   "{x: 0, y: 0, width: 10, height: 10})"),
              "255");
    EXPECT_EQ(logLines(), (std::vector<std::string>{"pixelReadFromRenderTexture=0-0-10-10",
                                                    "pixelReadFromRenderTexture: no image"}));
    // A native of another class is refused before the service is reached.
    EXPECT_EQ(eval("cc.GameJSB.sharedGJSB().pixelReadFromRenderTexture(cc.GameJSB.sharedGJSB(), "
                   "{x: 0, y: 0, width: 1, height: 1})"),
              "<threw> js_kite_custom_GameJSB_pixelReadFromRenderTexture : Error processing arguments");
    // A null texture gets the same 255 as one without an image, a value no percentage can take.
    EXPECT_EQ(logic->pixelReadFromRenderTexture(nullptr, Rect(0, 0, 1, 1)), 255);
}

} // namespace
} // namespace kite::apptest
