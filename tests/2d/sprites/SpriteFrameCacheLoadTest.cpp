/*
 * Checks what the sprite frame cache holds after sheet lists are loaded into it. Most tests name a
 * list file, let the cache read it and its texture, then look frames up by name and compare their
 * measures or pointers. The last test skips the files and passes dictionaries built in memory
 * straight to the cache. Two kinds of cache state matter here: the frames with their aliases, and
 * the record of which lists have been loaded, which can outlive the frames.
 */
#include "2d/sprites/SpriteFrameCache.h"

#include "SpriteSheetFixture.h"
#include "support/LogCapture.h"

#include <string>
#include <vector>

namespace kite {
namespace {

class SpriteFrameCacheLoadTest : public test::SpriteSheetTest {};

// One expected frame: the list to load, the name to look up and what must be found. The measures
// are in pixels, so they hold at whatever content scale the test sets.
struct FrameCase {
    const char* plist;
    const char* name;
    const char* texture; // data file the frame's texture comes from
    Rect rectInPixels;
    bool rotated;
    Vec2 offsetInPixels;
    Size originalSizeInPixels;
};

// Several rows share a list, so from the second row on the load repeats an earlier one, and the
// frames must still be there.
TEST_F(SpriteFrameCacheLoadTest, EveryFormatGivesItsFramesInPixels) {
    const FrameCase cases[] = {
        // Format 0, no metadata: sheet.png beside the list; the untrimmed size is taken absolute.
        {"sheet.plist", "plain", "sheet.png", Rect(1, 2, 3, 4), false, Vec2(0.5f, -1), Size(40, 6)},
        {"format1.plist", "one", "sheet.png", Rect(1, 1, 2, 3), false, Vec2(1, -1), Size(4, 5)},
        // Format 2: "textureFileName" is resolved beside the list.
        {"atlas/format2.plist", "two-rotated", "atlas/atlas.png", Rect(0, 1, 3, 2), true, Vec2(0.25f, 0),
         Size(3, 2)},
        {"atlas/format2.plist", "two-string-false", "atlas/atlas.png", Rect(1, 0, 2, 2), false, Vec2::ZERO,
         Size(2, 2)},
        // A rectangle without its last brace reads as zero.
        {"atlas/format2.plist", "two-broken", "atlas/atlas.png", Rect::ZERO, false, Vec2::ZERO, Size(2, 2)},
        // Format 3: the origin of "textureRect" with the size of "spriteSize".
        {"format3.plist", "three", "other.png", Rect(1, 0, 2, 3), true, Vec2(1, 1), Size(4, 4)},
        {"format3.plist", "three-no-aliases", "other.png", Rect(3, 3, 1, 1), false, Vec2::ZERO, Size(1, 1)},
        // A list without an extension has "noext.png" as its texture.
        {"noext", "noext-frame", "noext.png", Rect(0, 0, 2, 2), false, Vec2::ZERO, Size(2, 2)},
    };
    // At a scale of 1 points and pixels would be equal and a mix-up of the two would pass. At 2,
    // the 40 x 6 pixels of "plain" must read as 20 x 3 points.
    director()->setContentScaleFactor(2.0f);
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(std::string(c.plist) + " " + c.name);
        frames()->addSpriteFramesWithFile(c.plist);
        SpriteFrame* found = frame(c.name);
        // Ends the whole test and not just this row, because the lines below dereference the
        // frame.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->getRectInPixels(), c.rectInPixels);
        EXPECT_EQ(found->isRotated(), c.rotated);
        EXPECT_EQ(found->getOffsetInPixels(), c.offsetInPixels);
        EXPECT_EQ(found->getOriginalSizeInPixels(), c.originalSizeInPixels);
        EXPECT_EQ(found->getOriginalSize(), c.originalSizeInPixels / 2.0f)
            << "points follow the content scale";
        // Compares pointers: the list must lead to the very texture object that the fixture
        // returns for this file.
        EXPECT_EQ(found->getTexture(), textureOf(c.texture));
    }
}

// An alias yields the same frame object, not a copy. An unknown name and the empty name both yield
// null.
TEST_F(SpriteFrameCacheLoadTest, AliasesNameTheSameFrame) {
    frames()->addSpriteFramesWithFile("format3.plist");
    SpriteFrame* three = frame("three");
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(frame("a"), three);
    EXPECT_EQ(frame("b"), three);
    EXPECT_EQ(frame("c"), nullptr);
    EXPECT_EQ(frame(""), nullptr);
    EXPECT_EQ(frame("three-no-aliases")->getTexture(), three->getTexture());

    // A frame stored under an alias's name comes before the alias.
    SpriteFrame* own = SpriteFrame::create("other.png", Rect(0, 0, 1, 1));
    frames()->addSpriteFrame(own, "a");
    EXPECT_EQ(frame("a"), own);
    // Storing a frame as "a" hides that one alias only; "b" still leads to the frame from the
    // list.
    EXPECT_EQ(frame("b"), three);
}

// Loading a list leaves names that are already taken alone, while adding a single frame overwrites
// them.
TEST_F(SpriteFrameCacheLoadTest, TheFirstSheetThatDefinesANameWins) {
    frames()->addSpriteFramesWithFile("sheet.plist");
    SpriteFrame* first = frame("shared");
    ASSERT_NE(first, nullptr);
    frames()->addSpriteFramesWithFile("duplicate.plist");
    EXPECT_EQ(frame("shared"), first);
    // The pointer check alone would miss a frame that was changed in place, so the first sheet's
    // rectangle is checked too.
    EXPECT_EQ(frame("shared")->getRectInPixels(), Rect(0, 0, 2, 2));
    ASSERT_NE(frame("extra"), nullptr) << "the second sheet's other frames are added";

    // addSpriteFrame itself replaces.
    SpriteFrame* replacement = SpriteFrame::create("sheet.png", Rect(0, 0, 1, 1));
    frames()->addSpriteFrame(replacement, "shared");
    EXPECT_EQ(frame("shared"), replacement);
}

TEST_F(SpriteFrameCacheLoadTest, ALoadedListIsNotReadAgain) {
    frames()->addSpriteFramesWithFile("sheet.plist");
    // Read directly, past the cache, to get the dictionary that the removal below takes. An empty
    // one would remove nothing, hence the assertion.
    const ValueMap sheet = FileUtils::getInstance()->getValueMapFromFile(dataDir() + "/sheet.plist");
    ASSERT_FALSE(sheet.empty());

    // Dropping the frames behind the cache's back: the list still counts as loaded.
    frames()->removeFramesOfDictionary(sheet);
    // With the frame known to be gone, the null after the two loads below proves that they were
    // skipped.
    ASSERT_EQ(frame("plain"), nullptr);
    frames()->addSpriteFramesWithFile("sheet.plist");
    // The form that takes a texture respects the same record, so it does not bring the frames back
    // either.
    frames()->addSpriteFramesWithFile("sheet.plist", textureOf("sheet.png"));
    EXPECT_EQ(frame("plain"), nullptr);

    // The record is of the name as given: another spelling of the same file reads it.
    frames()->addSpriteFramesWithFile(dataDir() + "/sheet.plist");
    EXPECT_NE(frame("plain"), nullptr);
}

// Three ways to end up without a texture: the list's own, a file name that does not load, and a
// null pointer.
TEST_F(SpriteFrameCacheLoadTest, AListWhoseTextureDoesNotLoadAddsNothing) {
    frames()->addSpriteFramesWithFile("notexture.plist");
    EXPECT_EQ(frame("ghost-frame"), nullptr);
    frames()->addSpriteFramesWithFile("notexture.plist", "absent.png");
    // The cast selects the overload that takes a texture, not a file name.
    frames()->addSpriteFramesWithFile("notexture.plist", static_cast<Texture2D*>(nullptr));
    EXPECT_EQ(frame("ghost-frame"), nullptr);

    // Not recorded as loaded: with a texture that exists, its frames come.
    frames()->addSpriteFramesWithFile("notexture.plist", "other.png");
    ASSERT_NE(frame("ghost-frame"), nullptr);
    EXPECT_EQ(frame("ghost-frame")->getTexture(), textureOf("other.png"));
}

TEST_F(SpriteFrameCacheLoadTest, AGivenTextureReplacesTheSheetsOwn) {
    Texture2D* other = textureOf("other.png");
    frames()->addSpriteFramesWithFile("sheet.plist", other);
    ASSERT_NE(frame("plain"), nullptr);
    // Loaded alone, this list gives "plain" the texture of sheet.png, so finding the other one
    // shows that the argument wins.
    EXPECT_EQ(frame("plain")->getTexture(), other);
}

TEST_F(SpriteFrameCacheLoadTest, MalformedSheetsAreLoggedAndSkipped) {
    // A format 0 entry that leaves out y, the offset and the untrimmed size on purpose; the end of
    // the test relies on those gaps.
    auto frameEntry = [] {
        ValueMap entry;
        entry["x"] = Value(1.0f);
        entry["width"] = Value(2.0f);
        entry["height"] = Value(2.0f);
        return Value(entry);
    };
    // Wraps any value as "frames", so that a row can also pass a string where a dictionary
    // belongs.
    auto sheet = [&](Value frames, int format) {
        ValueMap dictionary;
        dictionary["frames"] = std::move(frames);
        ValueMap metadata;
        metadata["format"] = Value(format);
        dictionary["metadata"] = Value(metadata);
        return dictionary;
    };
    ValueMap good;
    good["fine"] = frameEntry();
    // One usable entry beside one that is not a dictionary: the bad one must not cost the sheet
    // its good one.
    ValueMap withString = good;
    withString["bad"] = Value("not a dictionary");
    ValueMap format3;
    ValueMap entry3;
    entry3["spriteSize"] = Value("{1,1}");
    entry3["aliases"] = Value("not a list");
    format3["fine"] = Value(entry3);

    // `fineAdded` tells whether the frame "fine" must exist afterwards, `logs` whether anything
    // must have been logged. The two are independent: a bad entry is logged although "fine" is
    // added.
    struct Case {
        const char* what;
        ValueMap dictionary;
        bool fineAdded;
        bool logs;
    };
    const Case cases[] = {
        {"no frames", ValueMap(), false, true},
        {"frames is a string", sheet(Value("frames"), 0), false, true},
        {"format out of range", sheet(Value(good), 7), false, true},
        {"negative format", sheet(Value(good), -1), false, true},
        {"an entry is a string", sheet(Value(withString), 0), true, true},
        {"aliases is not a list", sheet(Value(format3), 3), true, false},
        {"metadata is not a dictionary: format 0",
         [&] {
             // Starts from a valid sheet and overwrites only its metadata with a number, so the
             // fallback to format 0 is the only thing under test.
             ValueMap d = sheet(Value(good), 0);
             d["metadata"] = Value(3);
             return d;
         }(),
         true, false},
    };
    Texture2D* texture = textureOf("sheet.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each row, so that lines logged for one row are not counted for the next.
        test::LogCapture capture;
        frames()->addFramesFromDictionary(c.dictionary, texture);
        const std::vector<std::string> lines = capture.logLines();
        EXPECT_EQ(frame("fine") != nullptr, c.fineAdded);
        EXPECT_EQ(frame("bad"), nullptr);
        EXPECT_EQ(!lines.empty(), c.logs);
        // Without this, a "fine" left by one row would make the next row's check meaningless.
        frames()->removeSpriteFrames();
    }

    // Missing keys read as zero.
    frames()->addFramesFromDictionary(sheet(Value(good), 0), texture);
    ASSERT_NE(frame("fine"), nullptr);
    // The entry has x 1 and a size of 2 x 2; the missing y becomes 0.
    EXPECT_EQ(frame("fine")->getRectInPixels(), Rect(1, 0, 2, 2));
    EXPECT_EQ(frame("fine")->getOffsetInPixels(), Vec2::ZERO);
    // A missing untrimmed size stays zero and is not filled in from the 2 x 2 rectangle.
    EXPECT_EQ(frame("fine")->getOriginalSizeInPixels(), Size::ZERO);
}

} // namespace
} // namespace kite
