/*
 * Checks the binary armature reader without files or drawing: JSON text is turned into a binary
 * image in memory, parsed, and the outcome read back from the shared data cache. Each parse has
 * its own context, while what it adds stays in the cache until teardown destroys it.
 */
#include "armature/ArmatureDataManager.h"
#include "armature/DataReaderHelper.h"
#include "kit/StudioBinaryWriter.h"

#include <gtest/gtest.h>

namespace kite::studio::test {
namespace {

class BinaryReaderTest : public ::testing::Test {
protected:
    void TearDown() override { ArmatureDataManager::destroyInstance(); }

    static bool parse(const std::string& json) {
        const std::vector<unsigned char> image = kite::test::studioBinaryFromJson(json);
        return parseBytes(std::string(image.begin(), image.end()));
    }
    static bool parseBytes(const std::string& bytes) {
        // A malformed image is reported through the context's failed flag, so the result is taken
        // from there. The filename is only given to the context; the bytes come from memory.
        ParseContext context;
        context.filename = "memory.csb";
        DataReaderHelper::parseBinaryData(bytes, &context);
        return !context.failed;
    }
    static ArmatureDataManager* cache() { return ArmatureDataManager::getInstance(); }
};

TEST_F(BinaryReaderTest, PositionalRecordsAndTheirOwnDefaults) {
    ASSERT_TRUE(
        parse(R"({"content_scale": 2, "armature_data": [{"t": "", "version": 0.2, "name": "a", "bone_data": [
        {"name": "b", "x": 3, "display_data": [
          {"name": "s.png", "displayType": 0, "skin_data": [{"x": 1}]},
          {"name": "lost.png", "kind": 0},
          {"name": "t.png", "displayType": 0}]}]},
      {"t": "", "version": 0.1}],
      "animation_data": [{"name": "a", "mov_data": [{"name": "m", "lp": false, "dr": 5, "mov_bone_data": [
        {"name": "b", "frame_data": [{"dr": 2, "tweenFrame": false, "twEP": [1, 2, 3]}, {"dr": 3}]}]},
        {"name": "n"}]}],
      "texture_data": [{"name": "tx", "width": 4, "contour_data": [{"vertex": [{"x": 1, "y": 2}, {"x": 3, "y": 4}]}]}]})"));
    ArmatureData* armature = cache()->getArmatureData("a");
    ASSERT_NE(armature, nullptr);
    EXPECT_FLOAT_EQ(armature->dataVersion, 0.2f);
    BoneData* bone = armature->getBoneData("b");
    ASSERT_NE(bone, nullptr);
    // The scale of 2 stands before the armature, so x 3 becomes 6, and the skin's x 1 becomes 2
    // below.
    EXPECT_EQ(bone->x, 6);
    // The record without "displayType" second is dropped; the later one moves down.
    ASSERT_EQ(bone->displayDataList.size(), 2u);
    EXPECT_EQ(bone->displayDataList.at(1)->displayName, "t.png");
    auto* skin = static_cast<SpriteDisplayData*>(bone->displayDataList.at(0));
    EXPECT_EQ(skin->skinData.x, 2);
    EXPECT_EQ(skin->skinData.skewX, 0);

    MovementData* m = cache()->getAnimationData("a")->getMovement("m");
    EXPECT_FALSE(m->loop);
    // Movement n has no lp field, and a missing one means looping.
    EXPECT_TRUE(cache()->getAnimationData("a")->getMovement("n")->loop);
    MovementBoneData* track = m->getMovementBoneData("b");
    // Two keys in the data make three frames: durations 2 and 3 put them at 0 and 2, and a closing
    // frame is added at 5, the end of the track.
    ASSERT_EQ(track->frameList.size(), 3u);
    EXPECT_EQ(track->getFrameData(1)->frameIndex, 2);
    EXPECT_EQ(track->getFrameData(2)->frameIndex, 5);
    EXPECT_FLOAT_EQ(track->duration, 5);
    EXPECT_FALSE(track->getFrameData(0)->isTween);
    EXPECT_EQ(track->getFrameData(0)->easingParamCount, 3);

    TextureData* texture = cache()->getTextureData("tx");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->pivotX, 0.5f);
    const auto& vertices = texture->contourDataList.at(0)->vertexList;
    // The list is reversed, so the last vertex in the data comes first. The content scale leaves
    // these positions alone: (3, 4), not (6, 8).
    ASSERT_EQ(vertices.size(), 2u);
    EXPECT_EQ(vertices[0], kite::Vec2(3, 4));
}

TEST_F(BinaryReaderTest, ContentScaleCountsFromWhereItStands) {
    // The same key appears twice with the scale between: the first bone keeps x 3, while the
    // second is read after the scale and gets 3 * 2 = 6.
    ASSERT_TRUE(parse(
        R"({"armature_data": [{"t": "", "version": 0.3, "name": "before", "bone_data": [{"name": "b", "x": 3}]}],
        "content_scale": 2,
        "texture_data": [], "armature_data": [{"t": "", "version": 0.3, "name": "after", "bone_data": [{"name": "b", "x": 3}]}]})"));
    EXPECT_EQ(cache()->getArmatureData("before")->getBoneData("b")->x, 3);
    EXPECT_EQ(cache()->getArmatureData("after")->getBoneData("b")->x, 6);
}

TEST_F(BinaryReaderTest, MalformedImagesAddNothing) {
    EXPECT_FALSE(parseBytes(""));
    EXPECT_FALSE(parseBytes("not a binary document at all, not even close to one"));
    const std::vector<unsigned char> good = kite::test::studioBinaryFromJson(R"({"armature_data": []})");
    // Half of a valid image fails just as foreign bytes do; the array after it is a well-formed
    // document whose root is not an object.
    EXPECT_FALSE(parseBytes(std::string(good.begin(), good.begin() + static_cast<long>(good.size() / 2))));
    const std::vector<unsigned char> array = kite::test::studioBinaryFromJson("[1, 2]");
    EXPECT_FALSE(parseBytes(std::string(array.begin(), array.end())));
    EXPECT_TRUE(cache()->getArmatureDatas().empty());
}

} // namespace
} // namespace kite::studio::test
