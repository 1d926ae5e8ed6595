// 100 system-font labels whose text a script changes every frame (`setString` on each), 60 frames
// drawn in a headless target, beside the same texts set from C++ and drawn alike (PairedRounds.h).
#include "floors/ScriptLoops.h"
#include "harness/HeadlessTarget.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"

#include "2d/text/Label.h"
#include "base/AutoreleasePool.h"
#include "bindings/Proxy.h"
#include "bindings/ScriptingCore.h"
#include "core/Node.h"
#include "math/Mat4.h"
#include "renderer/Renderer.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// The texts count on this being 100: a label's number is frame * 100 + index, so frame 61 ends at
// 6199 and frame 62 starts at 6200. With more labels, neighbouring frames would share numbers.
constexpr int kScriptLabels = 100;
constexpr int kScriptLabelFrames = 60;
// Wide and high enough for the grid of label positions, which runs from (60, 30) to (960, 570).
constexpr int kScriptLabelWidth = 1136;
constexpr int kScriptLabelHeight = 640;

// The same text on both sides: "Score " and frame * 100 + index.
const char* const kScriptLabelScript = R"JS(
var benchLabels = [];
function setLabelStrings(labels, frame) {
    var i = 0;
    for (; i < labels.length; ++i) labels[i].setString("Score " + (frame * 100 + i));
    return i;
}
)JS";

kite::bench::HeadlessTarget& scriptLabelTarget() {
    static kite::bench::HeadlessTarget made(kScriptLabelWidth, kScriptLabelHeight);
    return made;
}

// The labels under one parent, their script objects in `benchLabels`.
struct ScriptLabels {
    // Starts with the reference that `new` gives; the destructor's release() gives it up.
    kite::Node* parent = new kite::Node();
    std::vector<kite::Label*> labels;
    kite::Renderer renderer;

    // Needs a current GL context, so the caller makes the headless target current before it builds
    // this.
    ScriptLabels() {
        renderer.initGLView();
        ScriptingCore* core = kite::bench::startScriptHost();
        // Runs for each new set, giving an empty `benchLabels`; it must come before the array is
        // looked up below.
        core->executeString(kScriptLabelScript);
        JSContext* cx = core->getGlobalContext();
        JS::RootedObject global(cx, core->getGlobalObject());
        JSAutoRealm realm(cx, global);
        JS::RootedObject array(cx, &kite::bench::scriptValue("benchLabels").toObject());
        // Ends with the constructor, so autoreleased references go here and not inside a timed
        // round. Each label is added to `parent` before that.
        kite::AutoreleasePool pool;
        for (int i = 0; i < kScriptLabels; ++i) {
            kite::Label* label = kite::Label::createWithSystemFont("Score 0", "Sans", 16);
            // Ten labels to a row: label 37 has column 7 and row 3, so it sits at (760, 210).
            label->setPosition(float(60 + (i % 10) * 100), float(30 + (i / 10) * 60));
            parent->addChild(label);
            labels.push_back(label);
            js_proxy* proxy = js_get_or_create_proxy(cx, label);
            JS::RootedValue value(cx, JS::ObjectOrNullValue(proxy ? proxy->obj.get() : nullptr));
            JS_SetElement(cx, array, uint32_t(i), value);
        }
    }
    // The script array lets go of the label objects first, then the parent is released.
    ~ScriptLabels() {
        ScriptingCore::getInstance()->executeString("benchLabels = [];");
        parent->release();
    }

    // Drawing is timed on both sides, so the ratio compares whole frames, text change and drawing
    // together, and not the bare setString calls.
    double draw() {
        const double start = kite::bench::threadCpuSeconds();
        glClear(GL_COLOR_BUFFER_BIT);
        parent->visit(&renderer, kite::Mat4::IDENTITY, 0);
        renderer.render();
        glFinish();
        return kite::bench::threadCpuSeconds() - start;
    }
};

void BM_ScriptSystemLabelsSetStringVsNative(benchmark::State& state) {
    if (!scriptLabelTarget().use()) return state.SkipWithError("no headless GL context");
    ScriptLabels set;
    JSContext* cx = ScriptingCore::getInstance()->getGlobalContext();
    JS::RootedValue array(cx, kite::bench::scriptValue("benchLabels"));
    // Shared by both sides, so no two rounds use the same frame numbers. Round 1 covers frames 60
    // to 119 and starts at "Score 6000"; round 2 starts at "Score 12000". A label is therefore
    // never given the text it already shows.
    int round = 0;
    const kite::bench::LoopCheck labelsSet = kite::bench::returns(kScriptLabels);
    auto candidate = [&] {
        ++round;
        double seconds = 0;
        for (int f = 0; f < kScriptLabelFrames; ++f) {
            seconds += kite::bench::timedScriptCall(state, "setLabelStrings", array,
                                                    round * kScriptLabelFrames + f, labelsSet);
            seconds += set.draw();
        }
        return seconds;
    };
    auto floor = [&] {
        ++round;
        double seconds = 0;
        for (int f = 0; f < kScriptLabelFrames; ++f) {
            // The clock starts before the strings are built, as the script's time includes its own
            // concatenation.
            const double start = kite::bench::threadCpuSeconds();
            const int frame = round * kScriptLabelFrames + f;
            for (int i = 0; i < kScriptLabels; ++i)
                set.labels[size_t(i)]->setString("Score " + std::to_string(frame * 100 + i));
            seconds += kite::bench::threadCpuSeconds() - start;
            seconds += set.draw();
        }
        return seconds;
    };
    // One untimed round of each: the first texts and textures.
    candidate();
    floor();
    kite::bench::PairedRounds rounds(candidate, floor);
    rounds.run(state, double(kScriptLabels) * kScriptLabelFrames);
}
BENCHMARK(BM_ScriptSystemLabelsSetStringVsNative)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The name has to match the registered benchmark in full, including the iteration count: changing
// Iterations(5) above means changing it here too.
const bool kScriptLabelTargets = kite::bench::addRatioTarget(
    {"BM_ScriptSystemLabelsSetStringVsNative/iterations:5/manual_time", "", 1.2, 0, true});

} // namespace
