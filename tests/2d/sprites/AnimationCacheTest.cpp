/*
 * Checks the store that keeps animations by name and the property lists it can be filled from. The
 * tests add animations directly, from a file or from a dictionary built in place, and look them up
 * again with animation(). Frames named by a list are found in the sprite frame cache, so their
 * sheets must be loaded beforehand or be named by the list itself. The animation cache is one
 * shared instance: after destroyInstance() the next lookup works on a new, empty one.
 */
#include "2d/sprites/AnimationCache.h"

#include "SpriteSheetFixture.h"
#include "support/LogCapture.h"

#include <string>
#include <vector>

namespace kite {
namespace {

class AnimationCacheTest : public test::SpriteSheetTest {
protected:
    // Asks for the instance on every call instead of storing it, because some tests destroy the
    // cache halfway and go on using this helper.
    AnimationCache* animations() const { return AnimationCache::getInstance(); }
    Animation* animation(const std::string& name) const { return animations()->getAnimation(name); }
};

TEST_F(AnimationCacheTest, StoresReplacesAndRemovesByName) {
    Animation* first = Animation::create();
    Animation* second = Animation::create();
    animations()->addAnimation(first, "walk");
    EXPECT_EQ(animation("walk"), first);
    // One reference belongs to the autorelease pool and one to the cache, so a count of 1 later on
    // means that the cache has let go.
    EXPECT_EQ(first->getReferenceCount(), 2u);
    animations()->addAnimation(second, "walk");
    EXPECT_EQ(animation("walk"), second);
    EXPECT_EQ(first->getReferenceCount(), 1u) << "the replaced animation is released";
    EXPECT_EQ(animation("run"), nullptr);

    // An empty name removes nothing, so the stored animation must still be there.
    animations()->removeAnimation("");
    EXPECT_EQ(animation("walk"), second);
    animations()->removeAnimation("walk");
    EXPECT_EQ(animation("walk"), nullptr);
    EXPECT_EQ(second->getReferenceCount(), 1u);

    animations()->addAnimation(second, "kept");
    AnimationCache::destroyInstance();
    EXPECT_EQ(second->getReferenceCount(), 1u) << "destroying the cache releases its animations";
    // The lookup creates a fresh cache, which shows that nothing carries over from the destroyed
    // one.
    EXPECT_EQ(animation("kept"), nullptr);
}

TEST_F(AnimationCacheTest, Version1TakesTheFramesItFinds) {
    // Both sheets are loaded before the list because its animations take their frames from these
    // two files.
    frames()->addSpriteFramesWithFile("sheet.plist");
    frames()->addSpriteFramesWithFile("format3.plist");
    animations()->addAnimationsWithFile("anim-v1.plist");

    Animation* walk = animation("walk");
    ASSERT_NE(walk, nullptr);
    ASSERT_EQ(walk->getFrames().size(), 2u) << "the missing name is skipped";
    EXPECT_EQ(walk->getFrames().at(0)->getSpriteFrame(), frame("plain"));
    EXPECT_EQ(walk->getFrames().at(1)->getSpriteFrame(), frame("shared"));
    // Each frame counts as one unit here, so the two frames that were found make 2. The skipped
    // name adds no time.
    EXPECT_EQ(walk->getTotalDelayUnits(), 2.0f);
    EXPECT_FLOAT_EQ(walk->getDelayPerUnit(), 0.1f);
    EXPECT_EQ(walk->getLoops(), 1u);
    EXPECT_FALSE(walk->getRestoreOriginalFrame());

    ASSERT_NE(animation("aliased"), nullptr);
    EXPECT_EQ(animation("aliased")->getFrames().at(0)->getSpriteFrame(), frame("three"));
    EXPECT_EQ(animation("lost"), nullptr) << "no frame found";
    EXPECT_EQ(animation("empty"), nullptr) << "no frame named";

    // Loaded animations keep their frames when the frame cache lets go.
    SpriteFrame* plain = frame("plain");
    frames()->removeSpriteFrames();
    EXPECT_EQ(walk->getFrames().at(0)->getSpriteFrame(), plain);
    EXPECT_GE(plain->getReferenceCount(), 1u);
}

// No sheet is loaded by the test itself. The list names its own, and they are found relative to
// the "atlas/" directory in the list's path.
TEST_F(AnimationCacheTest, Version2LoadsItsSheetsAndReadsEveryKey) {
    animations()->addAnimationsWithFile("atlas/anim-v2.plist");
    ASSERT_NE(frame("two-rotated"), nullptr) << "the sheet beside the list is loaded";
    EXPECT_EQ(frame("two-rotated")->getTexture(), textureOf("atlas/atlas.png"));

    Animation* run = animation("run");
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(run->getFrames().size(), 2u);
    EXPECT_EQ(run->getFrames().at(0)->getSpriteFrame(), frame("two-rotated"));
    EXPECT_EQ(run->getFrames().at(0)->getDelayUnits(), 2.5f);
    EXPECT_EQ(run->getFrames().at(0)->getUserInfo().at("event").asString(), "step");
    EXPECT_TRUE(run->getFrames().at(1)->getUserInfo().empty()) << "a notification that is no dictionary";
    // The units add up to 2.5 + 1 = 3.5, and a duration of 0.7 seconds makes each unit 0.2 seconds
    // long.
    EXPECT_EQ(run->getTotalDelayUnits(), 3.5f);
    EXPECT_FLOAT_EQ(run->getDuration(), 0.7f);
    EXPECT_EQ(run->getLoops(), 1u) << "no \"loops\"";
    EXPECT_TRUE(run->getRestoreOriginalFrame());

    Animation* once = animation("once");
    ASSERT_NE(once, nullptr);
    // A loop count of 0 is kept as given and is not mistaken for a missing one, which would become
    // 1 as in "run".
    EXPECT_EQ(once->getLoops(), 0u);
    EXPECT_EQ(once->getFrames().at(0)->getDelayUnits(), 0.0f) << "no \"delayUnits\"";
    EXPECT_FALSE(once->getRestoreOriginalFrame());

    Animation* ghost = animation("ghost");
    // This differs from version 1, where an animation without a single frame found is not added.
    ASSERT_NE(ghost, nullptr) << "all frames missing still gives an animation";
    EXPECT_TRUE(ghost->getFrames().empty());
    EXPECT_EQ(ghost->getLoops(), 3u);
    EXPECT_EQ(ghost->getDelayPerUnit(), 0.0f);
    EXPECT_EQ(animation("skipped"), nullptr);
}

// The sheets are loaded before the version is judged, so an unknown format still fills the frame
// cache although its animations are ignored.
TEST_F(AnimationCacheTest, OtherVersionsAddNothingButLoadTheirSheets) {
    ValueMap entry;
    // The entry has the version 1 shape, with plain frame names and one delay. Only the format
    // number therefore stands in the way of reading it.
    entry["frames"] = Value(ValueVector{Value("two-rotated")});
    entry["delay"] = Value(1.0f);
    ValueMap list;
    list["animations"] = Value(ValueMap{{"walk", Value(entry)}});
    ValueMap properties;
    properties["format"] = Value(3);
    properties["spritesheets"] = Value(ValueVector{Value("format2.plist")});
    list["properties"] = Value(properties);

    animations()->addAnimationsWithDictionary(list, "atlas/list.plist");
    EXPECT_EQ(animation("walk"), nullptr);
    EXPECT_NE(frame("two-rotated"), nullptr);

    // The same list as version 1 is read.
    list["properties"].asValueMap()["format"] = Value(1);
    animations()->addAnimationsWithDictionary(list, "atlas/list.plist");
    EXPECT_NE(animation("walk"), nullptr);
}

// Separates two kinds of error. A fault in the properties or in the animations table refuses the
// whole list, while a fault in one entry drops that entry and lets its neighbours load.
TEST_F(AnimationCacheTest, MalformedListsAreLoggedAndSkipped) {
    // Loaded once for all cases. The loop resets the animation cache but not the frame cache, so
    // "plain" can be found throughout.
    frames()->addSpriteFramesWithFile("sheet.plist");
    // Takes the frames as a general Value so that a case can pass a string where a list belongs,
    // and leaves out the delay on request.
    auto v1Entry = [](Value frames, bool withDelay) {
        ValueMap entry;
        entry["frames"] = std::move(frames);
        if (withDelay) entry["delay"] = Value(0.5f);
        return Value(entry);
    };
    const Value names(ValueVector{Value("plain")});
    auto list = [](ValueMap animations) {
        ValueMap dictionary;
        dictionary["animations"] = Value(std::move(animations));
        return dictionary;
    };
    auto withProperties = [&](ValueMap properties, ValueMap animations) {
        ValueMap dictionary = list(std::move(animations));
        dictionary["properties"] = Value(std::move(properties));
        return dictionary;
    };
    // A valid entry placed beside faulty properties: if it is missing afterwards, the properties
    // caused it.
    const ValueMap good{{"good", v1Entry(names, true)}};
    ValueMap v2Frame;
    v2Frame["spriteframe"] = Value("plain");
    v2Frame["delayUnits"] = Value(1.0f);
    ValueMap v2Entry;
    // Mixes a string with a proper frame dictionary to show that one bad frame does not cost the
    // whole animation.
    v2Entry["frames"] = Value(ValueVector{Value("not a dictionary"), Value(v2Frame)});
    // The sheet list is empty but present, because leaving the key out is an error of its own.
    ValueMap version2{{"format", Value(2)}, {"spritesheets", Value(ValueVector())}};

    struct Case {
        const char* what;
        ValueMap dictionary;
        std::vector<const char*> added;
        // States whether anything is logged. A list without an "animations" key adds nothing, yet
        // it is silent, unlike one where the key has the wrong type.
        bool logs;
    };
    const Case cases[] = {
        {"no animations", ValueMap{{"properties", Value(version2)}}, {}, false},
        {"animations is a list", ValueMap{{"animations", Value(ValueVector{Value(1)})}}, {}, true},
        {"properties without format",
         withProperties({{"spritesheets", Value(ValueVector())}}, good),
         {},
         true},
        {"properties without spritesheets", withProperties({{"format", Value(1)}}, good), {}, true},
        {"spritesheets is a string",
         withProperties({{"format", Value(1)}, {"spritesheets", Value("x")}}, good),
         {},
         true},
        {"properties is a string",
         [&] {
             // Built by hand because withProperties() accepts only a map, and this case needs a
             // string in that place.
             ValueMap d = list(good);
             d["properties"] = Value("1");
             return d;
         }(),
         {},
         true},
        {"version 1 without delay",
         list({{"bad", v1Entry(names, false)}, {"good", v1Entry(names, true)}}),
         {"good"},
         true},
        {"version 1 frames is a string", list({{"bad", v1Entry(Value("plain"), true)}}), {}, true},
        {"version 1 without frames", list({{"bad", Value(ValueMap{{"delay", Value(1.0f)}})}}), {}, true},
        {"an animation is a string",
         list({{"bad", Value("walk")}, {"good", v1Entry(names, true)}}),
         {"good"},
         true},
        {"version 2 without frames",
         withProperties(version2, {{"bad", Value(ValueMap{{"loops", Value(2)}})}}),
         {},
         true},
        {"version 2 frame is a string",
         withProperties(version2, {{"mixed", Value(v2Entry)}}),
         {"mixed"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Created anew for each case, so messages from an earlier one are not counted.
        test::LogCapture capture;
        animations()->addAnimationsWithDictionary(c.dictionary, "list.plist");
        EXPECT_EQ(!capture.logLines().empty(), c.logs);
        EXPECT_EQ(animation("bad"), nullptr);
        for (const char* name : c.added) EXPECT_NE(animation(name), nullptr) << name;
        // Some cases hold a valid "good" entry next to the fault. When nothing is expected, that
        // entry must have been refused as well.
        if (c.added.empty()) {
            EXPECT_EQ(animation("good"), nullptr);
        }
        // Starts the next case with an empty cache; otherwise a "good" left over from this one
        // would be found there.
        AnimationCache::destroyInstance();
    }

    // The frame that is a dictionary is kept.
    animations()->addAnimationsWithDictionary(withProperties(version2, {{"mixed", Value(v2Entry)}}),
                                              "list.plist");
    ASSERT_NE(animation("mixed"), nullptr);
    // The entry listed two frames, and the string among them was dropped, which leaves one.
    ASSERT_EQ(animation("mixed")->getFrames().size(), 1u);
    EXPECT_EQ(animation("mixed")->getFrames().at(0)->getSpriteFrame(), frame("plain"));

    // A list that cannot be read adds nothing.
    animations()->addAnimationsWithFile("absent.plist");
}

} // namespace
} // namespace kite
