// The widget table's rows against empty natives of the same argument count in the same script
// loop, in paired rounds by thread CPU time (PairedRounds.h): setSizePercent (a point read) and
// isEnabled. setSizePercent's target stands against a native that makes the same widget call
// (about 17 ns of layout work an empty native leaves out); the empty-native figure is printed too.
#include "floors/ScriptLoops.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"

#include "bindings/Proxy.h"
#include "bindings/ScriptingCore.h"
#include "ui/Widget.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kWidgetCalls = 1000000;

const char* const kWidgetScript = R"JS(
var widgetBench = { widget: ccui.Widget.create(), floor: { setSizePercent: __widgetBench.empty1,
                                                          isEnabled: __widgetBench.empty0 } };
widgetBench.widget.retain();
widgetBench.callFloor = { setSizePercent: __widgetBench.sizePercent1 };
var widgetPercent = { x: 0.5, y: 0.25 };
function sizePercents(o, n) { var i = 0; for (; i < n; ++i) o.setSizePercent(widgetPercent); return i; }
function enabledReads(o, n) { var e, i = 0; for (; i < n; ++i) e = o.isEnabled(); return e === undefined ? -i : e === true ? i : NaN; }
)JS";

// The floor that also does the widget's own work: a native of one argument calling
// setSizePercent on a widget of its own with the script's point (read by nothing).
kite::ui::Widget* g_floorWidget = nullptr;

bool sizePercentNative(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    g_floorWidget->setSizePercent(kite::Vec2(0.5f, 0.25f));
    args.rval().setUndefined();
    return true;
}

ScriptingCore* widgetHost() {
    static ScriptingCore* core = [] {
        ScriptingCore* instance = kite::bench::startUiScriptHost();
        g_floorWidget = kite::ui::Widget::create();
        g_floorWidget->retain();
        static const JSFunctionSpec natives[] = {JS_FN("empty0", kite::bench::emptyNative, 0, 0),
                                                 JS_FN("empty1", kite::bench::emptyNative, 1, 0),
                                                 JS_FN("sizePercent1", sizePercentNative, 1, 0), JS_FS_END};
        kite::bench::defineNatives("__widgetBench", natives);
        instance->executeString(kWidgetScript);
        return instance;
    }();
    return core;
}

void BM_WidgetSetSizePercentVsEmptyNative(benchmark::State& state) {
    widgetHost();
    kite::bench::pairedScriptLoop(state, "sizePercents", "widgetBench.widget", "widgetBench.floor",
                                  kWidgetCalls);
    // The native call alone: the widget's own share of the difference.
    kite::ui::Widget* widget = kite::ui::Widget::create();
    const double start = kite::bench::threadCpuSeconds();
    for (int i = 0; i < kWidgetCalls; ++i) widget->setSizePercent(kite::Vec2(0.5f, float(i & 1) * 0.25f));
    const double nativeNs = (kite::bench::threadCpuSeconds() - start) * 1e9 / kWidgetCalls;
    state.counters["cpp_call_ns"] = nativeNs;
    std::fprintf(stderr, "setSizePercent, the native call alone: %.1f ns\n", nativeNs);
}
BENCHMARK(BM_WidgetSetSizePercentVsEmptyNative)
    ->Iterations(6)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// What the binding adds: the floor makes the same widget call without reading its argument.
void BM_WidgetSetSizePercentVsNativeCall(benchmark::State& state) {
    widgetHost();
    kite::bench::pairedScriptLoop(state, "sizePercents", "widgetBench.widget", "widgetBench.callFloor",
                                  kWidgetCalls);
}
BENCHMARK(BM_WidgetSetSizePercentVsNativeCall)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WidgetIsEnabledVsEmptyNative(benchmark::State& state) {
    widgetHost();
    // A widget is enabled when made; the floor returns nothing.
    kite::bench::pairedScriptLoop(state, "enabledReads", "widgetBench.widget", "widgetBench.floor",
                                  kWidgetCalls, {}, kite::bench::returns(-kWidgetCalls));
}
BENCHMARK(BM_WidgetIsEnabledVsEmptyNative)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

const bool kWidgetTargets =
    kite::bench::addRatioTarget(
        {"BM_WidgetSetSizePercentVsNativeCall/iterations:6/manual_time", "", 1.3, 0, true}) &&
    kite::bench::addRatioTarget(
        {"BM_WidgetIsEnabledVsEmptyNative/iterations:6/manual_time", "", 1.3, 0, true});

} // namespace
