/*
 * Renders small armatures and reads back pixels to check how bones choose, blend, nest, batch and
 * release their displays. Set-up loads the sprite sheet and registers one JSON file, after which
 * make creates armatures from it by name. A movement has to be played for its key frame's blend
 * function to apply, so the same two bones give yellow in some tests and green in others.
 */
#include "ArmatureFixture.h"

#include "2d/sprites/Sprite.h"
#include "armature/BatchNode.h"
#include "armature/Bone.h"
#include "armature/ColliderDetector.h"
#include "armature/DisplayManager.h"
#include "armature/Skin.h"
#include "support/LogCapture.h"

namespace kite::studio::test {
namespace {

// Full red plus full green: what shows when the upper skin is added to the lower instead of
// covering it.
constexpr Pixel kYellow = {255, 255, 0, 255};

// "pair": "under" (red) and "over" (green, drawn additively by its key frame) both at (20, 20);
// "holder": one bone at (30, 30) showing the armature "pair"; "loop": a bone showing "loop";
// the texture "red" has a triangle contour.
std::string displaysJson() {
    // The texture entry is named red without the extension, yet it supplies the collider contour
    // for the display red.png. green.png has no such entry, so switching between the two also
    // switches the collider on and off.
    return R"({"armature_data": [
  {"name": "pair", "version": 0.3, "bone_data": [
    {"name": "under", "x": 20, "y": 20, "z": 0, "display_data": [{"displayType": 0, "name": "red.png"},
                                                                {"displayType": 0, "name": "green.png"}]},
    {"name": "over", "x": 20, "y": 20, "z": 1, "display_data": [{"displayType": 0, "name": "green.png"}]}]},
  {"name": "holder", "version": 0.3, "bone_data": [
    {"name": "slot", "x": 30, "y": 30, "display_data": [{"displayType": 1, "name": "pair"}]}]},
  {"name": "loop", "version": 0.3, "bone_data": [
    {"name": "self", "display_data": [{"displayType": 1, "name": "loop"}]}]}],
 "animation_data": [{"name": "pair", "mov_data": [{"name": "m", "dr": 2, "to": 0, "lp": true, "mov_bone_data": [
    {"name": "under", "frame_data": [{"fi": 0}]},
    {"name": "over", "frame_data": [{"fi": 0, "bd_src": 770, "bd_dst": 1}]}]}]},
  {"name": "holder", "mov_data": [{"name": "m", "dr": 2, "to": 0, "mov_bone_data": [
    {"name": "slot", "frame_data": [{"fi": 0}]}]}]}],
 "texture_data": [{"name": "red", "pX": 0.5, "pY": 0.5, "contour_data": [
    {"vertex": [{"x": 0, "y": 0}, {"x": 4, "y": 0}, {"x": 0, "y": 4}]}]}]})";
}

class DisplayTest : public ArmatureTest {
protected:
    void SetUp() override {
        ArmatureTest::SetUp();
        loadSheet();
        cache()->addArmatureFileInfo(write("displays.json", displaysJson()));
    }

    Armature* make(const std::string& name) {
        Armature* armature = keep(Armature::create(name));
        // An ASSERT needs a function returning void, so a failure is only recorded here and the
        // callers check for null themselves.
        EXPECT_NE(armature, nullptr) << name;
        return armature;
    }
};

TEST_F(DisplayTest, EachSkinBlendsWithItsBonesFunction) {
    Armature* armature = make("pair");
    ASSERT_NE(armature, nullptr);
    armature->getAnimation()->play("m");
    render(armature);
    EXPECT_EQ(pixel(20, 20), kYellow);
    // An 8 x 8 skin centred on 20 covers 16 to 24, so x 25 is just outside.
    EXPECT_EQ(pixel(25, 20), kClearPixel);
    // The armature's own function changes nothing.
    armature->setBlendFunc(kite::BlendFunc::DISABLE);
    render(armature);
    EXPECT_EQ(pixel(20, 20), kYellow);
}

TEST_F(DisplayTest, DisplaysSwitchAndRemovalRenumbers) {
    Armature* armature = make("pair");
    ASSERT_NE(armature, nullptr);
    Bone* under = armature->getBone("under");
    Bone* over = armature->getBone("over");
    // Index -1 shows no display; hiding the upper bone lets the pixel tell which display the lower
    // one has.
    over->changeDisplayWithIndex(-1, true);
    under->changeDisplayWithIndex(1, true);
    render(armature);
    EXPECT_EQ(pixel(20, 20), kGreenPixel);

    {
        // Reported once however often it is asked for (key frames ask at every change), again
        // for another missing index.
        kite::test::LogCapture log;
        under->changeDisplayWithIndex(5, true);
        under->changeDisplayWithIndex(5, false);
        under->changeDisplayWithIndex(6, false);
        under->changeDisplayWithIndex(6, false);
        EXPECT_EQ(log.logLines(), (std::vector<std::string>{"armature: bone under has no display 5",
                                                            "armature: bone under has no display 6"}));
        EXPECT_EQ(under->getDisplayManager()->getCurrentDisplayIndex(), 1);
    }

    // The green display was at 1; with 0 gone it becomes 0 and the current index follows, so the
    // picture stays the same. Removing the current display itself then leaves index -1 and no
    // node.
    under->removeDisplay(0);
    EXPECT_EQ(under->getDisplayManager()->getCurrentDisplayIndex(), 0);
    render(armature);
    EXPECT_EQ(pixel(20, 20), kGreenPixel);
    under->removeDisplay(0);
    EXPECT_EQ(under->getDisplayManager()->getCurrentDisplayIndex(), -1);
    EXPECT_EQ(under->getDisplayRenderNode(), nullptr);
    render(armature);
    EXPECT_EQ(pixel(20, 20), kClearPixel);

    // A node added at the current index replaces what is drawn.
    under->changeDisplayWithIndex(-1, false);
    kite::Sprite* red = kite::Sprite::createWithSpriteFrameName("red.png");
    under->addDisplay(red, 0);
    under->changeDisplayWithIndex(0, true);
    EXPECT_EQ(under->getDisplayRenderNode(), red);
    EXPECT_EQ(under->getDisplayRenderNodeType(), CS_DISPLAY_MAX);
}

TEST_F(DisplayTest, BoneAtPointTestsTheSkinDrawnOnTop) {
    Armature* armature = make("pair");
    ASSERT_NE(armature, nullptr);
    render(armature); // the drawing order
    EXPECT_EQ(armature->getBoneAtPoint(20, 20), armature->getBone("over"));
    armature->getBone("over")->getDisplayManager()->setVisible(false);
    // Both skins cover this point, so hiding the upper one makes the search go on to the lower.
    EXPECT_EQ(armature->getBoneAtPoint(20, 20), armature->getBone("under"));
    EXPECT_EQ(armature->getBoneAtPoint(50, 50), nullptr);
}

TEST_F(DisplayTest, ANestedArmatureDrawsWithTheOuterTransform) {
    Armature* holder = make("holder");
    ASSERT_NE(holder, nullptr);
    Bone* slot = holder->getBone("slot");
    ASSERT_NE(slot->getChildArmature(), nullptr);
    EXPECT_EQ(slot->getChildArmature()->getParentBone(), slot);
    holder->getAnimation()->play("m");
    // A step of 0 advances no time; it brings the transforms up to date before drawing.
    holder->update(0);
    render(holder);
    EXPECT_EQ(pixel(50, 50), kGreenPixel); // (30, 30) + (20, 20), the nested "over" on top
    EXPECT_EQ(pixel(20, 20), kClearPixel);
    holder->setPosition(-10, 0);
    holder->update(0);
    render(holder);
    EXPECT_EQ(pixel(40, 50), kGreenPixel);
}

TEST_F(DisplayTest, AnArmatureShowingItselfIsRefused) {
    // The capture has to be in place before make, because the refusal is logged while the armature
    // is being created. The outer armature is still made; only its bone is left without a child.
    kite::test::LogCapture log;
    Armature* armature = make("loop");
    ASSERT_NE(armature, nullptr);
    const std::vector<std::string> lines = log.logLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "armature: loop contains itself; refused");
    EXPECT_EQ(armature->getBone("self")->getChildArmature(), nullptr);
    EXPECT_EQ(Armature::create("nothing-like-it"), nullptr);
}

TEST_F(DisplayTest, CollidersFollowTheBoneWhileTheirDisplayIsCurrent) {
    Armature* armature = make("pair");
    ASSERT_NE(armature, nullptr);
    Bone* under = armature->getBone("under");
    under->changeDisplayWithIndex(0, true);
    ColliderDetector* detector = under->getColliderDetector();
    ASSERT_NE(detector, nullptr);
    EXPECT_TRUE(detector->getActive());
    under->setTransformDirty(true);
    armature->update(0);
    // The file's (0, 0), (4, 0), (0, 4) come out last first, each moved by the bone's (20, 20):
    // (0, 4) gives (20, 24).
    const auto& points = detector->getColliderBodyList().at(0)->getCalculatedVertexList();
    ASSERT_EQ(points.size(), 3u);
    // The contour (its vertices in reverse file order) is laid from the skin's anchor, at the
    // bone (20, 20).
    EXPECT_EQ(points[0], kite::Vec2(20, 24));
    EXPECT_EQ(points[1], kite::Vec2(24, 20));
    EXPECT_EQ(points[2], kite::Vec2(20, 20));

    // The bone reports no detector for the green display, but the old one still exists and is only
    // switched off.
    under->changeDisplayWithIndex(1, true);
    EXPECT_EQ(under->getColliderDetector(), nullptr);
    EXPECT_FALSE(detector->getActive());
}

TEST_F(DisplayTest, ABatchNodeGroupsEachRunOfArmatures) {
    BatchNode* batch = keep(BatchNode::create());
    Armature* first = Armature::create("pair");
    Armature* second = Armature::create("pair");
    Armature* third = Armature::create("pair");
    second->setPosition(20, 0);
    third->setPosition(0, 20);
    batch->addChild(first, 0);
    // The plain sprite splits the armatures into two runs, the first alone and the second with the
    // third, hence two group commands.
    batch->addChild(kite::Sprite::create(), 1);
    batch->addChild(second, 2);
    batch->addChild(third, 3);
    EXPECT_EQ(first->getBatchNode(), batch);
    render(batch);
    EXPECT_EQ(batch->getGroupCommandCount(), 2u);
    // Green and not yellow: no movement is played, so the upper skin covers the lower.
    EXPECT_EQ(pixel(20, 20), kGreenPixel);
    EXPECT_EQ(pixel(40, 20), kGreenPixel);
    EXPECT_EQ(pixel(20, 40), kGreenPixel);
    batch->removeChild(third, true);
    EXPECT_EQ(third->getBatchNode(), nullptr);
}

TEST_F(DisplayTest, SkinsTakeTheirTransformFromTheBone) {
    EXPECT_EQ(Skin::createWithSpriteFrameName("missing.png"), nullptr);
    Skin* skin = Skin::createWithSpriteFrameName("red.png");
    ASSERT_NE(skin, nullptr);
    BaseData data;
    // 1.5707964 radians is 90 degrees; the skin keeps the sign of skewX and reverses that of
    // skewY.
    data.skewX = 1.5707964f;
    data.skewY = 1.5707964f;
    skin->setSkinData(data);
    EXPECT_NEAR(skin->getRotationSkewX(), 90, 1e-3);
    EXPECT_NEAR(skin->getRotationSkewY(), -90, 1e-3);
    // Invisible: a degenerate quad at the origin.
    skin->setVisible(false);
    skin->updateTransform();
    EXPECT_EQ(skin->getQuad().tr.vertices, kite::Vec3(0, 0, 0));
    EXPECT_EQ(skin->getQuad().bl.vertices, kite::Vec3(0, 0, 0));
}

TEST_F(DisplayTest, OwnersDyingFirst) {
    Armature* armature = Armature::create("pair");
    ASSERT_NE(armature, nullptr);
    // The test holds its own reference, so it decides when the armature dies; draining the pool
    // below must not take it.
    armature->retain();
    armature->getAnimation()->play("m");
    // The description goes while the armature runs: it keeps its own reference.
    cache()->removeArmatureFileInfo(path("displays.json"));
    drainPool();
    armature->update(1.0f / 60);
    render(armature);
    EXPECT_EQ(pixel(20, 20), kYellow);

    // A skin kept past its armature, and a bone kept past its removal.
    auto* skin = static_cast<Skin*>(armature->getBone("under")->getDisplayRenderNode());
    // Skin and bone each get a reference from the test, so they outlive the armature released
    // below.
    skin->retain();
    Bone* over = armature->getBone("over");
    over->retain();
    armature->removeBone(over, true);
    armature->update(1.0f / 60);
    armature->release();
    // From here the armature is gone. The calls that follow check no value; they must just not
    // reach into it through the skin or the bone.
    drainPool();
    (void)skin->getNodeToWorldTransform();
    skin->release();
    over->update(0);
    over->release();
}

// New bone data makes the display list afresh: the display current before stays drawn, its
// collider with it, until another is chosen.
TEST_F(DisplayTest, NewBoneDataLeavesTheCurrentDisplayDrawn) {
    Armature* armature = make("pair");
    ASSERT_NE(armature, nullptr);
    armature->getAnimation()->play("m");
    Bone* under = armature->getBone("under");
    under->setBoneData(under->getBoneData());
    // Draining here would destroy the displaced display if nothing else held it, before the next
    // drawing uses it.
    drainPool();
    under->setTransformDirty(true);
    armature->update(1.0f / 60);
    render(armature);
    EXPECT_EQ(pixel(20, 20), kYellow);
    EXPECT_NE(under->getColliderDetector(), nullptr);
    under->changeDisplayWithIndex(1, true);
    armature->update(1.0f / 60);
    render(armature);
    // Green added to green stays at 255, so the additive upper skin does not alter the colour.
    EXPECT_EQ(pixel(20, 20), kGreenPixel);
}

} // namespace
} // namespace kite::studio::test
