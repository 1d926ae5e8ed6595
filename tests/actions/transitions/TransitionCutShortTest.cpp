/*
 * Checks what becomes of a transition when the Director gets another change before it has ended: a
 * replace, a push, a pop or a purge. A table row holds a script, the calls expected per name and
 * the scene left running. The test runs the script, picks each name's calls out of the shared
 * trace and compares them, then steps the last scene to see that its action and its listener work.
 * Only the order within one name is compared, not the order between names. The fixture makes the
 * Director and the stepper public because the scripts are lambdas outside the class.
 */
#include "TransitionFixture.h"

#include "base/EventListenerTouch.h"
#include "core/EventDispatcher.h"
#include "kit/TouchInjector.h"
#include "support/CallRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>

namespace kite::test {
namespace {

// Scene "A" runs. Every scene and transition records its calls and its deletion into one trace;
// each scene carries a moving child and a touch listener, which show whether it really runs. The
// test holds no scene: the Director and the transitions alone keep them.
class TransitionCutShortTest : public TransitionTest {
public:
    // The touch count is shared with the listener, so it can be read here even after the scene is
    // gone.
    struct Probe {
        ProbeScene* scene = nullptr; // valid while the scene lives
        Node* mover = nullptr;
        std::shared_ptr<int> touches = std::make_shared<int>(0);
    };

    using TransitionTest::director;
    using TransitionTest::stepper;

    // The base runs its own red scene first, and A replaces it. Clearing the trace afterwards
    // drops A's entry, so the lists expected of A start with its exit.
    void SetUp() override {
        TransitionTest::SetUp();
        director()->replaceScene(scene("A"));
        stepper.step(kStep);
        trace.clear();
    }

    ProbeScene* scene(const std::string& name) {
        Probe& probe = probes[name];
        probe.scene = ProbeScene::create(name, &trace);
        probe.mover = Node::create();
        probe.scene->addChild(probe.mover);
        // One point a second: a step moves it 0.125 points, and 100 s outlast every case.
        probe.mover->runAction(MoveBy::create(100, Vec2(100, 0)));
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [touches = probe.touches](Touch*, Event*) {
            ++*touches;
            return false;
        };
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, probe.scene);
        return probe.scene;
    }
    // A recorded fade or slide of one second to the scene of the name.
    TransitionScene* fade(const std::string& name, const std::string& to) {
        return recorded<TransitionFade>(name, to);
    }
    TransitionScene* slide(const std::string& name, const std::string& to) {
        return recorded<TransitionSlideInL>(name, to);
    }
    template <class T>
    TransitionScene* recorded(const std::string& name, const std::string& to) {
        auto* transition = new CallRecorder<T>(name, &trace);
        // Not yet autoreleased here, so a refused transition is deleted by hand and the caller
        // gets null.
        if (!transition->initWithDuration(1, sceneNamed(to))) {
            delete transition;
            return nullptr;
        }
        transition->autorelease();
        return transition;
    }
    // The scene of the name, made when there is none yet.
    Scene* sceneNamed(const std::string& name) {
        auto it = probes.find(name);
        // The stored pointer is not checked: ask for an earlier name only while something still
        // keeps that scene, as a running transition does for its two.
        return it != probes.end() ? it->second.scene : scene(name);
    }

    void frames(int count) { stepper.steps(count, kStep); }
    // Long enough for any change under way to end.
    void settle() { frames(30); }
    // A push or a pop, then the frames for it to end.
    void push(Scene* scene) {
        director()->pushScene(scene);
        settle();
    }
    void pop() {
        director()->popScene();
        settle();
    }

    // The calls recorded for the name but its visits, without the name.
    Calls callsOf(const std::string& name) const {
        Calls calls;
        // With the dot in the prefix, a name that merely begins another does not match: "A." takes
        // "A.onExit" and gives "onExit". Visits are left out because their number follows the
        // frames drawn.
        const std::string prefix = name + ".";
        for (const std::string& entry : trace) {
            if (entry.rfind(prefix, 0) != 0) continue;
            std::string call = entry.substr(prefix.size());
            if (call != "visit") calls.push_back(call);
        }
        return calls;
    }

    // The scene runs: the Director's running scene, its actions step and its listeners hear.
    void expectRuns(const std::string& name) {
        const Probe& probe = probes.at(name);
        ASSERT_EQ(director()->getRunningScene(), probe.scene);
        EXPECT_TRUE(probe.scene->isRunning());
        const float x = probe.mover->getPositionX();
        stepper.step(kStep);
        EXPECT_GT(probe.mover->getPositionX(), x);
        const int heard = *probe.touches;
        TouchInjector touches;
        touches.injectTouchBegan(1, 10, 10);
        // Ends the touch again. The count must have grown by exactly one, which also rules out a
        // listener that hears twice.
        touches.injectTouchCancelled(1, 10, 10);
        EXPECT_EQ(*probe.touches, heard + 1);
    }

    std::map<std::string, Probe> probes;
};

using Run = std::function<void(TransitionCutShortTest&)>;

// A row's script starts with A running. A name left out of `calls` is not checked.
struct CutShortCase {
    std::string name;
    Run run;
    std::map<std::string, Calls> calls; // by scene or transition
    std::string running;                // empty when the Director ended
};

void PrintTo(const CutShortCase& c, std::ostream* os) {
    *os << c.name;
}

class TransitionCutShortCases : public TransitionCutShortTest,
                                public ::testing::WithParamInterface<CutShortCase> {};

TEST_P(TransitionCutShortCases, EndsTheRunningTransitionAndGoesOnWithTheChange) {
    const CutShortCase& c = GetParam();
    c.run(*this);
    // The calls are compared before expectRuns steps one more frame.
    for (const auto& [name, calls] : c.calls) EXPECT_EQ(callsOf(name), calls) << name;
    if (!c.running.empty()) expectRuns(c.running);
}

// What the scenes hear in the cases below.
const Calls kOutLetGo{"onExitTransitionDidStart", "onExit", "cleanup", "deleted"};
// No onEnterTransitionDidFinish: the transition was cut before this scene had arrived, yet enter
// and exit still pair up.
const Calls kInLetGo{"onEnter", "onExitTransitionDidStart", "onExit", "cleanup", "deleted"};
// No cleanup between the exit and the second enter: expectRuns finds the scene's action and
// listener still there.
const Calls kOutBack{"onExitTransitionDidStart", "onExit", "onEnter", "onEnterTransitionDidFinish"};
// Entered twice: once under the transition, which takes it out again when cut, and once for the
// change that brings it back.
const Calls kInBack{"onEnter", "onExitTransitionDidStart", "onExit", "onEnter", "onEnterTransitionDidFinish"};
const Calls kEntered{"onEnter", "onEnterTransitionDidFinish"};
// Fits a scene that was shown and removed, and also a transition cut midway by a replace or a pop,
// which hears the same full list as a scene.
const Calls kRanThenGone{
    "onEnter", "onEnterTransitionDidFinish", "onExitTransitionDidStart", "onExit", "cleanup", "deleted"};
// A push leaves out the cleanup that a replace or a pop gives the transition.
const Calls kTransitionPushedOver{"onEnter", "onEnterTransitionDidFinish", "onExitTransitionDidStart",
                                  "onExit", "deleted"};

// The first transition runs six frames of its second.
Run replaced(Run then) {
    return [then](TransitionCutShortTest& t) {
        t.director()->replaceScene(t.fade("T1", "B"));
        // The actions stand at time 0 on the second frame, so the sixth brings them to 0.5 s, the
        // middle of the fade.
        t.frames(6);
        then(t);
    };
}
Run pushed(Run then) {
    // A stays below on the scene stack, so it hears no cleanup and a later pop can bring it back.
    return [then](TransitionCutShortTest& t) {
        t.director()->pushScene(t.fade("T1", "B"));
        t.frames(6);
        then(t);
    };
}

using Make = std::function<Scene*(TransitionCutShortTest&)>;

// The first transition, replaced by the scene made, which then runs to its end.
Run replacedBy(Make next) {
    return replaced([next](TransitionCutShortTest& t) {
        // Made only now, while T1 runs: a transition takes its outgoing scene when it is made, so
        // T2 leaves T1 here and not A.
        t.director()->replaceScene(next(t));
        t.settle();
    });
}

// The rows copy the lists above while this array is initialised, and that goes in order of
// definition, so the lists must stay above it.
const CutShortCase kCutShortCases[] = {
    {"ReplacedByAFade",
     replacedBy([](TransitionCutShortTest& t) -> Scene* { return t.fade("T2", "C"); }),
     {{"A", kOutLetGo}, {"B", kInLetGo}, {"C", kEntered}, {"T1", kRanThenGone}, {"T2", kRanThenGone}},
     "C"},
    // The slide finishes on an action of its outgoing scene, here the first transition.
    {"ReplacedByASlide",
     replacedBy([](TransitionCutShortTest& t) -> Scene* { return t.slide("T2", "C"); }),
     {{"A", kOutLetGo}, {"B", kInLetGo}, {"C", kEntered}, {"T1", kRanThenGone}, {"T2", kRanThenGone}},
     "C"},
    {"ReplacedByAPlainScene",
     replacedBy([](TransitionCutShortTest& t) -> Scene* { return t.scene("C"); }),
     {{"A", kOutLetGo}, {"B", kInLetGo}, {"C", kEntered}, {"T1", kRanThenGone}},
     "C"},
    {"ReplacedByItsIncomingScene",
     replacedBy([](TransitionCutShortTest& t) -> Scene* { return t.sceneNamed("B"); }),
     {{"A", kOutLetGo}, {"B", kInBack}, {"T1", kRanThenGone}},
     "B"},
    {"ReplacedByAFadeToTheSameScene",
     replacedBy([](TransitionCutShortTest& t) -> Scene* { return t.fade("T2", "B"); }),
     {{"A", kOutLetGo}, {"B", kInBack}, {"T1", kRanThenGone}, {"T2", kRanThenGone}},
     "B"},
    {"ReplacedByAFadeBackToItsOutgoingScene",
     replacedBy([](TransitionCutShortTest& t) -> Scene* { return t.fade("T2", "A"); }),
     {{"A", kOutBack}, {"B", kInLetGo}, {"T1", kRanThenGone}, {"T2", kRanThenGone}},
     "A"},
    {"ReplacedByAFadeMadeBeforeIt",
     [](TransitionCutShortTest& t) {
         TransitionScene* second = t.fade("T2", "C"); // leaves A, as T1 does
         // Autoreleased when made, so without this the frames below would let go of it before it
         // is used.
         second->retain();
         t.director()->replaceScene(t.fade("T1", "B"));
         t.frames(6);
         // Both transitions have A as their outgoing scene, so A hears onExitTransitionDidStart
         // from each but exits once.
         t.director()->replaceScene(second);
         // The Director keeps it from here on; a reference held longer would leave "deleted" out
         // of T2's calls.
         second->release();
         t.settle();
     },
     {{"A", {"onExitTransitionDidStart", "onExitTransitionDidStart", "onExit", "cleanup", "deleted"}},
      {"B", kInLetGo},
      {"C", kEntered},
      {"T1", kRanThenGone},
      {"T2", kRanThenGone}},
     "C"},
    {"ThreeFadesInARow",
     [](TransitionCutShortTest& t) {
         t.director()->replaceScene(t.fade("T1", "B"));
         t.frames(3);
         t.director()->replaceScene(t.fade("T2", "C"));
         t.frames(3);
         t.director()->replaceScene(t.fade("T3", "D"));
         t.settle();
     },
     {{"A", kOutLetGo},
      {"B", kInLetGo},
      {"C", kInLetGo},
      {"D", kEntered},
      {"T1", kRanThenGone},
      {"T2", kRanThenGone},
      {"T3", kRanThenGone}},
     "D"},
    // A push keeps the scene the transition was bringing in, for the pop.
    {"PushedOverByAPlainScene",
     replaced([](TransitionCutShortTest& t) {
         // A goes for good, since T1 was replacing it. B takes T1's place under C and returns with
         // the pop.
         t.push(t.scene("C"));
         t.pop();
     }),
     {{"A", kOutLetGo}, {"B", kInBack}, {"C", kRanThenGone}, {"T1", kTransitionPushedOver}},
     "B"},
    {"PushedOverByAFade",
     replaced([](TransitionCutShortTest& t) {
         t.push(t.fade("T2", "C"));
         t.pop();
     }),
     {{"A", kOutLetGo},
      {"B", kInBack},
      {"C", kRanThenGone},
      {"T1", kTransitionPushedOver},
      {"T2", kRanThenGone}},
     "B"},
    {"PushedAndPushedOverByAPlainScene",
     pushed([](TransitionCutShortTest& t) {
         t.push(t.scene("C"));
         // The stack is A, B, C by now: the first pop brings back B, the second A.
         t.pop();
         t.pop();
     }),
     {{"A", kOutBack},
      {"B",
       {"onEnter", "onExitTransitionDidStart", "onExit", "onEnter", "onEnterTransitionDidFinish",
        "onExitTransitionDidStart", "onExit", "cleanup", "deleted"}},
      {"C", kRanThenGone},
      {"T1", kTransitionPushedOver}},
     "A"},
    {"PushedAndPopped",
     pushed([](TransitionCutShortTest& t) { t.pop(); }),
     {{"A", kOutBack}, {"B", kInLetGo}, {"T1", kRanThenGone}},
     "A"},
    {"PushedAndReplacedByAFade",
     pushed([](TransitionCutShortTest& t) {
         t.director()->replaceScene(t.fade("T2", "C"));
         t.settle();
         t.pop();
     }),
     {{"A", kOutBack}, {"B", kInLetGo}, {"C", kRanThenGone}, {"T1", kRanThenGone}, {"T2", kRanThenGone}},
     "A"},
    {"PushedAndPoppedToTheRoot",
     [](TransitionCutShortTest& t) {
         // M settles between A and the transition, so the pop to the root cleans it up without
         // entering it again.
         t.push(t.scene("M"));
         t.director()->pushScene(t.fade("T1", "B"));
         t.frames(6);
         t.director()->popToRootScene();
         t.settle();
     },
     {{"A", kOutBack}, {"M", kRanThenGone}, {"B", kInLetGo}, {"T1", kRanThenGone}},
     "A"},
    {"PushedAndPoppedToItsLevel",
     [](TransitionCutShortTest& t) {
         t.push(t.scene("M"));
         t.director()->pushScene(t.fade("T1", "B"));
         t.frames(6);
         // A is level 1, M level 2 and T1 level 3, so only T1 is dropped; A stays on the stack and
         // hears nothing after its exit.
         t.director()->popToSceneStackLevel(2);
         t.settle();
     },
     {{"A", {"onExitTransitionDidStart", "onExit"}},
      {"M",
       {"onEnter", "onEnterTransitionDidFinish", "onExitTransitionDidStart", "onExit", "onEnter",
        "onEnterTransitionDidFinish"}},
      {"B", kInLetGo},
      {"T1", kRanThenGone}},
     "M"},
    {"PushedOverThenTheDirectorEnded",
     replaced([](TransitionCutShortTest& t) {
         t.push(t.scene("C"));
         // B only waits on the stack and goes without a cleanup. C is running and gets exit and
         // cleanup, but no onExitTransitionDidStart.
         t.stepper.purge();
     }),
     {{"A", kOutLetGo},
      {"B", {"onEnter", "onExitTransitionDidStart", "onExit", "deleted"}},
      {"C", {"onEnter", "onEnterTransitionDidFinish", "onExit", "cleanup", "deleted"}},
      {"T1", kTransitionPushedOver}},
     ""},
    {"DirectorEndedDuringTheSecond",
     replaced([](TransitionCutShortTest& t) {
         t.director()->replaceScene(t.fade("T2", "C"));
         t.frames(3);
         // T2 is what the Director runs, so it goes without onExitTransitionDidStart, while C,
         // inside it, hears the full list of a cut.
         t.stepper.purge();
     }),
     {{"A", kOutLetGo},
      {"B", kInLetGo},
      {"C", kInLetGo},
      {"T1", kRanThenGone},
      {"T2", {"onEnter", "onEnterTransitionDidFinish", "onExit", "cleanup", "deleted"}}},
     ""},
};

// Row names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Changes, TransitionCutShortCases, ::testing::ValuesIn(kCutShortCases),
                         [](const ::testing::TestParamInfo<CutShortCase>& info) { return info.param.name; });

} // namespace
} // namespace kite::test
