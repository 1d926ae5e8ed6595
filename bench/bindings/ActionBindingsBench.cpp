// The action tables in script loops beside their floors: setTag and getTag of a cc.MoveBy beside
// empty natives of the same arguments, and cc.MoveBy.create with the frame's pool clear beside
// MoveBy::create from C++ (PairedRounds.h).
#include "floors/ScriptLoops.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"

#include "actions/MoveActions.h"
#include "base/AutoreleasePool.h"
#include "base/ScriptEngineManager.h"
#include "bindings/Proxy.h"
#include "bindings/ScriptingCore.h"
#include "bindings/manual/ManualRegistration.h"
#include "bindings/modules/core/CoreModule.h"
#include "core/Node.h"

#include <benchmark/benchmark.h>

namespace action_bindings_bench {

constexpr int kTagCalls = 1000000;
constexpr int kCreates = 100000;

int g_tag = 0;

// The floors: natives that convert the same arguments and do nothing else.
bool emptySetTag(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int32_t tag = 0;
    if (argc != 1 || !JS::ToInt32(cx, args[0], &tag)) return false;
    g_tag = tag;
    args.rval().setUndefined();
    return true;
}

bool emptyGetTag(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setInt32(g_tag);
    return true;
}

const char* const kScript = R"JS(
var moveBy = null;
var empty = { setTag: __emptySetTag, getTag: __emptyGetTag };
function setTags(o, n) { var i = 0; for (; i < n; ++i) o.setTag(i); return o.getTag(); }
function setTagTexts(o, n) { var i = 0; for (; i < n; ++i) o.setTag("5"); return i; }
function getTags(o, n) { var s = 0; for (var i = 0; i < n; ++i) s += o.getTag(); return s; }
function creates(o, n) { var p = { x: 1, y: 2 }, k = 0; for (var i = 0; i < n; ++i) if (cc.MoveBy.create(1, p)) ++k; return k; }
)JS";

ScriptingCore* host() {
    static ScriptingCore* core = [] {
        ScriptingCore* instance = kite::bench::startScriptHost();
        JSContext* cx = instance->getGlobalContext();
        JS::RootedObject global(cx, instance->getGlobalObject());
        JSAutoRealm realm(cx, global);
        JS_DefineFunction(cx, global, "__emptySetTag", emptySetTag, 1, 0);
        JS_DefineFunction(cx, global, "__emptyGetTag", emptyGetTag, 0, 0);
        instance->executeString(kScript);
        return instance;
    }();
    return core;
}

// Runs fn(global[target], count) and returns the thread CPU seconds it took.
double timed(benchmark::State& state, const char* fn, const char* target, int count) {
    JSContext* cx = host()->getGlobalContext();
    JS::RootedValue value(cx, kite::bench::scriptValue(target));
    return kite::bench::timedScriptCall(state, fn, value, count);
}

void clearPool() {
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
}

// The action lives for one benchmark (kept by the script, given back after).
// Both sides must pass `check` (by default: the loop returned `count`).
void pairLoops(benchmark::State& state, const char* fn, int count, const kite::bench::LoopCheck& check = {}) {
    // Both sides start at tag 3.
    host()->executeString("moveBy = cc.MoveBy.create(1, { x: 1, y: 2 }); moveBy.retain(); moveBy.setTag(3);");
    g_tag = 3;
    kite::bench::pairedScriptLoop(state, fn, "moveBy", "empty", count, check, check);
    host()->executeString("moveBy.release(); moveBy = null;");
}

void BM_ActionSetTagVsEmptyNative(benchmark::State& state) {
    // Both end at the last tag set.
    pairLoops(state, "setTags", kTagCalls, kite::bench::returns(kTagCalls - 1));
}
BENCHMARK(BM_ActionSetTagVsEmptyNative)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ActionGetTagVsEmptyNative(benchmark::State& state) {
    pairLoops(state, "getTags", kTagCalls, kite::bench::returns(3.0 * kTagCalls));
}
BENCHMARK(BM_ActionGetTagVsEmptyNative)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// Printed only: a string tag goes through the out-of-line conversion on both sides.
void BM_ActionSetTagFromTextVsEmptyNative(benchmark::State& state) {
    pairLoops(state, "setTagTexts", kTagCalls);
}
BENCHMARK(BM_ActionSetTagFromTextVsEmptyNative)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ScriptMoveByCreateVsNative(benchmark::State& state) {
    host();
    kite::bench::PairedRounds rounds(
        [&] {
            const double script = timed(state, "creates", "empty", kCreates);
            const double start = kite::bench::threadCpuSeconds();
            clearPool();
            return script + kite::bench::threadCpuSeconds() - start;
        },
        [&] {
            const double start = kite::bench::threadCpuSeconds();
            for (int i = 0; i < kCreates; ++i)
                benchmark::DoNotOptimize(kite::MoveBy::create(1, kite::Vec2(1, 2)));
            clearPool();
            return kite::bench::threadCpuSeconds() - start;
        });
    rounds.run(state, kCreates);
}
BENCHMARK(BM_ScriptMoveByCreateVsNative)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

const bool kActionBindingsTargets =
    kite::bench::addRatioTarget(
        {"BM_ActionSetTagVsEmptyNative/iterations:10/manual_time", "", 2.0, 0, true}) &&
    kite::bench::addRatioTarget(
        {"BM_ActionGetTagVsEmptyNative/iterations:10/manual_time", "", 2.0, 0, true}) &&
    kite::bench::addRatioTarget(
        {"BM_ScriptMoveByCreateVsNative/iterations:10/manual_time", "", 4.0, 0, true});

} // namespace action_bindings_bench
