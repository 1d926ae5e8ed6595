/*
 * Plays a looping animation on three image widgets, loaded once from JSON and once from the binary
 * form, and compares their state with exact text at chosen steps. SetUp loads the layout, puts it
 * in the scene, looks up the animation by file key and name, and collects the widgets in a fixed
 * order that the tests index. The stepper then moves time on by a sixtieth of a second per step.
 * Because the text is exact, even a last-digit change in an ease, the step timing or the loop
 * restart makes a test fail.
 */
#include "EditorFixture.h"

#include "base/WeakRef.h"
#include "editor/ActionNode.h"
#include "editor/ActionObject.h"
#include "ui/UIHelper.h"
#include "ui/Widget.h"

#include <cstdio>
#include <string>
#include <vector>

namespace kite::test {
namespace {

using studio::ActionManagerEx;
using studio::ActionObject;

// Three widgets: one track of every kind with eases, a custom curve and kinds of different
// lengths; one move alone, with a frame repeated (a step of no length); two kinds of one length.
const char* kPoseLayout = R"({"version": "1.2.0.0", "widgetTree": {"classname": "Panel",
  "options": {"width": 480, "height": 320}, "children": [
    {"classname": "ImageView", "options": {"name": "all", "actiontag": 11}},
    {"classname": "ImageView", "options": {"name": "move", "actiontag": 12}},
    {"classname": "ImageView", "options": {"name": "pair", "actiontag": 13}}]},
  "animation": {"actionlist": [{"name": "pose", "loop": true, "unittime": 0.1, "actionnodelist": [
    {"ActionTag": 11, "actionframelist": [
      {"frameid": 0, "positionx": 0, "positiony": 0, "scalex": 1, "scaley": 1, "rotation": 350,
       "colorb": 255, "colorg": 255, "colorr": 255},
      {"frameid": 5, "opacity": 255},
      {"frameid": 10, "tweenType": 2, "positionx": 100, "positiony": 50, "scalex": 2, "scaley": 0.5,
       "rotation": 10},
      {"frameid": 20, "tweenType": -1, "tweenParameter": [0, 0.3, 0.6, 1], "positionx": 40,
       "positiony": 120, "colorb": 30, "colorg": 20, "colorr": 10},
      {"frameid": 25, "tweenType": 27, "opacity": 40},
      {"frameid": 30, "tweenType": 23, "positionx": 0, "positiony": 0}]},
    {"ActionTag": 12, "actionframelist": [
      {"frameid": 0, "positionx": 10, "positiony": 10},
      {"frameid": 4, "tweenType": 4, "positionx": 200, "positiony": 10},
      {"frameid": 4, "positionx": 200, "positiony": 300},
      {"frameid": 12, "tweenType": 16, "positionx": 20, "positiony": 30}]},
    {"ActionTag": 13, "actionframelist": [
      {"frameid": 0, "scalex": 1, "scaley": 1, "rotation": 0},
      {"frameid": 12, "tweenType": 8, "scalex": 3, "scaley": 2, "rotation": 90}]}]}]}})";

// Nine significant digits tell any two different floats apart, so equal text means equal values,
// not just close ones.
std::string pose(const Node* node) {
    char text[160];
    const Vec2& p = node->getPosition();
    const Color3B& c = node->getColor();
    std::snprintf(text, sizeof text, "%.9g %.9g %.9g %.9g %.9g %d %d %d %d", p.x, p.y, node->getScaleX(),
                  node->getScaleY(), node->getRotation(), c.r, c.g, c.b, node->getOpacity());
    return text;
}

class AnimationPoseTest : public EditorTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        root = load(GetParam(), "pose", kPoseLayout);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use root and
        // action without checking them again.
        ASSERT_NE(root, nullptr);
        scene->addChild(root);
        action =
            ActionManagerEx::getInstance()->getActionByName(GetParam() ? "pose.csb" : "pose.json", "pose");
        ASSERT_NE(action, nullptr);
        // The order matters twice: the tests take widgets[1] as "move", and poses() joins the
        // texts in this order.
        for (const char* name : {"all", "move", "pair"})
            widgets.push_back(ui::Helper::seekWidgetByName(root, name));
    }

    std::string poses() const {
        std::string text;
        for (const Node* widget : widgets) text += pose(widget) + " | ";
        return text;
    }

    ui::Widget* root = nullptr;
    ActionObject* action = nullptr;
    std::vector<ui::Widget*> widgets;
};

// The poses at chosen frames of a looping animation (three seconds long), played once, moved
// by hand between play and the first frame, then stopped and played again part way.
TEST_P(AnimationPoseTest, PosesAtChosenFramesStayAsTheyWere) {
    // Frames must rise from one sample to the next, since the loop steps by the difference: from
    // 61 to 90 it takes 29 steps.
    struct Sample {
        int frame;
        const char* poses;
    };
    // The first step after play takes no time, so frame 25 stands for 24 sixtieths, 0.4 of the
    // one-second first step of "all". The sine of 36 degrees, 0.5878, then gives x 58.78 and
    // rotation -10 + 20 * 0.5878 = 1.756. Three seconds are complete at frame 181, where the loop
    // is already back at the first pose. "move" ends at 20.18, not 20, because its exponential
    // ease stops at 0.999 of the 180 units from 200.
    const std::vector<Sample> samples = {
        {0, "0 0 1 1 -10 255 255 255 255 | 7 9 1 1 0 255 255 255 255 | 0 0 1 1 0 255 255 255 255 | "},
        {1, "0 0 1 1 -10 255 255 255 255 | 7 9 1 1 0 255 255 255 255 | 0 0 1 1 0 255 255 255 255 | "},
        {2, "2.61774707 1.30887353 1.02617753 0.986911237 -9.47645092 253 253 253 255 | 7.33508301 "
            "9.00173664 1 1 0 255 255 255 255 | 0 0 1.08218312 1.04109156 3.69824052 255 255 255 255 | "},
        {25, "58.7795448 29.3897724 1.5877955 0.706102252 1.75590897 210 212 214 255 | 200.004211 300.006317 "
             "1 1 0 255 255 255 255 | 0 0 2.4074254 1.7037127 63.3341446 255 255 255 255 | "},
        {61, "99.998909 50.0012703 2 0.5 10 141 146 150 147 | 168.35466 252.531998 1 1 0 255 255 255 255 | 0 "
             "0 2.99074364 1.99537182 89.5834579 255 255 255 255 | "},
        {90, "73.2207718 81.2424316 2 0.5 10 81 88 95 18 | 20.1799927 30.269989 1 1 0 255 255 255 255 | 0 0 "
             "3 2 90 255 255 255 255 | "},
        {121, "39.9886856 119.966057 2 0.5 10 10 20 30 40 | 20.1799927 30.269989 1 1 0 255 255 255 255 | 0 0 "
              "3 2 90 255 255 255 255 | "},
        {150, "-1.07357407 -3.22072601 2 0.5 10 10 20 30 40 | 20.1799927 30.269989 1 1 0 255 255 255 255 | 0 "
              "0 3 2 90 255 255 255 255 | "},
        {179, "0.00848770142 0.0254669189 2 0.5 10 10 20 30 40 | 20.1799927 30.269989 1 1 0 255 255 255 255 "
              "| 0 0 3 2 90 255 255 255 255 | "},
        {180, "-0.00765991211 -0.0229721069 2 0.5 10 10 20 30 40 | 20.1799927 30.269989 1 1 0 255 255 255 "
              "255 | 0 0 3 2 90 255 255 255 255 | "},
        {181, "0 0 1 1 -10 255 255 255 255 | 10 10 1 1 0 255 255 255 255 | 0 0 1 1 0 255 255 255 255 | "},
        {200, "45.3998871 22.6999435 1.4539988 0.773000598 -0.920022964 221 223 224 255 | 116.87925 10 1 1 0 "
              "255 255 255 255 | 0 0 2.15626693 1.57813346 52.0320129 255 255 255 255 | "},
        {400, "82.4137268 41.2068634 1.82413721 0.587931395 6.48274612 186 189 191 255 | 199.031036 "
              "298.546539 1 1 0 255 255 255 255 | 0 0 2.77027464 1.88513732 79.6623611 255 255 255 255 | "},
    };
    // Play itself puts "move" at (10, 10), so the hand move has to follow it. At frame 2 the move
    // is 1/24 through and its ease squares that: x is 7 + 193 / 576 = 7.335. After the restart it
    // begins at 10 again, so at frame 200, 18/24 through, x is about 10 + 190 * 0.5625 = 116.88.
    action->play();
    // Moved after play: the first step of the move starts from here.
    widgets[1]->setPosition(Vec2(7, 9));
    int frame = 0;
    for (const Sample& sample : samples) {
        stepper.steps(sample.frame - frame);
        frame = sample.frame;
        EXPECT_EQ(poses(), sample.poses) << "frame " << sample.frame;
    }
    // Playing after a stop must begin at the first frame, not go on from the stopped pose. 50
    // steps give 49 sixtieths, and the sine of 73.5 degrees puts "all" at x 95.88.
    action->stop();
    stepper.steps(5);
    const std::string stopped = poses();
    action->play();
    stepper.steps(50);
    EXPECT_EQ(poses(),
              "95.8827133 47.9413567 1.95882714 0.520586431 9.17654228 163 167 170 230 | 193.680206 "
              "290.520325 1 1 0 255 255 255 255 | 0 0 2.93481302 1.96740651 87.0665894 255 255 255 255 | ")
        << "played again";
    EXPECT_NE(poses(), stopped);
}

// The track dies first; the action it started runs on its widget to the end.
TEST_P(AnimationPoseTest, ATrackRemovedWhilePlayingRunsOnToItsEnd) {
    action->play();
    // 29 sixtieths, 0.48 seconds, have passed, so the track is beyond its repeated frame at 0.4
    // seconds and inside its last step when it is removed.
    stepper.steps(30);
    studio::ActionNode* track = action->getActionNodes()[1];
    ASSERT_EQ(track->getTargetNode(), widgets[1]);
    // Taken before the removal, because the raw pointer dangles once the action drops the last
    // reference to the track.
    WeakRef<studio::ActionNode> weak(track);
    action->removeActionNode(track);
    ASSERT_EQ(weak.get(), nullptr);
    stepper.steps(70);
    EXPECT_EQ(pose(widgets[1]), "20.1799927 30.269989 1 1 0 255 255 255 255");
    // The loop starts again without it.
    stepper.steps(100);
    // Step 200 lies past the restart at 181; with the track still in place x would be about 116.88
    // here, as in the samples above.
    EXPECT_EQ(pose(widgets[1]), "20.1799927 30.269989 1 1 0 255 255 255 255");
    EXPECT_EQ(widgets[1]->getNumberOfRunningActions(), 0);
}

// Bool() supplies false and true, and the names follow the meaning of the flag passed to load():
// true is binary.
INSTANTIATE_TEST_SUITE_P(JsonAndBinary, AnimationPoseTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Binary" : "Json"; });

} // namespace
} // namespace kite::test
