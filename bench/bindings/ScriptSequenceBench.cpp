// 1,000 running nodes each given an eased move then a delay by one script call, then 90 frames of
// their action manager and the actions' end, beside the same built, stepped and ended from C++
// (PairedRounds.h). The building alone is printed beside its own floor.
#include "floors/ScriptLoops.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"

#include "actions/DelayTime.h"
#include "actions/Eases.h"
#include "actions/MoveActions.h"
#include "actions/Sequence.h"
#include "base/AutoreleasePool.h"
#include "bindings/Proxy.h"
#include "bindings/ScriptingCore.h"
#include "core/ActionManager.h"
#include "core/Node.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kSequenceNodes = 1000;
constexpr int kSequenceFrames = 90;
constexpr int kSequenceMaxWarmRounds = 400;
constexpr float kSequenceFrame = 1.0f / 60.0f;
const kite::Vec2 kSequenceStep(10, 5);

// Without cc.EaseSineInOut the script gives the bare move, and so does the C++ side.
const char* const kSequenceScript = R"JS(
var sequenceNodes = [];
var sequenceEased = typeof cc.EaseSineInOut === "function";
function giveSequences(nodes, n) {
    var p = { x: 10, y: 5 };
    for (var i = 0; i < n; ++i) {
        var move = cc.MoveBy.create(1, p);
        nodes[i].runAction(cc.Sequence.create(sequenceEased ? cc.EaseSineInOut.create(move) : move,
                                              cc.DelayTime.create(0.5)));
    }
    return i;
}
)JS";

// The nodes, running under one action manager, and their script objects in `sequenceNodes`.
struct SequenceNodes {
    kite::ActionManager* manager = new kite::ActionManager();
    std::vector<kite::Node*> nodes;
    bool eased = false;

    SequenceNodes() {
        ScriptingCore* core = kite::bench::startScriptHost();
        core->executeString(kSequenceScript);
        JSContext* cx = core->getGlobalContext();
        JS::RootedObject global(cx, core->getGlobalObject());
        JSAutoRealm realm(cx, global);
        JS::RootedObject array(cx, &kite::bench::scriptValue("sequenceNodes").toObject());
        for (int i = 0; i < kSequenceNodes; ++i) {
            auto* node = new kite::Node();
            node->setActionManager(manager);
            node->onEnter(); // running, so that its actions are not paused
            nodes.push_back(node);
            js_proxy* proxy = js_get_or_create_proxy(cx, node);
            JS::RootedValue value(cx, JS::ObjectOrNullValue(proxy ? proxy->obj.get() : nullptr));
            JS_SetElement(cx, array, uint32_t(i), value);
        }
        eased = kite::bench::scriptValue("sequenceEased").isTrue();
        if (!eased) std::printf("cc.EaseSineInOut is missing: the sequences move without an ease\n");
    }
    ~SequenceNodes() {
        manager->removeAllActions();
        ScriptingCore::getInstance()->executeString("sequenceNodes = [];");
        for (kite::Node* node : nodes) {
            node->onExit();
            node->release();
        }
        manager->release();
    }

    // Frame one's end gives the autoreleased actions back; the last frame ends the actions left.
    double stepAndEnd() {
        const double start = kite::bench::threadCpuSeconds();
        kite::PoolManager::getInstance()->getCurrentPool()->clear();
        for (int f = 0; f < kSequenceFrames; ++f) manager->update(kSequenceFrame);
        manager->removeAllActions();
        return kite::bench::threadCpuSeconds() - start;
    }

    void resetPositions() {
        for (kite::Node* node : nodes) node->setPosition(0, 0);
    }
};

void BM_ScriptSequencesOnNodesVsNative(benchmark::State& state) {
    SequenceNodes set;
    JSContext* cx = ScriptingCore::getInstance()->getGlobalContext();
    JS::RootedValue array(cx, kite::bench::scriptValue("sequenceNodes"));
    std::vector<double> builds, buildFloors;
    auto candidate = [&] {
        set.resetPositions();
        const double build = kite::bench::timedScriptCall(state, "giveSequences", array, kSequenceNodes);
        builds.push_back(build);
        return build + set.stepAndEnd();
    };
    auto floor = [&] {
        set.resetPositions();
        const double start = kite::bench::threadCpuSeconds();
        for (kite::Node* node : set.nodes) {
            kite::ActionInterval* move = kite::MoveBy::create(1, kSequenceStep);
            if (set.eased) move = kite::EaseSineInOut::create(move);
            node->runAction(kite::Sequence::createOfTwo(move, kite::DelayTime::create(0.5f)));
        }
        const double build = kite::bench::threadCpuSeconds() - start;
        buildFloors.push_back(build);
        return build + set.stepAndEnd();
    };
    // Untimed rounds until the nursery has been collected twice (the first may come before it
    // took its full size): until then every object lands on memory never touched before, a cost
    // a running game pays once, in its first seconds.
    const uint32_t collections = JS_GetGCParameter(cx, JSGC_MINOR_GC_NUMBER);
    for (int i = 0;
         i < kSequenceMaxWarmRounds && JS_GetGCParameter(cx, JSGC_MINOR_GC_NUMBER) < collections + 2; ++i) {
        candidate();
        floor();
    }
    builds.clear();
    buildFloors.clear();
    kite::bench::PairedRounds rounds(candidate, floor);
    rounds.run(state, kSequenceNodes);
    // Printed only: building alone, per node, and its median ratio by round.
    std::vector<double> ratios;
    for (size_t i = 0; i + 1 < builds.size() && i + 1 < buildFloors.size(); i += 2)
        ratios.push_back((builds[i] + builds[i + 1]) / (buildFloors[i] + buildFloors[i + 1]));
    state.counters["build_ns_per_node"] = kite::bench::median(builds) * 1e9 / kSequenceNodes;
    state.counters["build_floor_ns_per_node"] = kite::bench::median(buildFloors) * 1e9 / kSequenceNodes;
    state.counters["build_ratio"] = kite::bench::median(ratios);
}
BENCHMARK(BM_ScriptSequencesOnNodesVsNative)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

const bool kSequenceTargets = kite::bench::addRatioTarget(
    {"BM_ScriptSequencesOnNodesVsNative/iterations:10/manual_time", "", 1.3, 0, true});

} // namespace
