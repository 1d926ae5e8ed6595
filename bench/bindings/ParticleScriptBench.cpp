// 10 Fireworks made by one script call (cc.ParticleFireworks.create, setPosition, addChild) and
// then run 60 frames (updated, visited and rendered into a small headless target), beside the
// same made from C++ in the same rounds (PairedRounds.h), by thread CPU time. The ratio's spread
// over the rounds is printed with it.
#include "floors/ScriptLoops.h"
#include "harness/HeadlessTarget.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"

#include "2d/particles/ParticleExamples.h"
#include "base/AutoreleasePool.h"
#include "bindings/Proxy.h"
#include "bindings/ScriptingCore.h"
#include "core/Node.h"
#include "math/Mat4.h"
#include "renderer/Renderer.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kFireworksSize = 256;
constexpr int kFireworks = 10;
constexpr int kFireworksFrames = 60;
// Run on each side before measuring, with the results thrown away.
constexpr int kFireworksWarmRounds = 6;
constexpr float kFireworksDt = 1.0f / 60;

// The positions must stay the same as those of fireworksPosition. `| 0` cuts the quotient to a
// whole number, as integer division does in C++.
const char* const kFireworksScript = R"JS(
var fireworksRoot = null;
function makeFireworks(root, n) {
    for (var i = 0; i < n; ++i) {
        var f = cc.ParticleFireworks.create();
        f.setPosition(32 + 48 * (i % 5), 64 + 128 * ((i / 5) | 0));
        root.addChild(f);
    }
    return i;
}
)JS";

// Five effects to a row: effect 7 has column 2 and row 1, so it sits at (128, 192). All ten lie
// inside the 256 by 256 target.
kite::Vec2 fireworksPosition(int i) {
    return kite::Vec2(float(32 + 48 * (i % 5)), float(64 + 128 * (i / 5)));
}

// Members are destroyed in reverse order, so the renderer goes before the headless target declared
// above it.
struct FireworksRun {
    kite::bench::HeadlessTarget gl{kFireworksSize, kFireworksSize};
    kite::Renderer renderer;
    kite::Node* root = nullptr;

    FireworksRun() {
        ScriptingCore* core = kite::bench::startScriptHost();
        core->executeString(kFireworksScript);
        root = new kite::Node();
        JSContext* cx = core->getGlobalContext();
        JS::RootedObject global(cx, core->getGlobalObject());
        JSAutoRealm realm(cx, global);
        js_proxy* proxy = js_get_or_create_proxy(cx, root);
        JS::RootedValue value(cx, JS::ObjectOrNullValue(proxy ? proxy->obj.get() : nullptr));
        // Set after the script has run, because the script assigns null to `fireworksRoot`.
        JS_SetProperty(cx, global, "fireworksRoot", value);
    }
    ~FireworksRun() {
        // Drops the script's reference to the root's object before the native node is released.
        ScriptingCore::getInstance()->executeString("fireworksRoot = null;");
        root->removeAllChildren();
        root->release();
    }

    // Must succeed before the first frame is run: the renderer is set up only once the GL context
    // is current.
    bool ready() {
        if (!gl.use()) return false;
        renderer.initGLView();
        return true;
    }

    // The effects' autoreleased references go at the first frame's end, as in a running game.
    double runFrames() {
        const double start = kite::bench::threadCpuSeconds();
        // Comes after the effects were added to the root, which keeps them alive once the pool
        // lets go of them. The cost is inside the timed part on both sides.
        kite::PoolManager::getInstance()->getCurrentPool()->clear();
        for (int frame = 0; frame < kFireworksFrames; ++frame) {
            // The effects are updated by hand with a fixed step, so a run covers one second of
            // effect time however long it takes. The cast relies on the root having only particle
            // systems as children.
            for (kite::Node* child : root->getChildren())
                static_cast<kite::ParticleSystem*>(child)->update(kFireworksDt);
            root->visit(&renderer, kite::Mat4::IDENTITY, 0);
            renderer.render();
        }
        glFinish();
        const double seconds = kite::bench::threadCpuSeconds() - start;
        // Done after the clock is read, so removal is not timed, and the next run begins with an
        // empty root.
        root->removeAllChildren();
        return seconds;
    }
};

// Takes its own copy, so sorting does not disturb the caller's order.
double fireworksQuantile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // Picks the nearest rank without interpolation: for 40 values, q = 0.25 gives 9.75 + 0.5, so
    // index 10, and q = 1 gives index 39.
    return values[size_t(q * double(values.size() - 1) + 0.5)];
}

void BM_ScriptFireworksVsNative(benchmark::State& state) {
    FireworksRun run;
    if (!run.ready()) return state.SkipWithError("no headless GL context");
    JSContext* cx = ScriptingCore::getInstance()->getGlobalContext();
    JS::RootedValue rootValue(cx, kite::bench::scriptValue("fireworksRoot"));
    std::vector<double> candidates, floors;
    auto candidate = [&] {
        // Both sides restart the C random sequence from the same seed before they make their
        // effects.
        std::srand(7);
        const double build = kite::bench::timedScriptCall(state, "makeFireworks", rootValue, kFireworks);
        const double total = build + run.runFrames();
        candidates.push_back(total);
        return total;
    };
    auto floor = [&] {
        std::srand(7);
        const double start = kite::bench::threadCpuSeconds();
        for (int i = 0; i < kFireworks; ++i) {
            kite::ParticleFireworks* f = kite::ParticleFireworks::create();
            f->setPosition(fireworksPosition(i));
            run.root->addChild(f);
        }
        const double total = kite::bench::threadCpuSeconds() - start + run.runFrames();
        floors.push_back(total);
        return total;
    };
    for (int i = 0; i < kFireworksWarmRounds; ++i) {
        candidate();
        floor();
    }
    // Drops the warm-up totals, so that index 0 is the first measured run and the pairing below
    // lines up with the rounds.
    candidates.clear();
    floors.clear();
    kite::bench::PairedRounds rounds(candidate, floor);
    rounds.run(state, kFireworks * kFireworksFrames);
    // The rounds' ratios as PairedRounds forms them: candidate, floor, floor, candidate.
    std::vector<double> ratios;
    // Two neighbouring totals from each side make one ratio: candidates of 10 and 12 ms against
    // floors of 10 and 10 ms give 22 / 20 = 1.1. An unpaired last value is left out.
    for (size_t i = 0; i + 1 < candidates.size() && i + 1 < floors.size(); i += 2)
        ratios.push_back((candidates[i] + candidates[i + 1]) / (floors[i] + floors[i + 1]));
    state.counters["ratio_min"] = fireworksQuantile(ratios, 0);
    state.counters["ratio_q1"] = fireworksQuantile(ratios, 0.25);
    state.counters["ratio_q3"] = fireworksQuantile(ratios, 0.75);
    state.counters["ratio_max"] = fireworksQuantile(ratios, 1);
    state.counters["script_ms"] = kite::bench::median(candidates) * 1e3;
    state.counters["cxx_ms"] = kite::bench::median(floors) * 1e3;
}
BENCHMARK(BM_ScriptFireworksVsNative)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

// The ratio covers creation and all 60 frames together, so the binding's cost is only a part of
// what is held to 1.05.
const bool kFireworksTargets =
    kite::bench::addRatioTarget({"BM_ScriptFireworksVsNative/iterations:40/manual_time", "", 1.05, 0, true});

} // namespace
