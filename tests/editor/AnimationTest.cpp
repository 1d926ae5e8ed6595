/*
 * Checks how the animation part of a layout becomes tracks, frames and actions, and what playing,
 * jumping, stopping and replacing do to the widgets. The layout tests build a document with
 * animatedLayout(), load it, and reach the animation through ActionManagerEx by file key and name,
 * then run it under the stepper or jump it to a time. Two further tests build a track and frames
 * directly, with no layout. The manager is shared, so the layout tests use file keys that differ
 * from one another.
 */
#include "EditorFixture.h"

#include "actions/ActionEase.h"
#include "actions/CallFunc.h"
#include "actions/Eases.h"
#include "actions/MoveActions.h"
#include "editor/ActionFrame.h"
#include "editor/ActionNode.h"
#include "editor/ActionObject.h"
#include "ui/UIHelper.h"
#include "ui/Widget.h"

#include <climits>

namespace kite::test {
namespace {

using studio::ActionManagerEx;
using studio::ActionObject;

// Splices the argument in as the value of "animation", so it must be a complete JSON object.
// Tracks find their widgets by number: "ActionTag" 11 drives "mover" and 12 would drive "other".
std::string animatedLayout(const std::string& animation) {
    return R"({"version": "1.2.0.0", "widgetTree": {"classname": "Panel", "options": {"width": 480, "height": 320},
      "children": [{"classname": "ImageView", "options": {"name": "mover", "actiontag": 11}},
                   {"classname": "ImageView", "options": {"name": "other", "actiontag": 12}}]},
      "animation": )" +
           animation + "}";
}

// Ten frames at a unit time of 0.1 make a move of one second.
const char* kMove = R"({"actionlist": [{"name": "go", "unittime": 0.1, "actionnodelist": [
    {"ActionTag": 11, "actionframelist": [
       {"frameid": 0, "positionx": 0, "positiony": 0},
       {"frameid": 10, "positionx": 100, "positiony": 50}]}]}]})";

// The parameter picks the form a layout is loaded from: true for binary, with keys ending in
// ".csb", and false for JSON.
class AnimationFormsTest : public EditorTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AnimationFormsTest, AMoveOverTenFramesLastsOneSecond) {
    ui::Widget* root = load(GetParam(), "ui/moving", animatedLayout(kMove));
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    ui::Widget* mover = ui::Helper::seekWidgetByName(root, "mover");
    // Put well off the path, so that the jump to the first frame on play can be seen.
    mover->setPosition(Vec2(300, 300));
    // Filed under the name after the last "/".
    EXPECT_EQ(ActionManagerEx::getInstance()->getActionByName((folder + "ui/moving.json").c_str(), "go"),
              nullptr);
    std::string key = GetParam() ? "moving.csb" : "moving.json";
    ActionObject* action = ActionManagerEx::getInstance()->getActionByName(key.c_str(), "go");
    ASSERT_NE(action, nullptr);
    EXPECT_FLOAT_EQ(action->getTotalTime(), 1.0f);
    int done = 0;
    action->play(CallFunc::create([&] { ++done; }));
    // Play first jumps to time 0.
    EXPECT_EQ(mover->getPosition(), Vec2(0, 0));
    // The first step takes no time, so 30 steps amount to 29 sixtieths and x is near 48.3, which
    // the tolerance of 2 allows for.
    stepper.steps(30, 1.0f / 60.0f);
    EXPECT_NEAR(mover->getPosition().x, 50.0f, 2.0f);
    EXPECT_NEAR(mover->getPosition().y, 25.0f, 1.0f);
    EXPECT_EQ(done, 0);
    // 70 steps in all go past the one-second end. The animation does not loop, so the callback
    // fires once and the widget rests exactly on the last frame.
    stepper.steps(40, 1.0f / 60.0f);
    EXPECT_EQ(mover->getPosition(), Vec2(100, 50));
    EXPECT_EQ(done, 1);
}

TEST_P(AnimationFormsTest, FormsDifferInTheirDefaults) {
    const char* animation = R"({"actionlist": [{"name": "tint", "actionnodelist": [
        {"ActionTag": 11, "actionframelist": [{"frameid": 0, "colorr": 10}, {"frameid": 4, "colorr": 300, "opacity": 300}]}]}]})";
    ui::Widget* root = load(GetParam(), "tint", animatedLayout(animation));
    ASSERT_NE(root, nullptr);
    ActionObject* action =
        ActionManagerEx::getInstance()->getActionByName(GetParam() ? "tint.csb" : "tint.json", "tint");
    ASSERT_NE(action, nullptr);
    // Without "unittime": 0 in JSON, 0.1 in binary.
    EXPECT_FLOAT_EQ(action->getUnitTime(), GetParam() ? 0.1f : 0.0f);
    ui::Widget* mover = ui::Helper::seekWidgetByName(root, "mover");
    action->updateToFrameByTime(0.0f);
    // "colorr" alone: (r, 255, 255) in binary, (r, 0, 0) in JSON.
    EXPECT_EQ(mover->getColor(), GetParam() ? Color3B(10, 255, 255) : Color3B(10, 0, 0));
    // The call only has to return: 100 seconds lies far past frame 4 in binary, and in JSON the
    // unit time is 0.
    action->updateToFrameByTime(100.0f);
    const auto& fades = action->getActionNodes()[0]->getFrames(studio::ActionFrameType::Fade);
    ASSERT_EQ(fades.size(), 1u);
    // 300 does not fit in a byte, and 300 - 256 = 44. The mask lets the check hold whether the
    // frame keeps the full 300 or just its low byte.
    EXPECT_EQ(static_cast<studio::ActionFadeFrame*>(fades[0])->getOpacity() & 0xff, 44);
}

INSTANTIATE_TEST_SUITE_P(JsonAndBinary, AnimationFormsTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Binary" : "Json"; });

TEST_F(EditorTest, JumpingBetweenFramesPutsTheWidgetPartWay) {
    const char* animation = R"({"actionlist": [{"name": "jump", "unittime": 0.1, "actionnodelist": [
        {"ActionTag": 11, "actionframelist": [{"frameid": 10, "positionx": 0, "positiony": 0, "rotation": 350},
                                              {"frameid": 20, "positionx": 100, "positiony": 0, "rotation": 10}]}]}]})";
    ui::Widget* root = loadJson("jump.json", animatedLayout(animation));
    ASSERT_NE(root, nullptr);
    ActionObject* action = ActionManagerEx::getInstance()->getActionByName("jump.json", "jump");
    ASSERT_NE(action, nullptr);
    ui::Widget* mover = ui::Helper::seekWidgetByName(root, "mover");
    // 1.5 seconds at 0.1 per frame is frame 15, halfway between the two. The jump sets the widget
    // at once, without play or a step. Playing the same two angles, as AnimationPoseTest does,
    // turns from -10 to 10 instead.
    action->updateToFrameByTime(1.5f);
    EXPECT_NEAR(mover->getPosition().x, 50.0f, 0.01f);
    // Frame 10 (350, reached as -10) then half of a relative turn of -340 degrees.
    EXPECT_NEAR(mover->getRotation(), -180.0f, 0.01f);
}

TEST_F(EditorTest, TracksHoldTheirWidgetsWeakly) {
    ui::Widget* root = loadJson("weak.json", animatedLayout(kMove));
    ASSERT_NE(root, nullptr);
    // Keeps the tree alive through its removal from the scene, until release() below lets it go
    // part way through the move.
    root->retain();
    scene->addChild(root);
    ActionObject* action = ActionManagerEx::getInstance()->getActionByName("weak.json", "go");
    ASSERT_NE(action, nullptr);
    int done = 0;
    action->play(CallFunc::create([&] { ++done; }));
    stepper.steps(5);
    root->removeFromParent();
    root->release();
    stepper.step();
    // The widget is gone: the track is done and nothing reaches freed memory.
    EXPECT_EQ(action->getActionNodes()[0]->getTargetNode(), nullptr);
    stepper.steps(3);
    // The callback still comes, although just a few steps of the one-second move were played.
    EXPECT_EQ(done, 1);
    // Play, jump and stop must also cope with a track whose widget is gone; there is nothing to
    // check but that they return.
    action->play();
    action->updateToFrameByTime(0.5f);
    action->stop();
}

TEST_F(EditorTest, ReadingAFileKeyAgainStopsAndReplacesItsAnimations) {
    ui::Widget* first = loadJson("again.json", animatedLayout(kMove));
    ASSERT_NE(first, nullptr);
    scene->addChild(first);
    ActionObject* old = ActionManagerEx::getInstance()->getActionByName("again.json", "go");
    ASSERT_NE(old, nullptr);
    // Without this reference the old object could be freed on replacement, and the new one might
    // then get the same address and break the comparison below.
    old->retain();
    old->play();
    // The folder is not part of the key, so this read files under "again.json" too and replaces
    // the first animation.
    ui::Widget* second = loadJson("sub/again.json", animatedLayout(kMove));
    ASSERT_NE(second, nullptr);
    ActionObject* replacement = ActionManagerEx::getInstance()->getActionByName("again.json", "go");
    EXPECT_NE(replacement, old);
    ui::Widget* mover = ui::Helper::seekWidgetByName(first, "mover");
    Vec2 before = mover->getPosition();
    // Were the old move still running, ten steps would bring x to about 15.
    stepper.steps(10);
    EXPECT_EQ(mover->getPosition(), before);
    old->release();
    // A failed read keeps what was filed.
    EXPECT_EQ(loadJson("again.json", "{"), nullptr);
    EXPECT_EQ(ActionManagerEx::getInstance()->getActionByName("again.json", "go"), replacement);
}

TEST_F(EditorTest, EmptyAnimationsEndAtOnce) {
    const char* animation = R"({"actionlist": [{"name": "empty", "loop": true}, {"name": "once"}]})";
    ASSERT_NE(loadJson("empty.json", animatedLayout(animation)), nullptr);
    int looped = 0;
    int once = 0;
    ActionManagerEx::getInstance()->playActionByName("empty.json", "empty",
                                                     CallFunc::create([&] { ++looped; }));
    ActionManagerEx::getInstance()->playActionByName("empty.json", "once", CallFunc::create([&] { ++once; }));
    stepper.steps(3);
    EXPECT_EQ(once, 1);
    // A looping empty animation ends and restarts on every frame.
    int before = looped;
    EXPECT_GE(before, 1);
    // The count so far serves as a base, because what is fixed is the rate of one end per step,
    // not the number of ends after the first three steps.
    stepper.steps(3);
    EXPECT_EQ(looped, before + 3);
    EXPECT_EQ(once, 1);
    // An unknown animation name and an unknown file key both give null.
    EXPECT_EQ(ActionManagerEx::getInstance()->playActionByName("empty.json", "missing"), nullptr);
    EXPECT_EQ(ActionManagerEx::getInstance()->playActionByName("nofile.json", "once"), nullptr);
}

TEST(AnimationTrack, StartAndEndIndices) {
    auto* node = new studio::ActionNode();
    EXPECT_EQ(node->getStartFrameIndex(), 0);
    EXPECT_EQ(node->getEndFrameIndex(), 0);
    // The later frame is added first and the two are of different kinds, so the right range cannot
    // come from the order of adding or from one kind alone.
    auto* late = new studio::ActionMoveFrame();
    late->setFrameIndex(120000);
    auto* later = new studio::ActionScaleFrame();
    later->setFrameIndex(100000);
    node->addFrame(late);
    node->addFrame(later);
    // The node holds references of its own by now; these calls give back the ones that came with
    // new.
    late->release();
    later->release();
    EXPECT_EQ(node->getStartFrameIndex(), 100000);
    EXPECT_EQ(node->getEndFrameIndex(), 120000);
    node->release();
}

// Each check is a lambda without captures, stored as a function pointer, and is false when
// dynamic_cast finds another class. Types 31 and -2 have no ease and give the plain MoveTo, as
// type 0 does.
TEST(AnimationFrames, TweenTypesPickTheirEases) {
    struct Case {
        int type;
        bool (*is)(ActionInterval*);
    } cases[] = {
        {0, [](ActionInterval* a) { return dynamic_cast<MoveTo*>(a) != nullptr; }},
        {1, [](ActionInterval* a) { return dynamic_cast<EaseSineIn*>(a) != nullptr; }},
        {6, [](ActionInterval* a) { return dynamic_cast<EaseQuadraticActionInOut*>(a) != nullptr; }},
        {9, [](ActionInterval* a) { return dynamic_cast<EaseCubicActionInOut*>(a) != nullptr; }},
        {16, [](ActionInterval* a) { return dynamic_cast<EaseExponentialIn*>(a) != nullptr; }},
        {23, [](ActionInterval* a) { return dynamic_cast<EaseElasticOut*>(a) != nullptr; }},
        {27, [](ActionInterval* a) { return dynamic_cast<EaseBackInOut*>(a) != nullptr; }},
        {30, [](ActionInterval* a) { return dynamic_cast<EaseBounceInOut*>(a) != nullptr; }},
        {31, [](ActionInterval* a) { return dynamic_cast<MoveTo*>(a) != nullptr; }},
        {-2, [](ActionInterval* a) { return dynamic_cast<MoveTo*>(a) != nullptr; }},
        {-1, [](ActionInterval* a) { return dynamic_cast<MoveTo*>(a) != nullptr; }},
    };
    for (const Case& c : cases) {
        auto* frame = new studio::ActionMoveFrame();
        frame->setTweenType(c.type);
        // A custom curve with three parameters stays linear.
        frame->setTweenParameters({0.1f, 0.2f, 0.3f});
        EXPECT_TRUE(c.is(frame->getAction(1.0f))) << c.type;
        frame->release();
    }
    // With four parameters type -1 gives a bezier ease; with three, in the table above, it came
    // out as a plain MoveTo.
    auto* bezier = new studio::ActionMoveFrame();
    bezier->setTweenType(-1);
    bezier->setTweenParameters({0, 0.3f, 0.6f, 1});
    EXPECT_NE(dynamic_cast<EaseBezierAction*>(bezier->getAction(1.0f)), nullptr);
    bezier->release();
}

} // namespace
} // namespace kite::test
