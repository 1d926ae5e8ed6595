/*
 * Plays short movements of a single bone and compares the result with numbers worked out by hand,
 * for plain, eased, frozen and held spans, the end of a movement and blending in. Cases within a
 * test share one armature, so a movement starts from the pose the previous one left, which the
 * blend test relies on.
 */
#include "ArmatureFixture.h"

#include "armature/Bone.h"
#include "armature/Tween.h"

#include <cmath>

namespace kite::studio::test {
namespace {

// One bone "t" (rest x 0) and a movement per case; each pass is 10 frames (frame 5 half way).
std::string tweensJson() {
    return R"({"armature_data": [{"name": "tw", "version": 0.3, "bone_data": [
    {"name": "t", "display_data": [{"displayType": 0, "name": "red.png"}]}]}],
  "animation_data": [{"name": "tw", "mov_data": [
    {"name": "linear", "dr": 11, "drTW": 10, "lp": false, "mov_bone_data": [{"name": "t", "frame_data": [
      {"fi": 0, "x": 0, "y": 2, "kX": 0.5, "cX": 2}, {"fi": 10, "x": 10, "y": 4, "kX": 1.5, "cX": 4}]}]},
    {"name": "frozen", "dr": 11, "drTW": 10, "lp": false, "mov_bone_data": [{"name": "t", "frame_data": [
      {"fi": 0, "x": 0, "twE": 10000}, {"fi": 10, "x": 10}]}]},
    {"name": "custom", "dr": 11, "drTW": 10, "lp": false, "mov_bone_data": [{"name": "t", "frame_data": [
      {"fi": 0, "x": 0, "twE": -1, "twEP": [0.5, 1]}, {"fi": 10, "x": 10}]}]},
    {"name": "eased", "dr": 11, "drTW": 10, "lp": false, "mov_bone_data": [{"name": "t", "frame_data": [
      {"fi": 0, "x": 0, "twE": 4}, {"fi": 10, "x": 10}]}]},
    {"name": "held", "dr": 11, "drTW": 10, "lp": false, "mov_bone_data": [{"name": "t", "frame_data": [
      {"fi": 0, "x": 4, "tweenFrame": false}, {"fi": 10, "x": 10}]}]},
    {"name": "hidden", "dr": 11, "drTW": 10, "lp": false, "mov_bone_data": [{"name": "t", "frame_data": [
      {"fi": 0, "x": 3}, {"fi": 10, "x": 10, "dI": -1}]}]},
    {"name": "reach", "dr": 11, "drTW": 10, "lp": false, "mov_bone_data": [{"name": "t", "frame_data": [
      {"fi": 0, "x": 0}, {"fi": 8, "x": 8}]}]},
    {"name": "blend", "dr": 11, "to": 10, "drTW": 10, "lp": false, "mov_bone_data": [{"name": "t", "frame_data": [
      {"fi": 0, "x": 10}, {"fi": 10, "x": 10}]}]}]}]})";
}

class TweenTest : public ArmatureTest {
protected:
    void SetUp() override {
        ArmatureTest::SetUp();
        loadSheet();
        cache()->addArmatureFileInfo(write("tw.json", tweensJson()));
        armature = keep(Armature::create("tw"));
        // A fatal failure in SetUp keeps the test body from running, so the tests use the armature
        // without checking it.
        ASSERT_NE(armature, nullptr);
    }

    // x of the bone after playing the movement and stepping frames.
    float xAfter(const std::string& movement, int frames) {
        // Playing already poses the bone, so 0 frames gives the start pose of the movement.
        armature->getAnimation()->play(movement);
        for (int i = 0; i < frames; ++i) armature->update(1.0f / 60);
        return armature->getBone("t")->getWorldInfo()->x;
    }

    Armature* armature = nullptr;
};

TEST_F(TweenTest, SpansInterpolateEaseFreezeAndHold) {
    const struct Case {
        const char* movement;
        int frames;
        float x;
    } cases[] = {
        {"linear", 5, 5}, {"frozen", 5, 0}, {"frozen", 10, 10},
        {"custom", 5, 5}, // too few control points: linear
        {"held", 5, 4},   {"hidden", 5, 3}, {"linear", 10, 10},
    };
    // "frozen" stays at 0 through its span and jumps to 10 on the key frame. "held" keeps 4
    // because its first frame turns tweening off, and "hidden" keeps 3 because the next frame has
    // display index -1.
    for (const Case& c : cases)
        EXPECT_NEAR(xAfter(c.movement, c.frames), c.x, 1e-4) << c.movement << " " << c.frames;
    // Quadratic in: a quarter of the way at half the span.
    EXPECT_NEAR(xAfter("eased", 5), 2.5f, 1e-4);

    xAfter("linear", 5);
    const BaseData* world = armature->getBone("t")->getWorldInfo();
    // Half way between the key frames each value is the mean of the two: y of 2 and 4, skew of 0.5
    // and 1.5, scale of 2 and 4.
    EXPECT_FLOAT_EQ(world->y, 3);
    EXPECT_FLOAT_EQ(world->skewX, 1.0f);
    EXPECT_FLOAT_EQ(world->scaleX, 3);
}

TEST_F(TweenTest, TheStepReachingTheLastKeyFrameShowsItsPose) {
    // One step from frame 0 past the last key frame (8) to about 9: no overshoot.
    armature->getAnimation()->play("reach");
    // Nine frames pass in one update. Carrying the line from 0 to 8 on to frame 9 would give x 9,
    // so the tween has to stop at the key frame.
    armature->update(9.0f / 60);
    EXPECT_FLOAT_EQ(armature->getBone("t")->getWorldInfo()->x, 8);
    armature->update(1.0f / 60);
    EXPECT_FLOAT_EQ(armature->getBone("t")->getWorldInfo()->x, 8);
}

TEST_F(TweenTest, BlendInFollowsAQuarterSine) {
    xAfter("linear", 0); // from x 0
    // Five of the ten blend frames are half way, and the sine of 45 degrees gives about 7.07,
    // where a linear blend would give 5.
    const float x = xAfter("blend", 5);
    EXPECT_NEAR(x, 10 * std::sin(0.5 * 1.5707963267948966), 1e-3);
    EXPECT_NEAR(xAfter("blend", 0), 10, 1e-4); // the same movement again: no blend
}

} // namespace
} // namespace kite::studio::test
