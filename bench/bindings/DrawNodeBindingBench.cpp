// 10^5 drawDot calls of a script on a cc.DrawNode, in paired rounds by thread CPU time
// (PairedRounds.h), beside an empty native converting the same point, radius and colour.
#include "floors/ScriptLoops.h"
#include "harness/Targets.h"

#include "bindings/Conversions.h"
#include "bindings/ScriptingCore.h"
#include "math/Color.h"
#include "math/Vec2.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kDots = 100000;

float g_dotSink = 0;

// The floor: the three conversions of drawDot, nothing drawn.
bool emptyDrawDot(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    kite::Vec2 centre;
    double radius = 0;
    kite::Color4F colour;
    if (argc != 3) return false;
    bool ok = jsval_to_vector2(cx, args[0], &centre);
    ok &= JS::ToNumber(cx, args[1], &radius);
    ok &= jsval_to_cccolor4f(cx, args[2], &colour);
    if (!ok) return false;
    g_dotSink += centre.x + float(radius) + colour.a;
    args.rval().setUndefined();
    return true;
}

// The node's buffer is emptied before each round, keeping its room: every round appends as many.
const char* const kDotScript = R"JS(
var dotBench = { node: new cc.DrawNode(), empty: { drawDot: __dotFloor.drawDot, clear: function () {} } };
function drawDots(d, n) {
    d.clear();
    var p = { x: 10, y: 20 }, c = { r: 255, g: 128, b: 0, a: 255 };
    var i = 0;
    for (; i < n; ++i) d.drawDot(p, 2, c);
    return i;
}
)JS";

void BM_ScriptDrawDotVsEmptyNative(benchmark::State& state) {
    static const JSFunctionSpec floors[] = {JS_FN("drawDot", emptyDrawDot, 3, 0), JS_FS_END};
    ScriptingCore* core = kite::bench::startScriptHost();
    if (!kite::bench::scriptValue("typeof dotBench === 'object'").isTrue()) {
        kite::bench::defineNatives("__dotFloor", floors);
        core->executeString(kDotScript);
    }
    kite::bench::pairedScriptLoop(state, "drawDots", "dotBench.node", "dotBench.empty", kDots);
}
BENCHMARK(BM_ScriptDrawDotVsEmptyNative)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

const bool kDotTargets = kite::bench::addRatioTarget(
    {"BM_ScriptDrawDotVsEmptyNative/iterations:10/manual_time", "", 1.5, 0, true});

} // namespace
