// The point conversions on their own, called from C++: a point of an object literal read, a new
// point made from it and that point read back, a million times, against the same done the plain
// way, by property reads and definitions by cached id (ScriptLoops.h). The conversions read the
// two common point layouts straight from their slots and make points by copying one; the target
// keeps that path only while it beats the plain form by a tenth. Paired rounds by thread CPU
// time (PairedRounds.h).
#include "floors/ScriptLoops.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"

#include "bindings/Conversions.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace point_conversion_bench {

constexpr int kPoints = 1000000;

// One side's loop; the sum of the x read back, or NaN when a conversion failed.
template <class Read, class Make>
double readMakeReadBack(JSContext* cx, JS::HandleValue literal, Read&& read, Make&& make) {
    JS::RootedValue made(cx);
    double sum = 0;
    for (int i = 0; i < kPoints; ++i) {
        double x = 0, y = 0;
        if (!read(literal, &x, &y) || !make(x + i, y, &made) || !read(made, &x, &y)) return NAN;
        sum += x;
    }
    return sum;
}

void BM_PointConversionsVsCachedIds(benchmark::State& state) {
    ScriptingCore* core = kite::bench::startScriptHost(false);
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    JS::RootedValue literal(cx, kite::bench::scriptValue("({ x: 1.5, y: 2.5 })"));
    // 1.5 a point plus 0 + 1 + … + (kPoints - 1).
    const double expected = 1.5 * kPoints + double(kPoints) * (kPoints - 1) / 2;
    const auto checked = [&](double sum) {
        if (sum != expected) state.SkipWithError("a point was read or made wrong");
        return sum == expected;
    };
    const auto conversions = [&] {
        const double start = kite::bench::threadCpuSeconds();
        const double sum = readMakeReadBack(
            cx, literal,
            [&](JS::HandleValue value, double* x, double* y) {
                cpVect p;
                if (!jsval_to_CGPoint(cx, value, &p)) return false;
                *x = p.x;
                *y = p.y;
                return true;
            },
            [&](double x, double y, JS::MutableHandleValue out) {
                out.set(CGPoint_to_jsval(cx, cpv(x, y)));
                return out.isObject();
            });
        const double seconds = kite::bench::threadCpuSeconds() - start;
        return checked(sum) ? seconds : -1;
    };
    const auto byCachedIds = [&] {
        const double start = kite::bench::threadCpuSeconds();
        const double sum = readMakeReadBack(
            cx, literal,
            [&](JS::HandleValue value, double* x, double* y) {
                return kite::bench::handReadPoint(cx, value, x, y);
            },
            [&](double x, double y, JS::MutableHandleValue out) {
                return kite::bench::handMadePoint(cx, x, y, out);
            });
        const double seconds = kite::bench::threadCpuSeconds() - start;
        return checked(sum) ? seconds : -1;
    };
    kite::bench::PairedRounds rounds(conversions, byCachedIds);
    rounds.run(state, kPoints, 1);
}
BENCHMARK(BM_PointConversionsVsCachedIds)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

// Beating the plain form is the point, so a ratio far below it is not suspect.
const bool kPointConversionTargets = kite::bench::addRatioTarget(
    {"BM_PointConversionsVsCachedIds/iterations:6/manual_time", "", 0.9, 0, true, 0.05});

} // namespace point_conversion_bench
