#include "ArmatureFixture.h"

#include "armature/Bone.h"
#include "armature/DisplayManager.h"
#include "armature/Tween.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kite::studio::test {
namespace {

// One bone "b" (red); movements "go" (frames 0, 3, 6 with events a, b, c and a last one at 10,
// looping), "once" (frames 0 and 4, played once) and "still" (one frame).
std::string eventsJson() {
    return R"({"armature_data": [{"name": "ev", "version": 0.3, "bone_data": [
    {"name": "b", "x": 10, "y": 20, "display_data": [{"displayType": 0, "name": "red.png"},
                                                     {"displayType": 0, "name": "green.png"}]}]}],
  "animation_data": [{"name": "ev", "mov_data": [
    {"name": "go", "dr": 11, "to": 0, "drTW": 10, "lp": true, "mov_bone_data": [{"name": "b", "frame_data": [
      {"fi": 0, "evt": "a"}, {"fi": 3, "evt": "b", "dI": 1}, {"fi": 6, "evt": "c", "dI": 1}, {"fi": 10, "x": 10}]}]},
    {"name": "once", "dr": 5, "to": 0, "drTW": 4, "lp": false, "mov_bone_data": [{"name": "b", "frame_data": [
      {"fi": 0}, {"fi": 4, "x": 8}]}]},
    {"name": "still", "dr": 1, "to": 0, "lp": false, "mov_bone_data": [{"name": "b", "frame_data": [
      {"fi": 0, "y": 5}]}]}]}]})";
}

struct Heard {
    std::vector<std::string> frames;
    std::vector<std::string> movements;
};

class AnimationTest : public ArmatureTest {
protected:
    Armature* make() {
        loadSheet();
        cache()->addArmatureFileInfo(write("ev.json", eventsJson()));
        Armature* armature = keep(Armature::create("ev"));
        EXPECT_NE(armature, nullptr);
        return armature;
    }

    static void listen(Armature* armature, Heard& heard) {
        armature->getAnimation()->setFrameEventCallFunc(
            [&heard](Bone*, const std::string& name, int origin, int current) {
                heard.frames.push_back(name + "@" + std::to_string(origin) + "/" + std::to_string(current));
            });
        armature->getAnimation()->setMovementEventCallFunc(
            [&heard](Armature*, MovementEventType type, const std::string& id) {
                heard.movements.push_back(std::to_string(type) + ":" + id);
            });
    }

    static void steps(Armature* armature, int count, float dt = 1.0f / 60) {
        for (int i = 0; i < count; ++i) armature->update(dt);
    }
};

TEST_F(AnimationTest, FrameAndMovementEventsArriveInOrderAfterTheStep) {
    Armature* armature = make();
    ASSERT_NE(armature, nullptr);
    Heard heard;
    listen(armature, heard);
    armature->getAnimation()->play("go");
    steps(armature, 1);
    EXPECT_EQ(heard.movements, (std::vector<std::string>{"0:go"}));
    EXPECT_EQ(heard.frames, (std::vector<std::string>{"a@0/0"}));
    // One large step passes b and c at once (7.9999995 frames in float: 7 as the current one).
    armature->update(7.0f / 60);
    EXPECT_EQ(heard.frames, (std::vector<std::string>{"a@0/0", "b@3/7", "c@6/7"}));
    EXPECT_EQ(armature->getBone("b")->getDisplayManager()->getCurrentDisplayIndex(), 1);
    // Across the end of the pass: loop complete, then a again.
    steps(armature, 4);
    EXPECT_EQ(heard.movements, (std::vector<std::string>{"0:go", "2:go"}));
    EXPECT_EQ(heard.frames.back(), "a@0/1");
}

TEST_F(AnimationTest, NoListenerNoEventsAndNoneFromInsideAFrameListener) {
    Armature* armature = make();
    ASSERT_NE(armature, nullptr);
    armature->getAnimation()->play("go");
    steps(armature, 12); // nothing queued, nothing kept
    int calls = 0;
    ArmatureAnimation* animation = armature->getAnimation();
    animation->setFrameEventCallFunc([&](Bone*, const std::string&, int, int) {
        ++calls;
        EXPECT_TRUE(animation->isIgnoreFrameEvent());
        animation->gotoAndPlay(7); // jumps without events of its own
    });
    animation->gotoAndPlay(0);
    steps(armature, 3); // reaches b
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(animation->isIgnoreFrameEvent());
}

TEST_F(AnimationTest, AListenerMayRebuildOrDropTheArmature) {
    loadSheet();
    cache()->addArmatureFileInfo(write("ev.json", eventsJson()));
    Armature* armature = Armature::create("ev");
    ASSERT_NE(armature, nullptr);
    armature->retain();
    armature->getAnimation()->setMovementEventCallFunc(
        [armature](Armature*, MovementEventType, const std::string&) {
            armature->init("ev"); // a new animation; the old one finishes its step
            armature->release();  // the last owner lets go: kept to the end of the frame
        });
    armature->getAnimation()->play("go");
    armature->update(1.0f / 60);
    drainPool();
}

TEST_F(AnimationTest, ListsOneFrameMovementsAndBadNames) {
    Armature* armature = make();
    ASSERT_NE(armature, nullptr);
    Heard heard;
    listen(armature, heard);
    ArmatureAnimation* animation = armature->getAnimation();
    animation->playWithNames({"once", "still"}, -1, false);
    EXPECT_EQ(animation->getCurrentMovementID(), "once");
    steps(armature, 4);
    EXPECT_EQ(animation->getCurrentMovementID(), "still");
    EXPECT_EQ(heard.movements.front(), "0:once");
    EXPECT_NE(std::find(heard.movements.begin(), heard.movements.end(), "1:once"), heard.movements.end());

    // An empty looping list plays nothing and leaves the movement as it was.
    animation->play("go");
    animation->playWithNames({}, -1, true);
    EXPECT_EQ(animation->getCurrentMovementID(), "go");

    // Unknown names and indexes leave it too.
    animation->play("nope");
    animation->playWithIndex(17);
    animation->playWithIndexes({-1, 9}, -1, true);
    EXPECT_EQ(animation->getCurrentMovementID(), "go");

    // A one-frame movement: a jump to its only frame stays finite.
    animation->play("still");
    animation->gotoAndPlay(0);
    EXPECT_EQ(animation->getCurrentPercent(), 0);
    EXPECT_EQ(armature->getBone("b")->getTween()->getCurrentPercent(), 0);
    EXPECT_FLOAT_EQ(armature->getBone("b")->getWorldInfo()->y, 25);
}

TEST_F(AnimationTest, SpeedScaleAndTheRestPoseOfNewerData) {
    Armature* armature = make();
    ASSERT_NE(armature, nullptr);
    ArmatureAnimation* animation = armature->getAnimation();
    animation->play("go");
    animation->setSpeedScale(2);
    Bone* bone = armature->getBone("b");
    steps(armature, 5); // 10 frames at twice the speed: the last key frame
    EXPECT_FLOAT_EQ(bone->getWorldInfo()->x, 20);
    EXPECT_FLOAT_EQ(bone->getWorldInfo()->y, 20);
    // The rest pose joins the world info, not the tween frame: recomposing does not drift.
    EXPECT_FLOAT_EQ(bone->getTweenFrame()->x, 10);
    animation->pause();
    bone->setTransformDirty(true);
    armature->update(0);
    bone->setTransformDirty(true);
    armature->update(0);
    EXPECT_FLOAT_EQ(bone->getWorldInfo()->x, 20);
}

} // namespace
} // namespace kite::studio::test
