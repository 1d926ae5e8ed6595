/*
 * Feeds small JSON armature documents through DataReaderHelper::parseJsonData and checks the
 * records that land in the shared ArmatureDataManager. Most tests build their text from fragments
 * with document(), parse it, then look up the bone or track under the fixed names a, m and b.
 * Parsing and lookups share the one manager, so it is destroyed after each test, and the test that
 * parses twice resets it in between. The expected values pin down version rules, saturation,
 * content scale, defaults and members of the wrong type.
 */
#include "armature/ArmatureDataManager.h"
#include "armature/DataReaderHelper.h"

#include <gtest/gtest.h>

namespace kite::studio::test {
namespace {

class JsonReaderTest : public ::testing::Test {
protected:
    void TearDown() override { ArmatureDataManager::destroyInstance(); }

    // The context lives only for this call, so tests see the outcome through the cache alone. Its
    // base path is put before plist names: p.plist is stored as folder/p.plist.
    static void parse(const std::string& text) {
        ParseContext context;
        context.filename = "folder/memory.json";
        context.baseFilePath = "folder/";
        DataReaderHelper::parseJsonData(text, &context);
    }
    static ArmatureDataManager* cache() { return ArmatureDataManager::getInstance(); }

    // An armature "a" of one bone "b" at version (none when empty), and one movement "m" of b.
    static std::string document(const std::string& version, const std::string& bone,
                                const std::string& movement, const std::string& frames,
                                const std::string& extra = "") {
        // The version goes in unquoted, so 1.1 becomes a JSON number. An empty one drops the key,
        // and the armature then reads as version 0.1.
        const std::string versionKey = version.empty() ? "" : "\"version\": " + version + ", ";
        // Fragments bring their own commas: bone and movement follow a name and start with one,
        // while extra stands before armature_data and must end with one.
        return "{" + extra + "\"armature_data\": [{\"name\": \"a\", " + versionKey +
               "\"bone_data\": [{\"name\": \"b\"" + bone +
               "}]}], \"animation_data\": [{\"name\": \"a\", \"mov_data\": [{\"name\": \"m\"" + movement +
               ", \"mov_bone_data\": [{\"name\": \"b\", \"frame_data\": [" + frames + "]}]}]}]}";
    }
    // Follows each lookup without a null check, so it suits only documents that hold a, m and b.
    static MovementBoneData* track() {
        return cache()->getAnimationData("a")->getMovement("m")->getMovementBoneData("b");
    }
    static BoneData* bone() { return cache()->getArmatureData("a")->getBoneData("b"); }
};

TEST_F(JsonReaderTest, VersionRulesForDurationsClosingFrameAndColour) {
    parse(document("", ", \"color\": {\"a\": 128}", ", \"dr\": 5",
                   "{\"dr\": 2, \"kX\": 3.0}, {\"dr\": 3, \"kX\": -3.0, \"fi\": 9}"));
    // Durations 2 and 3 place the frames at 0 and 2, and a closing frame is added at 5. The fi of
    // 9 has no effect without a version.
    ASSERT_EQ(track()->frameList.size(), 3u);
    EXPECT_EQ(track()->getFrameData(1)->frameIndex, 2);
    EXPECT_EQ(track()->getFrameData(2)->frameIndex, 5);
    EXPECT_FLOAT_EQ(track()->duration, 5);
    EXPECT_FLOAT_EQ(cache()->getArmatureData("a")->dataVersion, 0.1f);
    EXPECT_FALSE(bone()->isUseColorInfo);
    // Unwrapped: the first frame turned a whole turn towards the second.
    EXPECT_NEAR(track()->getFrameData(0)->skewX, 3.0f - 6.2831853f, 1e-5);

    // The second document uses the same names, so the cache is reset before the lookups below are
    // used again.
    cache()->init();
    parse(document("1.1", ", \"color\": {\"a\": 128}", ", \"dr\": 5",
                   "{\"dr\": 2, \"fi\": 0}, {\"dr\": 3, \"fi\": 4}"));
    // At version 1.1 fi places the frames at 0 and 4, no closing frame is added, and the second
    // frame's dr of 3 is not used.
    ASSERT_EQ(track()->frameList.size(), 2u);
    EXPECT_EQ(track()->getFrameData(1)->frameIndex, 4);
    EXPECT_EQ(track()->getFrameData(1)->duration, 1);
    EXPECT_TRUE(bone()->isUseColorInfo);
    EXPECT_EQ(bone()->a, 128);
    // Only alpha was given; a missing channel reads as 255.
    EXPECT_EQ(bone()->r, 255);
}

TEST_F(JsonReaderTest, DurationsSummedPastTheIntRangeStayAtItsEnd) {
    // Before version 0.3 a frame starts where the durations before it end; the JSON accessors
    // saturate each duration, and their sum may pass the int range.
    parse(document("", "", ", \"dr\": 5", "{\"dr\": 2147483647}, {\"dr\": 2147483647}, {\"dr\": 1}"));
    // The starts add up to 0, 2147483647 and 4294967294, and the last is held at the int maximum.
    // The size is a lower bound because a closing frame may follow.
    ASSERT_GE(track()->frameList.size(), 3u);
    EXPECT_EQ(track()->getFrameData(1)->frameIndex, 2147483647);
    EXPECT_EQ(track()->getFrameData(2)->frameIndex, 2147483647);
    EXPECT_EQ(track()->getFrameData(track()->frameList.size() - 1)->frameIndex, 2147483647);
}

TEST_F(JsonReaderTest, ByteOrderMarkContentScaleLoopScaleAndSkins) {
    const std::string text = document(
        "0.3",
        ", \"x\": 3, \"y\": 4, \"display_data\": [{\"displayType\": 0, \"name\": \"s.png\", \"skin_data\": "
        "[{\"x\": 1, \"y\": 2}]}, {\"displayType\": 5, \"name\": \"ignored\"}, {\"displayType\": 2, "
        "\"plist\": \"p.plist\"}]",
        ", \"lp\": 1, \"sc\": 2", "{\"x\": 5, \"twEP\": [0.25, 0.5]}",
        "\"content_scale\": 2, \"texture_data\": [{\"name\": \"t\", \"width\": 8, \"contour_data\": "
        "[{\"vertex\": [{\"x\": 1, \"y\": 2}, {\"x\": 3, \"y\": 4}]}]}], ");
    parse("\xEF\xBB\xBF" + text);
    ASSERT_NE(cache()->getArmatureData("a"), nullptr);
    // The content scale of 2 doubles positions: the bone's (3, 4), the skin's x of 1 and the
    // frame's x of 5. The texture's width and contour vertices keep their values.
    EXPECT_EQ(bone()->x, 6);
    EXPECT_EQ(bone()->y, 8);
    ASSERT_EQ(bone()->displayDataList.size(), 3u);
    auto* skin = static_cast<SpriteDisplayData*>(bone()->displayDataList.at(0));
    EXPECT_EQ(skin->skinData.x, 2);
    // The skin gives no kX or kY, and its skews then read as 1, not 0.
    EXPECT_EQ(skin->skinData.skewX, 1.0f);
    EXPECT_EQ(skin->skinData.skewY, 1.0f);
    // A display of an unknown type still takes its slot, so the one after it stays at index 2, but
    // its name is not read.
    EXPECT_EQ(bone()->displayDataList.at(1)->displayType, 5);
    EXPECT_TRUE(bone()->displayDataList.at(1)->displayName.empty());
    EXPECT_EQ(bone()->displayDataList.at(2)->displayName, "folder/p.plist");
    MovementData* movement = cache()->getAnimationData("a")->getMovement("m");
    // The number 1 is no boolean and reads as false here.
    EXPECT_FALSE(movement->loop);
    EXPECT_EQ(movement->scale, 1.0f);
    EXPECT_EQ(track()->getFrameData(0)->x, 10);
    EXPECT_EQ(track()->getFrameData(0)->easingParamCount, 2);
    TextureData* texture = cache()->getTextureData("t");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 8);
    EXPECT_EQ(texture->pivotX, 0);
    const auto& vertices = texture->contourDataList.at(0)->vertexList;
    ASSERT_EQ(vertices.size(), 2u);
    // The contour's vertices are stored in reverse of their order in the text.
    EXPECT_EQ(vertices[0], kite::Vec2(3, 4));
    EXPECT_EQ(vertices[1], kite::Vec2(1, 2));
}

TEST_F(JsonReaderTest, WrongTypesReadAsAbsentAndUnsafePathsAreRefused) {
    parse(
        "{\"content_scale\": \"2\", \"armature_data\": [{\"name\": 7, \"version\": \"x\", \"bone_data\": "
        "{\"name\": \"b\"}}, {\"name\": \"a\", \"bone_data\": [{\"name\": \"b\", \"x\": \"4\", \"z\": 1e300, "
        "\"display_data\": [{\"displayType\": 2, \"plist\": \"../../etc/passwd\"}, {\"displayType\": 2, "
        "\"plist\": \"/abs.plist\"}]}]}], \"animation_data\": 3}");
    ASSERT_NE(cache()->getArmatureData("a"), nullptr);
    EXPECT_NE(cache()->getArmatureData(""), nullptr); // the record without a string name
    // A string of digits is not converted: "4" reads as absent and leaves 0.
    EXPECT_EQ(bone()->x, 0);
    EXPECT_EQ(bone()->zOrder, 2147483647); // saturated
    // Refused paths, one climbing with ".." and one absolute, leave their displays in the list
    // with empty names.
    ASSERT_EQ(bone()->displayDataList.size(), 2u);
    EXPECT_TRUE(bone()->displayDataList.at(0)->displayName.empty());
    EXPECT_TRUE(bone()->displayDataList.at(1)->displayName.empty());
}

} // namespace
} // namespace kite::studio::test
