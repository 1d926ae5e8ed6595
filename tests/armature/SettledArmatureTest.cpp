// An armature whose bones did not change since its last update leaves them as they are: what a
// walk of the bones would change must still change, and a pause must not move the pose.
#include "ArmatureFixture.h"

#include "armature/Bone.h"
#include "armature/ColliderDetector.h"
#include "armature/Tween.h"

namespace kite::studio::test {
namespace {

// "inner": one bone "spot" moving from x 0 to x 10 over frames 0 to 10 ("slide"); "outer": one
// bone "slot" at (30, 30) showing "inner", with a movement "still" holding it; "shape": the
// bone "edge" showing red.png with the triangle contour of the texture "red".
std::string settledJson() {
    return R"({"armature_data": [
  {"name": "inner", "version": 0.3, "bone_data": [{"name": "spot", "display_data": [
    {"displayType": 0, "name": "green.png"}]}]},
  {"name": "outer", "version": 0.3, "bone_data": [{"name": "slot", "x": 30, "y": 30, "display_data": [
    {"displayType": 1, "name": "inner"}]}]},
  {"name": "shape", "version": 0.3, "bone_data": [{"name": "edge", "x": 20, "y": 20, "display_data": [
    {"displayType": 0, "name": "red.png"}]}]}],
 "animation_data": [
  {"name": "inner", "mov_data": [{"name": "slide", "dr": 11, "to": 0, "drTW": 10, "lp": true, "mov_bone_data": [
    {"name": "spot", "frame_data": [{"fi": 0, "x": 0}, {"fi": 10, "x": 10}]}]}]},
  {"name": "outer", "mov_data": [{"name": "still", "dr": 2, "to": 0, "mov_bone_data": [
    {"name": "slot", "frame_data": [{"fi": 0}]}]}]},
  {"name": "shape", "mov_data": [{"name": "still", "dr": 2, "to": 0, "mov_bone_data": [
    {"name": "edge", "frame_data": [{"fi": 0}]}]}]}],
 "texture_data": [{"name": "red", "pX": 0.5, "pY": 0.5, "contour_data": [
    {"vertex": [{"x": 0, "y": 0}, {"x": 4, "y": 0}, {"x": 0, "y": 4}]}]}]})";
}

// Registers both files for each test, so that a test can make "duo", "inner", "outer" or "shape"
// by name.
class SettledArmatureTest : public ArmatureTest {
protected:
    void SetUp() override {
        ArmatureTest::SetUp();
        loadSheet();
        cache()->addArmatureFileInfo(write("duo.xml", duoXml()));
        cache()->addArmatureFileInfo(write("settled.json", settledJson()));
    }

    // A failed creation is recorded here but does not stop the test, so the caller must check the
    // pointer before using it.
    Armature* make(const std::string& name) {
        Armature* armature = keep(Armature::create(name));
        EXPECT_NE(armature, nullptr) << name;
        return armature;
    }

    // One update of a sixtieth of a second moves an unpaused animation by one frame, so the tests
    // can count in frames.
    static void step(Armature* armature, int frames) {
        for (int i = 0; i < frames; ++i) armature->update(1.0f / 60);
    }

    // Each bone's world record and matrix.
    static std::vector<float> poseOf(Armature* armature) {
        std::vector<float> pose;
        // Works for an armature that has both bones, as "duo" does. Each bone gives 6 record
        // values and 16 matrix values, 44 floats in all.
        for (const char* name : {"body", "arm"}) {
            const Bone* bone = armature->getBone(name);
            const BaseData& world = *bone->getWorldInfo();
            pose.insert(pose.end(), {world.x, world.y, world.skewX, world.skewY, world.scaleX, world.scaleY});
            const Mat4 matrix = bone->getNodeToArmatureTransform();
            pose.insert(pose.end(), matrix.m, matrix.m + 16);
        }
        return pose;
    }
};

TEST_F(SettledArmatureTest, APauseHoldsThePoseAndPlayResumesWhereItStopped) {
    Armature* paused = make("duo");
    Armature* playing = make("duo");
    ASSERT_TRUE(paused && playing);
    for (Armature* armature : {paused, playing}) armature->getAnimation()->play("walk");
    // Both armatures go to frame 5 of the same movement and differ just in the pause, so the
    // playing one later shows the pose a resumed one must reach.
    paused->getAnimation()->gotoAndPause(5);
    playing->getAnimation()->gotoAndPlay(5);
    const std::vector<float> atFive = poseOf(paused);
    EXPECT_FLOAT_EQ(paused->getBone("body")->getWorldInfo()->x, 26);
    step(paused, 10);
    // The vectors are compared exactly, so ten paused steps may not shift any value by even a
    // rounding error.
    EXPECT_EQ(poseOf(paused), atFive);
    render(paused);
    EXPECT_EQ(pixel(26, 24), kite::test::kRedPixel);

    paused->getAnimation()->resume();
    step(paused, 3);
    step(playing, 3);
    EXPECT_EQ(poseOf(paused), poseOf(playing));
    // The body moves two units a frame, so three frames take it from 26 to 32. Had the ten paused
    // steps counted, the two poses would differ.
    EXPECT_FLOAT_EQ(paused->getBone("body")->getWorldInfo()->x, 32);
}

TEST_F(SettledArmatureTest, ATweenStartedAloneStepsWhileItsAnimationStaysPaused) {
    Armature* armature = make("duo");
    ASSERT_NE(armature, nullptr);
    armature->getAnimation()->play("walk");
    armature->getAnimation()->gotoAndPause(0);
    // These steps let the armature settle with nothing running, so that the tween resumed next has
    // to wake it.
    step(armature, 2);
    Tween* body = armature->getBone("body")->getTween();
    Tween* arm = armature->getBone("arm")->getTween();
    // Resumes this bone's tween alone. The animation stays paused, so its state cannot be the sole
    // test for whether the bones need an update.
    body->resume();
    step(armature, 5);
    // Five of the ten frames in the span make 0.5, and the body is half way at x 26. The arm at 0
    // shows that its own tween did not step along.
    EXPECT_FLOAT_EQ(body->getCurrentPercent(), 0.5f);
    EXPECT_FLOAT_EQ(armature->getBone("body")->getWorldInfo()->x, 26);
    EXPECT_FLOAT_EQ(arm->getCurrentPercent(), 0);
    EXPECT_TRUE(armature->getAnimation()->isPause());
    // Every tween paused again for a step, then one unpaused by its flag, as a script may.
    body->pause();
    step(armature, 2);
    // Setting the flag does not go through resume, yet the next step has to notice it. The body,
    // paused at 0.5, must stay there while the arm goes from 0 to 0.5.
    arm->setIsPause(false);
    step(armature, 5);
    EXPECT_FLOAT_EQ(body->getCurrentPercent(), 0.5f);
    EXPECT_FLOAT_EQ(arm->getCurrentPercent(), 0.5f);
}

TEST_F(SettledArmatureTest, ANestedArmatureKeepsPlayingUnderAPausedOne) {
    Armature* outer = make("outer");
    ASSERT_NE(outer, nullptr);
    // The bone "slot" shows this armature as its display. The test steps the outer one, so the
    // inner one advances through it.
    Armature* inner = outer->getBone("slot")->getChildArmature();
    ASSERT_NE(inner, nullptr);
    outer->getAnimation()->play("still");
    outer->getAnimation()->pause();
    inner->getAnimation()->play("slide");
    step(outer, 5);
    // Five frames of "slide" bring the spot to x 5. With the slot at x 30, it is drawn at pixel
    // 35.
    EXPECT_FLOAT_EQ(inner->getBone("spot")->getTweenFrame()->x, 5);
    render(outer);
    EXPECT_EQ(pixel(35, 30), kite::test::kGreenPixel);
}

TEST_F(SettledArmatureTest, MovingAPausedArmatureMovesItsColliders) {
    Armature* armature = make("shape");
    ASSERT_NE(armature, nullptr);
    armature->getAnimation()->play("still");
    armature->getAnimation()->pause();
    ColliderDetector* detector = armature->getBone("edge")->getColliderDetector();
    ASSERT_NE(detector, nullptr);
    render(armature);
    step(armature, 2);
    // This is a reference to the detector's own list, so the check after the move reads the new
    // values without fetching them again.
    const auto& points = detector->getColliderBodyList().at(0)->getCalculatedVertexList();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[2], kite::Vec2(20, 20));
    // No bone changes here, just the position of the armature. The vertex must still go from x 20
    // to 30, so colliders cannot be skipped merely because the bones are settled.
    armature->setPosition(10, 0);
    render(armature);
    step(armature, 1);
    EXPECT_EQ(points[2], kite::Vec2(30, 20));
    EXPECT_EQ(pixel(30, 20), kite::test::kRedPixel);
}

TEST_F(SettledArmatureTest, BonesAddedToAPausedArmatureTakeTheirPlace) {
    Armature* armature = make("duo");
    ASSERT_NE(armature, nullptr);
    armature->getAnimation()->play("walk");
    armature->getAnimation()->gotoAndPause(5);
    step(armature, 2);
    // Through the armature, and straight under a bone as a script may.
    Bone* added = Bone::create("added");
    // The new bone has no offset of its own, so one step must give it the place of its parent, the
    // body at frame 5: (26, 24).
    armature->addBone(added, "body");
    step(armature, 1);
    EXPECT_FLOAT_EQ(added->getWorldInfo()->x, 26);
    EXPECT_FLOAT_EQ(added->getWorldInfo()->y, 24);
    Bone* child = keep(Bone::create("child"));
    // This bypasses addBone of the armature, so the armature is not told directly, and the next
    // step must still place the child. Without an offset it lands on the arm, at (26, 44).
    armature->getBone("arm")->addChildBone(child);
    step(armature, 1);
    EXPECT_FLOAT_EQ(child->getWorldInfo()->x, 26);
    EXPECT_FLOAT_EQ(child->getWorldInfo()->y, 44);
}

} // namespace
} // namespace kite::studio::test
