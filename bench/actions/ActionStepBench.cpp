// 10,000 nodes, each repeating a sequence of three moves under sine, back and exponential
// eases: one action-manager update, per node, beside the same tree of actions written by hand
// (HandActionTree.h: the same objects per node, made one by one in the order a script makes
// them, stepped through pointers and virtual calls), where the nodes must end where the
// manager's do; and again with each sequence ending in a call that runs a fresh copy of it in
// its place. The manager and its floor run in paired rounds (PairedRounds.h), each on its own
// nodes. Printed without targets: the same against the relative legs run by hand from one array
// of records (EasedLegs.h), and those floors alone. Allocations per frame are counted. The bare
// loop that only sets the eased positions, without reading the node or setting the legs' ends,
// is printed too.
#include "actions/CallFunc.h"
#include "actions/Eases.h"
#include "actions/MoveActions.h"
#include "actions/RepeatForever.h"
#include "actions/Sequence.h"
#include "actions/TweenFunction.h"
#include "base/AutoreleasePool.h"
#include "core/ActionManager.h"
#include "core/Node.h"
#include "harness/Targets.h"

#include "floors/EasedLegs.h"
#include "floors/HandActionTree.h"
#include "harness/AllocationCounter.h"
#include "harness/PairedRounds.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <vector>

namespace action_step_bench {

constexpr int kNodes = 10000;
constexpr float kLeg = 0.25f; // each move's duration
const kite::Vec2 kLegs[3] = {{40, 0}, {0, 30}, {-40, -30}};

kite::ActionInterval* easedLegs() {
    using namespace kite;
    return Sequence::create(EaseSineInOut::create(MoveBy::create(kLeg, kLegs[0])),
                            EaseBackOut::create(MoveBy::create(kLeg, kLegs[1])),
                            EaseExponentialIn::create(MoveBy::create(kLeg, kLegs[2])), nullptr);
}

float easeOfLeg(int leg, float t) {
    switch (leg) {
    case 0:
        return kite::easing::sineInOut(t);
    case 1:
        return kite::easing::backOut(t);
    default:
        return kite::easing::exponentialIn(t);
    }
}

struct Nodes {
    kite::AutoreleasePool pool;
    kite::ActionManager* manager = new kite::ActionManager();
    std::vector<kite::Node*> nodes;

    Nodes() {
        for (int i = 0; i < kNodes; ++i) {
            auto* node = new kite::Node();
            node->setActionManager(manager);
            node->setPosition(float(i % 100), float(i / 100));
            node->onEnter(); // running, so that its actions are not paused
            nodes.push_back(node);
        }
    }
    ~Nodes() {
        manager->removeAllActions();
        for (kite::Node* node : nodes) {
            node->onExit();
            node->release();
        }
        manager->release();
    }
};

template <class Frame>
void measure(benchmark::State& state, Frame&& frame) {
    frame(); // first ticks
    long allocations = 0;
    long frames = 0;
    for (auto _ : state) {
        const long before = static_cast<long>(kite::bench::allocationCount());
        frame();
        allocations += static_cast<long>(kite::bench::allocationCount()) - before;
        ++frames;
    }
    state.counters["items"] = kNodes;
    state.counters["allocs_per_frame"] = frames ? double(allocations) / double(frames) : 0.0;
}

// The frames one step of a round runs.
constexpr int kFramesPerStep = 8;

// Counts the frames and allocations of the steps of one side.
struct Allocations {
    long count = 0;
    long frames = 0;

    template <class Frame>
    double timeFrames(Frame& frame) {
        const long before = static_cast<long>(kite::bench::allocationCount());
        const double start = kite::bench::threadCpuSeconds();
        for (int f = 0; f < kFramesPerStep; ++f) frame();
        const double seconds = kite::bench::threadCpuSeconds() - start;
        count += static_cast<long>(kite::bench::allocationCount()) - before;
        frames += kFramesPerStep;
        return seconds;
    }
    double perFrame() const { return frames ? double(count) / double(frames) : 0.0; }
};

// The manager's frames against the floor's in paired rounds: as many frames on each side.
template <class Candidate, class Floor>
void pairWithFloor(benchmark::State& state, Candidate&& candidate, Floor&& floor) {
    candidate(); // first ticks
    floor();
    Allocations manager, byHand;
    kite::bench::PairedRounds rounds([&] { return manager.timeFrames(candidate); },
                                     [&] { return byHand.timeFrames(floor); });
    rounds.run(state, kNodes * kFramesPerStep); // per node and frame
    state.counters["allocs_per_frame"] = manager.perFrame();
    state.counters["floor_allocs_per_frame"] = byHand.perFrame();
}

// A floor whose nodes stand elsewhere than the manager's did other work: no figure.
void checkSamePositions(benchmark::State& state, const Nodes& manager, const Nodes& floor) {
    if (state.error_occurred()) return;
    for (int i = 0; i < kNodes; ++i) {
        const kite::Vec2 d = manager.nodes[i]->getPosition() - floor.nodes[i]->getPosition();
        if (!(std::fabs(d.x) < 1e-3f && std::fabs(d.y) < 1e-3f))
            return state.SkipWithError("the floor left its nodes elsewhere than the manager");
    }
}

namespace hand = kite::bench::hand;

// The legs' tree by hand, its objects made in the order a script's creators make them: each
// move, then its ease, then the two sequences that hold the three legs.
std::unique_ptr<hand::Action> handLegs() {
    auto firstMove = std::make_unique<hand::MoveBy>(kLeg, kLegs[0]);
    auto first = std::make_unique<hand::Ease<kite::easing::sineInOut>>(std::move(firstMove));
    auto secondMove = std::make_unique<hand::MoveBy>(kLeg, kLegs[1]);
    auto second = std::make_unique<hand::Ease<kite::easing::backOut>>(std::move(secondMove));
    auto thirdMove = std::make_unique<hand::MoveBy>(kLeg, kLegs[2]);
    auto third = std::make_unique<hand::Ease<kite::easing::exponentialIn>>(std::move(thirdMove));
    auto firstTwo = std::make_unique<hand::Sequence>(std::move(first), std::move(second));
    return std::make_unique<hand::Sequence>(std::move(firstTwo), std::move(third));
}

// The repeated legs by hand on their own nodes, one frame a call.
struct HandTreeEasedSequences {
    Nodes set;
    hand::Runner runner{set.nodes};

    HandTreeEasedSequences() {
        for (kite::Node* node : set.nodes)
            runner.run(node, std::make_unique<hand::RepeatForever>(handLegs()));
    }
    void operator()() { runner.frame(kite::bench::kFrameSeconds); }
};

// The legs by hand, each tree ending in a call that runs a fresh one on its node.
struct HandTreeSequencesReplacedByACall {
    Nodes set;
    hand::Runner runner{set.nodes};

    HandTreeSequencesReplacedByACall() {
        for (kite::Node* node : set.nodes) runLegsThenRestart(node);
    }
    void runLegsThenRestart(kite::Node* node) {
        auto legs = handLegs();
        auto call = std::make_unique<hand::CallWithNode>([this](kite::Node* n) { runLegsThenRestart(n); });
        runner.run(node, std::make_unique<hand::Sequence>(std::move(legs), std::move(call)));
    }
    void operator()() { runner.frame(kite::bench::kFrameSeconds); }
};

// The legs by hand on their own nodes, one frame a call.
struct ByHandEasedLegs {
    Nodes set;
    std::vector<kite::bench::EasedLegs> walks = std::vector<kite::bench::EasedLegs>(kNodes);

    ByHandEasedLegs() {
        for (int i = 0; i < kNodes; ++i) walks[i].start(set.nodes[i]);
    }
    void operator()() {
        for (int i = 0; i < kNodes; ++i) walks[i].step(set.nodes[i], kite::bench::kFrameSeconds, true);
    }
};

// The legs by hand, each walk ending in a call that makes a fresh walk to take its place.
struct CalledWalk {
    kite::bench::EasedLegs legs;
    std::function<std::unique_ptr<CalledWalk>(kite::Node*)> then;
};

std::unique_ptr<CalledWalk> freshWalk(kite::Node* node) {
    auto fresh = std::make_unique<CalledWalk>();
    fresh->then = freshWalk;
    fresh->legs.start(node);
    return fresh;
}

struct ByHandEasedLegsReplacedByACall {
    Nodes set;
    std::vector<std::unique_ptr<CalledWalk>> walks = std::vector<std::unique_ptr<CalledWalk>>(kNodes);

    ByHandEasedLegsReplacedByACall() {
        for (int i = 0; i < kNodes; ++i) walks[i] = freshWalk(set.nodes[i]);
    }
    void operator()() {
        for (int i = 0; i < kNodes; ++i) {
            if (walks[i]->legs.step(set.nodes[i], kite::bench::kFrameSeconds, false))
                walks[i] = walks[i]->then(set.nodes[i]);
        }
    }
};

// The manager's nodes repeating the eased legs against a floor on nodes of its own; the floor's
// nodes come first: the candidate's pool, made last, is the one its frames autorelease into.
// With `samePlaces` the floor's nodes must end where the manager's do.
template <class Floor>
void easedSequencesAgainst(benchmark::State& state, bool samePlaces) {
    Floor byHand;
    Nodes set;
    for (kite::Node* node : set.nodes) node->runAction(kite::RepeatForever::create(easedLegs()));
    set.pool.clear();
    pairWithFloor(
        state, [&] { set.manager->update(kite::bench::kFrameSeconds); }, byHand);
    if (samePlaces) checkSamePositions(state, set, byHand.set);
}

// Runs the legs once more, ending in a call that does the same.
void runLegsThenRestart(kite::Node* node) {
    node->runAction(kite::Sequence::createOfTwo(easedLegs(), kite::CallFuncN::create(runLegsThenRestart)));
}

// The same with each sequence ending in a call that runs a fresh copy of itself on the node.
template <class Floor>
void sequencesReplacedByACallAgainst(benchmark::State& state, bool samePlaces) {
    Floor byHand;
    Nodes set;
    for (kite::Node* node : set.nodes) runLegsThenRestart(node);
    set.pool.clear();
    pairWithFloor(
        state,
        [&] {
            set.manager->update(kite::bench::kFrameSeconds);
            set.pool.clear();
        },
        byHand);
    if (samePlaces) checkSamePositions(state, set, byHand.set);
}

void BM_ActionManagerEasedSequencesVsHandTree(benchmark::State& state) {
    easedSequencesAgainst<HandTreeEasedSequences>(state, true);
}
BENCHMARK(BM_ActionManagerEasedSequencesVsHandTree)
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_ActionManagerEasedSequences(benchmark::State& state) {
    easedSequencesAgainst<ByHandEasedLegs>(state, false);
}
BENCHMARK(BM_ActionManagerEasedSequences)->Iterations(30)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ActionManagerSequencesReplacedByACallVsHandTree(benchmark::State& state) {
    sequencesReplacedByACallAgainst<HandTreeSequencesReplacedByACall>(state, true);
}
BENCHMARK(BM_ActionManagerSequencesReplacedByACallVsHandTree)
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_ActionManagerSequencesReplacedByACall(benchmark::State& state) {
    sequencesReplacedByACallAgainst<ByHandEasedLegsReplacedByACall>(state, false);
}
BENCHMARK(BM_ActionManagerSequencesReplacedByACall)
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The eased positions set without actions, the node never read (printed, no target).
void BM_BareEasedPositions(benchmark::State& state) {
    Nodes set;
    struct Walk {
        kite::Vec2 legStart;
        int leg = 0;
        float elapsed = 0; // within the leg
    };
    std::vector<Walk> walks(kNodes);
    for (int i = 0; i < kNodes; ++i) walks[i].legStart = set.nodes[i]->getPosition();
    measure(state, [&] {
        for (int i = 0; i < kNodes; ++i) {
            Walk& w = walks[i];
            w.elapsed += kite::bench::kFrameSeconds;
            if (w.elapsed >= kLeg) {
                w.legStart += kLegs[w.leg];
                w.leg = (w.leg + 1) % 3;
                w.elapsed -= kLeg;
            }
            set.nodes[i]->setPosition(w.legStart + kLegs[w.leg] * easeOfLeg(w.leg, w.elapsed / kLeg));
        }
    });
}
BENCHMARK(BM_BareEasedPositions)->Unit(benchmark::kMicrosecond);

// The floors alone, one frame an iteration.
void BM_ByHandEasedLegs(benchmark::State& state) {
    ByHandEasedLegs byHand;
    measure(state, byHand);
}
BENCHMARK(BM_ByHandEasedLegs)->Unit(benchmark::kMicrosecond);

void BM_ByHandEasedLegsReplacedByACall(benchmark::State& state) {
    ByHandEasedLegsReplacedByACall byHand;
    measure(state, byHand);
}
BENCHMARK(BM_ByHandEasedLegsReplacedByACall)->Unit(benchmark::kMicrosecond);

void BM_HandTreeEasedSequences(benchmark::State& state) {
    HandTreeEasedSequences byHand;
    measure(state, byHand);
}
BENCHMARK(BM_HandTreeEasedSequences)->Unit(benchmark::kMicrosecond);

void BM_HandTreeSequencesReplacedByACall(benchmark::State& state) {
    HandTreeSequencesReplacedByACall byHand;
    measure(state, byHand);
}
BENCHMARK(BM_HandTreeSequencesReplacedByACall)->Unit(benchmark::kMicrosecond);

// Each beside the figure against the legs from one array, printed.
const bool kActionStepTargets =
    kite::bench::addRatioTarget(
        {"BM_ActionManagerEasedSequencesVsHandTree/iterations:30/manual_time", "", 1.3, 0, true}) &&
    kite::bench::addPrintedRatio("BM_ActionManagerEasedSequences/iterations:30/manual_time") &&
    kite::bench::addRatioTarget(
        {"BM_ActionManagerSequencesReplacedByACallVsHandTree/iterations:30/manual_time", "", 1.3, 0, true}) &&
    kite::bench::addPrintedRatio("BM_ActionManagerSequencesReplacedByACall/iterations:30/manual_time");

} // namespace action_step_bench
