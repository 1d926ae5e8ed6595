/*
 * Checks each way of taking frames out of the cache: unused ones, by name, by list file, by
 * texture, all at once, and by destroying the cache. Each test first loads the same three lists,
 * removes something, and then checks both what is gone and what stayed. Loading a list again
 * afterwards shows whether the cache has forgotten that it was loaded. Reference counts matter in
 * several tests, so the pool is drained before a frame is retained or counted.
 */
#include "2d/sprites/SpriteFrameCache.h"

#include "SpriteSheetFixture.h"

namespace kite {
namespace {

class SpriteFrameCacheRemoveTest : public test::SpriteSheetTest {
protected:
    // Asserts one frame from each list, so that a null found later means a removal and not a
    // failed load. The return type has to stay void for the ASSERT macros to compile.
    void loadAll() {
        frames()->addSpriteFramesWithFile("sheet.plist");
        frames()->addSpriteFramesWithFile("format3.plist");
        frames()->addSpriteFramesWithFile("atlas/format2.plist");
        ASSERT_NE(frame("plain"), nullptr);
        ASSERT_NE(frame("three"), nullptr);
        ASSERT_NE(frame("two-rotated"), nullptr);
    }
};

TEST_F(SpriteFrameCacheRemoveTest, UnusedFramesGoAndTheirSheetsLoadAgain) {
    loadAll();
    // Drops references still pending in the pool, which would otherwise make every frame look
    // used.
    drainPool();
    SpriteFrame* kept = frame("plain");
    // A second reference beside the cache's own is what marks this frame as in use.
    kept->retain();

    frames()->removeUnusedSpriteFrames();
    EXPECT_EQ(frame("plain"), kept);
    EXPECT_EQ(frame("shared"), nullptr);
    EXPECT_EQ(frame("three"), nullptr);
    EXPECT_EQ(frame("a"), nullptr);

    // Every sheet is read again: the removed frames come back, the kept one stays as it is.
    frames()->addSpriteFramesWithFile("sheet.plist");
    ASSERT_NE(frame("shared"), nullptr);
    // The reload finds this name taken and leaves the retained frame in place.
    EXPECT_EQ(frame("plain"), kept);
    frames()->addSpriteFramesWithFile("format3.plist");
    EXPECT_NE(frame("a"), nullptr);

    // Nothing unused: nothing forgotten either.
    drainPool();
    // Starts over with one sheet. Unused frames of the other lists would be removed below and
    // spoil the case where nothing is unused.
    frames()->removeSpriteFrames();
    frames()->addSpriteFramesWithFile("sheet.plist");
    drainPool();
    frame("plain")->retain();
    frame("shared")->retain();
    frames()->removeUnusedSpriteFrames();
    // Taken while the cache still knows the frames; once they are dropped from it, these pointers
    // are the only way to release them.
    SpriteFrame* plain = frame("plain");
    SpriteFrame* shared = frame("shared");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(shared, nullptr);
    const ValueMap sheet = FileUtils::getInstance()->getValueMapFromFile(dataDir() + "/sheet.plist");
    frames()->removeFramesOfDictionary(sheet);
    frames()->addSpriteFramesWithFile("sheet.plist");
    EXPECT_EQ(frame("plain"), nullptr) << "the sheet still counts as loaded";
    plain->release();
    shared->release();
    // Balances the retain on the frame of the first load, which is a different object from
    // `plain`.
    kept->release();
}

TEST_F(SpriteFrameCacheRemoveTest, ByNameOrAlias) {
    loadAll();
    SpriteFrame* three = frame("three");
    // Keeps the old frame alive after its removal, so that a new frame cannot get the same address
    // and the pointer comparison at the end means something.
    three->retain();

    frames()->removeSpriteFrameByName("");
    EXPECT_NE(frame("plain"), nullptr);

    frames()->removeSpriteFrameByName("a");
    EXPECT_EQ(frame("three"), nullptr) << "an alias removes its frame";
    // Both aliases led to the one frame that was removed through "a".
    EXPECT_EQ(frame("b"), nullptr);
    frames()->removeSpriteFrameByName("plain");
    EXPECT_EQ(frame("plain"), nullptr);
    EXPECT_NE(frame("shared"), nullptr);

    // Every sheet may be read again.
    frames()->addSpriteFramesWithFile("sheet.plist");
    frames()->addSpriteFramesWithFile("format3.plist");
    EXPECT_NE(frame("plain"), nullptr);
    ASSERT_NE(frame("b"), nullptr);
    EXPECT_NE(frame("b"), three) << "a new frame";
    three->release();
}

TEST_F(SpriteFrameCacheRemoveTest, ByFileKeepsAliasesAndOtherSheets) {
    loadAll();
    frames()->removeSpriteFramesFromFile("format3.plist");
    EXPECT_EQ(frame("three"), nullptr);
    EXPECT_EQ(frame("three-no-aliases"), nullptr);
    // With its frame gone, the alias finds nothing.
    EXPECT_EQ(frame("a"), nullptr);
    EXPECT_NE(frame("plain"), nullptr);
    EXPECT_NE(frame("two-rotated"), nullptr);

    // The list is forgotten: loading it again brings its frames back, under the old aliases too.
    frames()->addSpriteFramesWithFile("format3.plist");
    ASSERT_NE(frame("three"), nullptr);
    EXPECT_EQ(frame("a"), frame("three"));

    // A list that cannot be read removes nothing.
    frames()->removeSpriteFramesFromFile("absent.plist");
    EXPECT_NE(frame("plain"), nullptr);
}

TEST_F(SpriteFrameCacheRemoveTest, ByTextureIncludingFramesThatNameTheirFile) {
    loadAll();
    Texture2D* sheet = textureOf("sheet.png");
    // These two frames carry only a file name, so the cache has to match them by the texture that
    // the name leads to.
    frames()->addSpriteFrame(SpriteFrame::create("sheet.png", Rect(0, 0, 1, 1)), "named");
    frames()->addSpriteFrame(SpriteFrame::create("other.png", Rect(0, 0, 1, 1)), "named-other");

    frames()->removeSpriteFramesFromTexture(sheet);
    EXPECT_EQ(frame("plain"), nullptr);
    EXPECT_EQ(frame("shared"), nullptr);
    EXPECT_EQ(frame("named"), nullptr);
    EXPECT_NE(frame("named-other"), nullptr);
    // This frame and the next come from other.png and atlas.png, so they must survive.
    EXPECT_NE(frame("three"), nullptr);
    EXPECT_NE(frame("two-rotated"), nullptr);

    // The sheet of that texture loads again.
    frames()->addSpriteFramesWithFile("sheet.plist");
    EXPECT_NE(frame("plain"), nullptr);
}

TEST_F(SpriteFrameCacheRemoveTest, AllAndTheInstanceItself) {
    loadAll();
    drainPool();
    SpriteFrame* plain = frame("plain");
    plain->retain();
    frames()->removeSpriteFrames();
    EXPECT_EQ(frame("plain"), nullptr);
    EXPECT_EQ(frame("a"), nullptr) << "aliases go too";
    // The cache's reference is gone and the test's own is left. A reference still in the pool
    // would have made this 2.
    EXPECT_EQ(plain->getReferenceCount(), 1u);
    frames()->addSpriteFramesWithFile("sheet.plist");
    EXPECT_NE(frame("plain"), nullptr) << "loaded names go too";

    drainPool();
    frame("plain")->retain();
    SpriteFrame* reloaded = frame("plain");
    SpriteFrameCache::destroyInstance();
    EXPECT_EQ(reloaded->getReferenceCount(), 1u) << "the cache released its frames";
    // Asking for the instance again after destroying it gives a cache without the old frames.
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("plain"), nullptr);
    reloaded->release();
    plain->release();
}

} // namespace
} // namespace kite
