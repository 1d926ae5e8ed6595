/*
 * Pins down what one Director tick does: the order of updates, visits and events, the time step,
 * and the conditions under which a tick draws nothing. Scheduler callbacks, event listeners, probe
 * nodes and actions append names to one shared list of calls, and the tests compare that list
 * after moving a fake clock and ticking once. Ticks that draw nothing still clear the autorelease
 * pool while the animation runs, so object deaths are counted as well. Changing the interval,
 * pausing, resuming or starting the animation each cost a tick that draws nothing.
 */
#include "base/EventCustom.h"
#include "base/Scheduler.h"
#include "core/Action.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "support/CallRecorder.h"
#include "support/CountedRef.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace kite {
namespace {

using test::Calls;
using test::FrameStepper;
using test::ProbeNode;
using test::ProbeScene;

const char* const kFrameEvents[] = {Director::EVENT_AFTER_UPDATE, Director::EVENT_AFTER_VISIT,
                                    Director::EVENT_AFTER_DRAW};

// Records the frame events and a per-frame update ("update", with its time step) into calls.
void listenToFrame(Director* director, Calls* calls, std::vector<float>* steps, void** userData) {
    // The lambdas keep the raw pointers they are given, so the lists and the user data slot have
    // to outlive the Director's listeners.
    for (const char* name : kFrameEvents)
        director->getEventDispatcher()->addCustomEventListener(name, [calls, userData](EventCustom* event) {
            calls->push_back(event->getEventName());
            *userData = event->getUserData();
        });
    // The address of steps serves as the target that identifies this callback; its priority is 0
    // and it starts unpaused.
    director->getScheduler()->schedulePerFrame(
        [calls, steps](float dt) {
            calls->push_back("update");
            steps->push_back(dt);
        },
        steps, 0, false);
}

// Scene "A" runs, one frame has been drawn; the frame's calls are recorded.
class DirectorFrameTest : public ::testing::Test {
public:
    // After this step the clock is running, so the first frame() of a test draws at once instead
    // of being spent on starting the clock.
    void SetUp() override {
        listenToFrame(director, &calls, &steps, &userData);
        sceneA = ProbeScene::create("A", &calls);
        stepper.runWithScene(sceneA);
        stepper.step();
    }

    // The calls of one tick after the clock moved by dt.
    Calls frame(float dt = FrameStepper::kFrame) {
        // Both lists are emptied before the tick, so what remains comes from that tick alone.
        calls.clear();
        steps.clear();
        stepper.step(dt);
        return calls;
    }
    // Autoreleases one object, runs one tick and returns how many autoreleased objects died.
    size_t poolObjectsFreedByTick(float dt = FrameStepper::kFrame) {
        (new test::CountedRef(&deaths))->autorelease();
        // Read after the autorelease, so the difference counts deaths during the tick. It includes
        // objects left in the pool by earlier calls, not just the one added here.
        const size_t before = deaths.size();
        frame(dt);
        return deaths.size() - before;
    }

    std::vector<int> deaths; // outlives the stepper, which clears the pool
    // Declared before the stepper as well: nodes append their deletion to this list while the
    // Director is being torn down.
    Calls calls;
    std::vector<float> steps;
    void* userData = nullptr;
    FrameStepper stepper;
    Director* director = stepper.director();
    ProbeScene* sceneA = nullptr;
};

const Calls kDrawnFrame{"update", "director_after_update", "A.visit", "director_after_visit",
                        "director_after_draw"};

TEST_F(DirectorFrameTest, FrameEventsComeInOrderAndCarryTheDirector) {
    EXPECT_EQ(frame(), kDrawnFrame);
    EXPECT_EQ(userData, director);
}

TEST_F(DirectorFrameTest, TimeStepIsTheClockDifference) {
    const unsigned framesBefore = director->getTotalFrames();
    frame(0.25f);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.25f);
    // One value in the list means the scheduler ticked once, with the same step the Director
    // reports.
    EXPECT_EQ(steps, std::vector<float>{director->getDeltaTime()});
    EXPECT_EQ(director->getTotalFrames(), framesBefore + 1);
}

// The tick without a readable clock leaves the time of the last update alone, so the next one
// covers both moves: 0.25 + 0.25 = 0.5. Had the failed tick reset that time, the step would be
// 0.25.
TEST_F(DirectorFrameTest, UnreadableClockKeepsTheLastUpdate) {
    stepper.setClockReadable(false);
    EXPECT_TRUE(frame(0.25f).empty());
    stepper.setClockReadable(true);
    frame(0.25f);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.5f);
}

// The optional before callback brings the Director into the state under test; dt is how far the
// clock then moves for the tick being checked.
struct SkipCase {
    const char* name;
    std::function<void(FrameStepper&, Director*)> before;
    float dt;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const SkipCase& c, std::ostream* os) {
    *os << c.name;
}

class DirectorSkippedFrameTest : public DirectorFrameTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(DirectorSkippedFrameTest, DrawsNothingButClearsThePool) {
    const SkipCase& c = GetParam();
    if (c.before) c.before(stepper, director);
    // Read after the before callback, since that may draw frames of its own, as the Resume case
    // does.
    const unsigned framesBefore = director->getTotalFrames();

    EXPECT_EQ(poolObjectsFreedByTick(c.dt), 1u);
    EXPECT_TRUE(calls.empty()) << ::testing::PrintToString(calls);
    EXPECT_EQ(director->getDeltaTime(), 0.0f);
    EXPECT_EQ(director->getTotalFrames(), framesBefore);
    // A pending request for a zero step is used up by the skipped tick, so the next tick can draw.
    EXPECT_FALSE(director->isNextDeltaTimeZero());
}

// A tick is skipped when its step comes out as zero. ClockStepsBack moves the clock by -1.0 and
// then by 0.25, which leaves it 0.75 s before the last update; that negative difference has to
// count as zero. Pause and Resume land here because both change the animation interval.
const SkipCase kSkipCases[] = {
    {"FirstTickAfterStart", [](FrameStepper&, Director* d) { d->startAnimation(); }, FrameStepper::kFrame},
    {"NoTimePassed", nullptr, 0.0f},
    {"ClockStepsBack", [](FrameStepper& s, Director*) { s.advanceClock(-1.0); }, 0.25f},
    {"UnreadableClock", [](FrameStepper& s, Director*) { s.setClockReadable(false); }, FrameStepper::kFrame},
    {"NextDeltaTimeZero", [](FrameStepper&, Director* d) { d->setNextDeltaTimeZero(true); },
     FrameStepper::kFrame},
    {"IntervalChangedWhileRunning", [](FrameStepper&, Director* d) { d->setAnimationInterval(1.0 / 30); },
     FrameStepper::kFrame},
    {"Pause", [](FrameStepper&, Director* d) { d->pause(); }, FrameStepper::kFrame},
    {"Resume",
     [](FrameStepper& s, Director* d) {
         // The first of the two steps is spent on the interval change and the second draws while
         // paused, so the skipped tick that follows is due to resume() and not to the pause.
         d->pause();
         s.steps(2);
         d->resume();
     },
     FrameStepper::kFrame},
};

INSTANTIATE_TEST_SUITE_P(Director, DirectorSkippedFrameTest, ::testing::ValuesIn(kSkipCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Pausing slows the interval to 0.25 s and holds back the scheduler and the after-update event,
// while visiting and drawing go on and frames are still counted. Resuming restores 1/60 and
// restarts the clock, so one empty tick comes before the full frame.
TEST_F(DirectorFrameTest, PausedDirectorDrawsWithoutTickingTheScheduler) {
    director->pause();
    EXPECT_TRUE(director->isPaused());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.25);
    frame(); // the interval change restarts the clock

    const unsigned framesBefore = director->getTotalFrames();
    EXPECT_EQ(poolObjectsFreedByTick(0.25f), 1u);
    EXPECT_EQ(calls, (Calls{"A.visit", "director_after_visit", "director_after_draw"}));
    EXPECT_EQ(director->getTotalFrames(), framesBefore + 1);

    director->resume();
    EXPECT_FALSE(director->isPaused());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_TRUE(frame().empty());
    EXPECT_EQ(frame(), kDrawnFrame);
}

// The first pause saves 1/30 and sets 0.25. If the second saved again it would store 0.25, and
// resume() would bring that back instead of 1/30.
TEST_F(DirectorFrameTest, SecondPauseKeepsTheFirstSavedInterval) {
    director->setAnimationInterval(1.0 / 30);
    director->pause();
    director->pause();
    director->resume();
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30);

    // Uses up the zero step requested by the first resume; otherwise the flag checked below would
    // be set already and say nothing about the second call.
    frame();
    director->resume(); // not paused: nothing
    EXPECT_FALSE(director->isNextDeltaTimeZero());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30);
}

TEST_F(DirectorFrameTest, StoppedAnimationTicksDoNothingAtAll) {
    director->stopAnimation();
    // While stopped, not even the pool is cleared, so this object stays alive. The first tick
    // after the restart then frees two, this one and the next, although it draws nothing.
    EXPECT_EQ(poolObjectsFreedByTick(), 0u);
    EXPECT_TRUE(calls.empty());

    director->startAnimation();
    EXPECT_EQ(poolObjectsFreedByTick(), 2u);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(frame(), kDrawnFrame);
}

TEST_F(DirectorFrameTest, NotificationNodeIsVisitedAfterTheRunningScene) {
    ProbeNode* node = ProbeNode::create("N", &calls);
    director->setNotificationNode(node);
    EXPECT_EQ(frame(), (Calls{"update", "director_after_update", "A.visit", "director_after_visit", "N.visit",
                              "director_after_draw"}));
    // The Director holds the only reference now.
    director->setNotificationNode(node);
    EXPECT_EQ(director->getNotificationNode(), node);
    // The frame above drained the pool, leaving one reference. Setting the same node again must
    // not release it before taking a new one, as the count would drop to zero and delete it.
    EXPECT_EQ(node->getReferenceCount(), 1u);
    director->setNotificationNode(nullptr);
    // With that last reference gone, clearing the slot deletes the node at once, without waiting
    // for a tick.
    EXPECT_EQ(calls.back(), "N.deleted");
}

// Records each of its updates.
class RecordingAction : public ActionInterval {
public:
    static RecordingAction* create(Calls* calls) {
        auto* action = new RecordingAction(calls);
        // A hundred seconds is far longer than the time these tests step through, so the action
        // does not finish by itself.
        action->initWithDuration(100.0f);
        action->autorelease();
        return action;
    }
    explicit RecordingAction(Calls* calls) : _calls(calls) {}
    RecordingAction* clone() const override { return create(_calls); }
    RecordingAction* reverse() const override { return create(_calls); }
    void update(float) override { _calls->push_back("action"); }

private:
    Calls* _calls;
};

// Even a callback with the smallest possible priority, INT_MIN, runs after the action. The
// comparison stops at three entries because the events and visits of the same frame follow.
TEST_F(DirectorFrameTest, ActionsStepBeforeEveryOtherUpdate) {
    int lowest = 0;
    director->getScheduler()->schedulePerFrame([this](float) { calls.push_back("lowest"); }, &lowest, INT_MIN,
                                               false);
    ProbeNode* child = ProbeNode::create("child", &calls);
    sceneA->addChild(child);
    child->runAction(RecordingAction::create(&calls));

    Calls drawn = frame();
    ASSERT_GE(drawn.size(), 3u);
    EXPECT_EQ(Calls(drawn.begin(), drawn.begin() + 3), (Calls{"action", "lowest", "update"}));
    // The callback is keyed by the address of a local variable, so it is removed before that
    // variable goes out of scope.
    director->getScheduler()->unscheduleUpdate(&lowest);
}

TEST_F(DirectorFrameTest, EndingLetsGoOfAWaitingSceneWhoseNodesRunActions) {
    ProbeNode* child = ProbeNode::create("child", &calls);
    sceneA->addChild(child);
    child->runAction(RecordingAction::create(&calls));
    // Scene A now waits on the stack under B while its child still has an action running. Each
    // object has to be deleted exactly once by the purge: a count of 0 would mean that something,
    // such as the action, still holds it.
    director->pushScene(ProbeScene::create("B", &calls));
    stepper.step();
    // Drops earlier entries so that the deletions counted below happened during the purge.
    calls.clear();
    stepper.purge();
    for (const char* gone : {"A.deleted", "child.deleted", "B.deleted"})
        EXPECT_EQ(std::count(calls.begin(), calls.end(), gone), 1) << gone;
}

// The frame-rendered hook runs in every drawn frame after the render, whether the event
// dispatcher is on or (as during a transition) off; a hook may remove itself.
TEST_F(DirectorFrameTest, FrameRenderedHookRunsWithTheDispatcherOnOrOff) {
    director->setFrameRenderedHook([this] { calls.push_back("rendered"); });
    EXPECT_EQ(frame(), (Calls{"update", "director_after_update", "A.visit", "director_after_visit",
                              "director_after_draw", "rendered"}));
    // A disabled dispatcher silences the three frame events; the update, the visit and the hook do
    // not pass through it.
    director->getEventDispatcher()->setEnabled(false);
    EXPECT_EQ(frame(), (Calls{"update", "A.visit", "rendered"}));
    director->getEventDispatcher()->setEnabled(true);

    // Replacing the hook is the lambda's last act, so it reads no capture after its own function
    // object may have been replaced.
    director->setFrameRenderedHook([this] {
        calls.push_back("once");
        director->setFrameRenderedHook(nullptr);
    });
    EXPECT_EQ(frame().back(), "once");
    EXPECT_EQ(frame(), kDrawnFrame);
}

// The first of the two ticks starts the clock and the second draws. With no scene there is nothing
// to visit, so the after-visit event is left out while the other two are still sent.
TEST(DirectorFrameWithoutScene, DrawsTheFrameEventsExceptAfterVisit) {
    Calls calls;
    std::vector<float> steps;
    void* userData = nullptr;
    FrameStepper stepper;
    listenToFrame(stepper.director(), &calls, &steps, &userData);
    stepper.director()->startAnimation();
    stepper.steps(2);
    EXPECT_EQ(calls, (Calls{"update", "director_after_update", "director_after_draw"}));
}

} // namespace
} // namespace kite
