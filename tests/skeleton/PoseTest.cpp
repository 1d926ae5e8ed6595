/*
 * Builds skeletons from inline JSON and checks the numbers of their poses: world transforms down a
 * bone chain, attachments looked up through skins, the return to the setup pose, and timelines
 * applied or mixed at chosen times. The fixture's read() makes the skeleton data against the small
 * test atlas. In each test the data is declared before the skeleton built from it, so it is
 * destroyed after it.
 */
#include "RuntimeFixture.h"

#include "skeleton/runtime/AnimationState.h"

#include <cmath>

namespace spine::test {
namespace {

// A chain of three bones in which "free" opts out of its parent's rotation and scale. The
// attachment key "box" exists in both skins but names a different region in each, while "other" is
// in the default skin only.
const std::string kChain = R"({
  "bones": [
    { "name": "root", "x": 10, "y": 20, "rotation": 90, "scaleX": 2 },
    { "name": "child", "parent": "root", "x": 5, "y": 0, "rotation": 90, "length": 4 },
    { "name": "free", "parent": "child", "x": 1, "y": 0, "rotation": 10, "inheritRotation": false,
      "inheritScale": false, "scaleY": 3 }
  ],
  "slots": [ { "name": "a", "bone": "child", "attachment": "box" }, { "name": "b", "bone": "root" } ],
  "skins": {
    "default": { "a": { "box": { "name": "white", "width": 2, "height": 2 }, "other": { "name": "red" } } },
    "alt": { "a": { "box": { "name": "red", "width": 4, "height": 4 } } }
  }
})";

TEST_F(RuntimeTest, WorldTransformsFollowTheParents) {
    auto data = read(kChain);
    ASSERT_NE(data, nullptr) << lastError;
    // No update call follows, so the checks below also show that a new skeleton already has its
    // setup pose and world transforms.
    spSkeleton skeleton(*data);
    ASSERT_EQ(skeleton.boneCount(), 3);
    const spBone& root = skeleton.bones[0];
    const spBone& child = skeleton.bones[1];
    const spBone& free = skeleton.bones[2];
    EXPECT_EQ(root.parent, nullptr);
    // The root's x axis is (cos 90, sin 90) * 2 = (0, 2), and its y axis is (-sin 90, cos 90) =
    // (-1, 0).
    EXPECT_NEAR(root.m00, 0, 1e-5);
    EXPECT_NEAR(root.m10, 2, 1e-5);
    EXPECT_NEAR(root.m01, -1, 1e-5);
    // The child's origin is the root's world point of (5, 0).
    EXPECT_NEAR(child.worldX, 10, 1e-4);
    // The root's scale stretches the distance to the child: y is 20 + 2 * 5 = 30.
    EXPECT_NEAR(child.worldY, 30, 1e-4);
    EXPECT_NEAR(child.worldRotation, 180, 1e-4);
    EXPECT_NEAR(child.worldScaleX, 2, 1e-5);
    // With inheritance the rotation would be 190 and scaleX 2. Without it the bone keeps its own
    // 10, 1 and 3, although its origin still follows the parent, as the position checks below
    // show.
    EXPECT_NEAR(free.worldRotation, 10, 1e-4);
    EXPECT_NEAR(free.worldScaleX, 1, 1e-5);
    EXPECT_NEAR(free.worldScaleY, 3, 1e-5);
    // (m00 * 1 + m01 * 0 + worldX, m10 * 1 + m11 * 0 + worldY) of the child.
    EXPECT_NEAR(free.worldX, child.m00 + child.worldX, 1e-4);
    EXPECT_NEAR(free.worldY, child.m10 + child.worldY, 1e-4);

    // Corners: the bone's world transform of the offsets, then the skeleton position.
    skeleton.x = 100;
    // The cast is unchecked and relies on "box" being a region attachment.
    const auto& box = static_cast<const spRegionAttachment&>(*skeleton.slots[0].attachment);
    float vertices[8];
    // The skeleton's position is passed in here and is not part of the bone's world values. The
    // corner's x is therefore 100 + 10 + 2 = 112 and its y 0 + 30 + 1 = 31.
    box.computeWorldVertices(skeleton.x, skeleton.y, child, vertices);
    // Bottom-left (-1, -1) turned by 180 degrees and scaled 2 in x: (2, 1) from the bone.
    EXPECT_NEAR(vertices[0], 112, 1e-4);
    EXPECT_NEAR(vertices[1], 31, 1e-4);
}

TEST_F(RuntimeTest, SkinsAttachmentsAndSetupPose) {
    auto data = read(kChain);
    ASSERT_NE(data, nullptr) << lastError;
    spSkeleton skeleton(*data);
    spSlot& a = *skeleton.findSlot("a");
    // The default skin's "box", kept to show that choosing another skin replaces what the slot
    // holds.
    spAttachment* setup = a.attachment;
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(skeleton.findSlot("b")->attachment, nullptr);
    EXPECT_EQ(skeleton.findSlot("none"), nullptr);
    EXPECT_EQ(skeleton.findBone("free"), &skeleton.bones[2]);

    EXPECT_FALSE(skeleton.setSkin("missing"));
    ASSERT_TRUE(skeleton.setSkin("alt"));
    EXPECT_NE(a.attachment, setup);
    EXPECT_EQ(skeleton.getAttachment("a", "box"), a.attachment);
    // Names the skin lacks come from the default skin.
    EXPECT_NE(skeleton.getAttachment("a", "other"), nullptr);
    // Lookups go by slot as well as by name, so an attachment listed for "a" is not found through
    // "b".
    EXPECT_EQ(skeleton.getAttachment("b", "other"), nullptr);

    // An unknown attachment and an unknown slot are both reported as false.
    EXPECT_FALSE(skeleton.setAttachment("a", "nothing"));
    EXPECT_FALSE(skeleton.setAttachment("nothing", "box"));
    EXPECT_TRUE(skeleton.setAttachment("a", ""));
    EXPECT_EQ(a.attachment, nullptr);

    // Disturbs a bone, a colour and the draw order, on top of the attachment cleared above, so
    // that the reset has each of them to restore.
    skeleton.bones[1].x = 99;
    a.r = 0;
    std::swap(skeleton.drawOrder[0], skeleton.drawOrder[1]);
    skeleton.setToSetupPose();
    EXPECT_FLOAT_EQ(skeleton.bones[1].x, 5);
    EXPECT_FLOAT_EQ(a.r, 1);
    EXPECT_EQ(skeleton.drawOrder[0], &a);
    // The slot gets the "box" of the skin in use, which is "alt" by now, and not the one saved in
    // setup at the start.
    EXPECT_EQ(a.attachment, skeleton.getAttachment("a", "box"));
}

TEST_F(RuntimeTest, TimelinesPoseAndMix) {
    const std::string json = R"({
      "bones": [ { "name": "root" }, { "name": "b", "parent": "root", "x": 1, "rotation": 170, "scaleX": 2 } ],
      "slots": [ { "name": "s", "bone": "b" } ],
      "skins": { "default": { "s": { "w": { "name": "white" } } } },
      "animations": { "all": {
        "bones": { "b": {
          "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 20 } ],
          "translate": [ { "time": 0, "x": 0, "y": 0, "curve": "stepped" }, { "time": 1, "x": 10, "y": 10 } ],
          "scale": [ { "time": 0, "x": 1, "y": 1 }, { "time": 1, "x": 3, "y": 5 } ] } },
        "slots": { "s": {
          "color": [ { "time": 0, "color": "ffffffff" }, { "time": 1, "color": "00000000" } ],
          "attachment": [ { "time": 0.25, "name": "w" }, { "time": 0.75, "name": null } ] } } } }
    })";
    auto data = read(json, 1);
    ASSERT_NE(data, nullptr) << lastError;
    spSkeleton skeleton(*data);
    const spAnimation& all = *data->findAnimation("all");
    spBone& bone = skeleton.bones[1];
    spSlot& slot = skeleton.slots[0];

    // Rotation and translation keys add to the setup pose and scale keys multiply it. At 0.5 the
    // rotation is 170 + 10 = 180, scaleX is 2 * 2 = 4 and scaleY is 1 * 3 = 3. The attachment was
    // keyed at 0.25.
    all.apply(skeleton, -1, 0.5f, false, nullptr);
    EXPECT_FLOAT_EQ(bone.rotation, 180);
    EXPECT_FLOAT_EQ(bone.x, 1); // stepped: the first frame's value holds until the next
    EXPECT_FLOAT_EQ(bone.scaleX, 4);
    EXPECT_FLOAT_EQ(bone.scaleY, 3);
    EXPECT_FLOAT_EQ(slot.g, 0.5f);
    EXPECT_NE(slot.attachment, nullptr);

    // At time 1 the stepped translation has reached its second key, so x is 1 + 10 = 11, and the
    // null key at 0.75 has emptied the slot.
    all.apply(skeleton, 0.5f, 1, false, nullptr);
    EXPECT_FLOAT_EQ(bone.x, 11);
    EXPECT_EQ(slot.attachment, nullptr);

    // Half way from the pose at time 1 to the setup pose keyed at time 0; rotation goes the short way.
    skeleton.setToSetupPose();
    bone.rotation = -170;
    // From -170 to the setup's 170 the short way is -20 degrees, and half of that gives -180. The
    // check wraps the angle so that 180 and -180 both pass, while the long way round would end at
    // 0.
    all.mix(skeleton, -1, 0, false, nullptr, 0.5f);
    EXPECT_NEAR(std::fmod(bone.rotation + 360, 360.0f), 180, 1e-4);
}

} // namespace
} // namespace spine::test
