/*
 * Draws a four-coloured sprite into a 16 x 16 render texture and checks the result through three
 * outlets: an image read back, the texture's own sprite in the frame, and files on disk. Drawing
 * and saving only queue work, so the renderer must render before pixels or files can be examined.
 * Files go to a folder named after the process, which the fixture removes at the end. Each
 * quadrant has its own colour, so a vertical or horizontal flip shows up as a wrong colour.
 */
#include "2d/nodes/RenderTexture.h"
#include "2d/sprites/Sprite.h"
#include "base/FileUtils.h"
#include "renderer/Image.h"

#include "2d/SpriteDrawingFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace kite::test {
namespace {

constexpr int kTarget = 16;

// Pixel (x, y) of an image whose row 0 is stored first.
Pixel imagePixel(const Image& image, int x, int row) {
    // Four bytes per pixel, rows packed without padding: in a 16-wide image, (2, 1) starts at byte
    // (16 + 2) * 4 = 72.
    const unsigned char* p = image.getData() + (static_cast<size_t>(row) * image.getWidth() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

class RenderTextureTest : public SpriteDrawingTest {
protected:
    void TearDown() override {
        // With no folder set, the joined path would be the writable path itself and everything in
        // it would be deleted.
        if (!folder.empty())
            std::filesystem::remove_all(FileUtils::getInstance()->getWritablePath() + folder);
        SpriteDrawingTest::TearDown();
    }

    // The quadrants texture scaled over the whole target: red, green on top, blue, white below.
    Sprite* quadrantSprite() {
        Sprite* sprite = keep(Sprite::createWithTexture(quadrants()));
        sprite->setAnchorPoint(Vec2::ZERO);
        // Each texel of the 2 x 2 texture becomes 16 / 2 = 8 pixels, so a quadrant covers 8 x 8 of
        // the target.
        sprite->setScale(kTarget / 2.0f);
        return sprite;
    }

    RenderTexture* target() {
        RenderTexture* rt = keep(RenderTexture::create(kTarget, kTarget));
        EXPECT_NE(rt, nullptr);
        return rt;
    }

    // Draws the node into the target and renders the frame.
    void drawInto(RenderTexture* rt, Node* node) {
        // The visit must lie between begin and end for its draws to land in the target;
        // transparent black clears what an earlier draw left.
        rt->beginWithClear(0, 0, 0, 0);
        node->visit(renderer(), Mat4::IDENTITY, Node::FLAGS_TRANSFORM_DIRTY);
        rt->end();
        renderer()->render();
    }

    // A folder of its own under the writable path, removed after the test.
    std::string freshFolder() {
        // The process id keeps test processes that run side by side out of each other's folders.
        folder = "render-texture-" + std::to_string(::getpid()) + "/";
        FileUtils::getInstance()->createDirectory(FileUtils::getInstance()->getWritablePath() + folder);
        return folder;
    }

    std::string folder;
};

TEST_F(RenderTextureTest, NewImageHoldsWhatWasDrawnTopRowFirstUnlessUnflipped) {
    RenderTexture* rt = target();
    drawInto(rt, quadrantSprite());

    struct Case {
        bool flipped;
        int bottomRow;
        int topRow;
    };
    // Flipped puts the top of the picture in row 0 and the bottom in row 15; unflipped swaps the
    // two. Samples at x 2 and 13 lie well inside the left and right quadrants.
    for (const Case& c : {Case{true, kTarget - 1, 0}, Case{false, 0, kTarget - 1}}) {
        SCOPED_TRACE(c.flipped);
        Image* image = rt->newImage(c.flipped);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getWidth(), kTarget);
        EXPECT_EQ(image->getHeight(), kTarget);
        EXPECT_EQ(imagePixel(*image, 2, c.topRow), kRedPixel);
        EXPECT_EQ(imagePixel(*image, kTarget - 3, c.topRow), kGreenPixel);
        EXPECT_EQ(imagePixel(*image, 2, c.bottomRow), kBluePixel);
        EXPECT_EQ(imagePixel(*image, kTarget - 3, c.bottomRow), kWhitePixel);
        // The caller owns the image that newImage returns, so it is released on each pass.
        image->release();
    }
}

TEST_F(RenderTextureTest, ItsSpriteShowsTheContentTheRightWayUp) {
    RenderTexture* rt = target();
    drawInto(rt, quadrantSprite());
    rt->setPosition(kTarget / 2.0f, kTarget / 2.0f); // centred: covers 0..16 of the frame
    render(rt);
    EXPECT_EQ(pixel(2, kTarget - 3), kRedPixel);
    EXPECT_EQ(pixel(kTarget - 3, kTarget - 3), kGreenPixel);
    EXPECT_EQ(pixel(2, 2), kBluePixel);
    EXPECT_EQ(pixel(kTarget - 3, 2), kWhitePixel);
    // Lies outside the 16 x 16 area, so nothing of the sprite may reach it.
    EXPECT_EQ(pixel(40, 40), kClearPixel);
}

TEST_F(RenderTextureTest, AutoDrawRendersItsChildrenIntoTheTargetEveryVisit) {
    RenderTexture* rt = target();
    // With auto draw on, a plain visit clears the target and draws the children into it, without a
    // begin and end from the caller.
    rt->setAutoDraw(true);
    rt->setClearFlags(GL_COLOR_BUFFER_BIT);
    rt->setClearColor(Color4F(0, 0, 1, 1));
    Sprite* red = Sprite::createWithTexture(texture(1, 1, {kRedPixel}));
    red->setAnchorPoint(Vec2::ZERO);
    red->setScale(kTarget / 2.0f); // the bottom-left quarter
    rt->addChild(red);
    render(rt);

    // Unflipped, row 0 is the bottom: (2, 2) falls in the red square over 0..7, while (13, 13)
    // shows the blue clear colour.
    Image* image = rt->newImage(false);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(imagePixel(*image, 2, 2), kRedPixel);
    EXPECT_EQ(imagePixel(*image, kTarget - 3, kTarget - 3), kBluePixel);
    image->release();
}

TEST_F(RenderTextureTest, SavedPngShowsWhatWasDrawn) {
    const std::string name = freshFolder() + "shot.png";
    RenderTexture* rt = target();
    drawInto(rt, quadrantSprite());
    ASSERT_TRUE(rt->saveToFile(name));
    const std::string path = FileUtils::getInstance()->getWritablePath() + name;
    // saveToFile only queues the work; the file appears once the renderer has processed the queue.
    EXPECT_FALSE(std::filesystem::exists(path)) << "the save waits for the frame";
    renderer()->render();

    Image saved;
    ASSERT_TRUE(saved.initWithImageFile(path));
    ASSERT_EQ(saved.getWidth(), kTarget);
    // A PNG stores its top row first.
    EXPECT_EQ(imagePixel(saved, 2, 0), kRedPixel);
    EXPECT_EQ(imagePixel(saved, kTarget - 3, 0), kGreenPixel);
    EXPECT_EQ(imagePixel(saved, 2, kTarget - 1), kBluePixel);
    EXPECT_EQ(imagePixel(saved, kTarget - 3, kTarget - 1), kWhitePixel);
}

TEST_F(RenderTextureTest, EverySaveOfOneFrameIsWritten) {
    // The local hides the member of the same name, which freshFolder has already set for TearDown
    // to use.
    const std::string folder = freshFolder();
    RenderTexture* rt = target();
    drawInto(rt, quadrantSprite());
    const std::vector<std::string> names = {folder + "first.png", folder + "second.png",
                                            folder + "third.jpg"};
    for (const std::string& name : names) ASSERT_TRUE(rt->saveToFile(name)) << name;
    renderer()->render();

    for (const std::string& name : names) {
        Image saved;
        ASSERT_TRUE(saved.initWithImageFile(FileUtils::getInstance()->getWritablePath() + name)) << name;
        // Only the size is compared; JPEG is lossy, so exact colours need not survive in the third
        // file.
        EXPECT_EQ(saved.getWidth(), kTarget) << name;
    }
}

TEST_F(RenderTextureTest, RefusedNamesQueueNothingAndFailedWritesAreLogged) {
    RenderTexture* rt = target();
    drawInto(rt, quadrantSprite());
    LogCapture refused;
    EXPECT_FALSE(rt->saveToFile("/tmp/kite-render-texture.png"));
    EXPECT_FALSE(rt->saveToFile("../escape.png"));
    renderer()->render();
    // One line for each refused name, and the render adds none because nothing was queued.
    EXPECT_EQ(refused.logLines().size(), 2u);
    EXPECT_FALSE(std::filesystem::exists("/tmp/kite-render-texture.png"));

    const std::string name = freshFolder() + "missing/shot.png"; // no such folder
    // The name itself is acceptable, so the call succeeds; the missing folder shows only when the
    // write is tried during render. The second capture therefore starts before that render.
    ASSERT_TRUE(rt->saveToFile(name));
    LogCapture failed;
    renderer()->render();
    const auto lines = failed.logLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("failed to write") != std::string::npos;
    })) << failed.stop();
}

TEST_F(RenderTextureTest, RefusesAnEmptySize) {
    EXPECT_EQ(RenderTexture::create(0, 16), nullptr);
    EXPECT_EQ(RenderTexture::create(16, -1), nullptr);
}

} // namespace
} // namespace kite::test
