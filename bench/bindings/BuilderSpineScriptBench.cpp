// The scene-file and skeleton bindings in paired rounds by thread CPU time (PairedRounds.h).
// Load: a .kbi document of 5,000 nodes read by a script's `load` against a KBReader reading the
// same file from C++.
// Listener: 100 skeleton animations stepped for 600 frames with a listener set by script, against
// as many whose C++ listener calls the same function through a JSFunctionWrapper with the same
// this and arguments.
#include "floors/ScriptLoops.h"
#include "harness/HeadlessTarget.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"

#include "bindings/ErrorReporting.h"
#include "bindings/JSFunctionWrapper.h"
#include "bindings/Proxy.h"
#include "bindings/manual/BuilderManual.h"
#include "bindings/manual/SpineManual.h"
#include "bindings/manual/SpineSnapshots.h"
#include "bindings/modules/builder/BuilderModule.h"
#include "bindings/modules/spine/SpineModule.h"
#include "builder/KBReader.h"
#include "builder/NodeLoaderLibrary.h"
#include "core/Node.h"
#include "kit/KbiWriter.h"
#include "skeleton/SkeletonAnimation.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace builder_spine_script_bench {

namespace kbi = kite::test::kbi;

// Measures what script adds to two engine jobs, reading a scene file and hearing animation events,
// by doing each job from script and from C++ in alternation. Both benchmarks first make a headless
// target current, then call builderSpineHost(), which adds the bindings and the helper script only
// where they are absent. Inputs are prepared outside the timed parts: a document in a temporary
// file, or two equal sets of skeletons with their listeners attached. Results are judged after the
// rounds, through a flag or the script's `heard` counter, so that a run that did no work is
// reported as an error.
constexpr int kDocumentNodes = 5000;
constexpr int kSkeletons = 100;
constexpr int kSkeletonFrames = 600;
// With 600 frames, one round plays 600 / 60 = 10 seconds of animation on each skeleton.
constexpr float kSkeletonFrame = 1.0f / 60;

// `load` answers -1 when no root comes back, which can never equal the expected child count.
// `listen` is the one function both listener sides end up calling, so `heard` counts the events of
// both.
const char* const kBuilderSpineScript = R"JS(
var builderSpineBench = { heard: 0, target: {} };
builderSpineBench.listen = function (node, track, type, event, loops) { builderSpineBench.heard++; };
builderSpineBench.load = function (path) {
    var root = cc._Reader.create().load(path);
    return root ? root.getChildrenCount() : -1;
};
builderSpineBench.attach = function (node) {
    node.setAnimationListener(builderSpineBench.target, builderSpineBench.listen);
};
)JS";

ScriptingCore* builderSpineHost() {
    ScriptingCore* core = kite::bench::startScriptHost();
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    // The host is shared and this function runs once per benchmark call, so a class that is
    // already known means its module must not be registered again.
    if (!jsb_find_type_class(typeid(kite::builder::KBReader).name())) {
        register_all_kite_builder(cx, global);
        register_all_kite_builder_manual(cx, global);
    }
    if (!jsb_find_type_class(typeid(spine::SkeletonAnimation).name())) {
        register_all_kite_spine(cx, global);
        register_all_kite_spine_manual(cx, global);
    }
    // Running the script again would replace the object and set `heard` back to 0.
    if (!kite::bench::scriptValue("typeof builderSpineBench === 'object'").isTrue())
        core->executeString(kBuilderSpineScript);
    return core;
}

// A root of 5,000 nodes of three kinds with their common properties, in a temporary file.
std::string builderBenchDocument() {
    kite::test::KbiDocument document;
    static const char* const kinds[] = {"CCNode", "CCLayerColor", "CCSprite"};
    document.root.className = "CCNode";
    // Starts at 1 because the root counts as a node: 4,999 children and the root make 5,000.
    for (int i = 1; i < kDocumentNodes; ++i) {
        kite::test::KbiNode node;
        // The kinds take turns: i = 1 gives CCLayerColor, 2 gives CCSprite, 3 gives CCNode.
        node.className = kinds[i % 3];
        // The remainders vary the values while keeping them in range; node 500 sits at (20, 180).
        node.properties = {kbi::position("position", float(i % 480), float(i % 320)),
                           kbi::size("contentSize", 40, 20),
                           kbi::point("anchorPoint", 0.5f, 0.5f),
                           kbi::degrees("rotation", float(i % 360)),
                           kbi::integer("tag", i),
                           kbi::check("visible", true)};
        document.root.children.push_back(node);
    }
    const std::string path = (std::filesystem::temp_directory_path() / "kite-bench-5000-nodes.kbi").string();
    const std::vector<uint8_t> bytes = document.bytes();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the path is handed to a reader. The file name is fixed, and a later call overwrites the
    // file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

void BM_KbiScriptLoadVsReader(benchmark::State& state) {
    // Static, so that the target is made once even if the library calls this function several
    // times.
    static kite::bench::HeadlessTarget target{480, 320};
    if (!target.use()) return state.SkipWithError("no GL context");
    ScriptingCore* core = builderSpineHost();
    JSContext* cx = core->getGlobalContext();
    const std::string path = builderBenchDocument();
    // Either side clears it on a bad load and nothing sets it again, so one failure in any round
    // fails the benchmark.
    bool complete = true;
    const auto scriptLoad = [&] {
        JS::RootedObject global(cx, core->getGlobalObject());
        JSAutoRealm realm(cx, global);
        JS::RootedValue bench(cx, kite::bench::scriptValue("builderSpineBench"));
        JS::RootedObject object(cx, bench.isObject() ? &bench.toObject() : nullptr);
        JS::RootedValueArray<1> args(cx);
        // The path is converted before the timer starts, so the script side is charged for the
        // call and the load only.
        args[0].set(std_string_to_jsval(cx, path));
        JS::RootedValue result(cx);
        return kite::bench::threadCpuSecondsInPool([&] {
            // A failed call leaves `result` undefined, which the next test catches; the exception
            // is cleared so that it does not stay pending into the next round.
            if (!object || !JS_CallFunctionName(cx, object, "load", args, &result))
                JS_ClearPendingException(cx);
            // The root's child count must be 4999, the same number the C++ side checks.
            if (!result.isInt32() || result.toInt32() != kDocumentNodes - 1) complete = false;
        });
    };
    const auto cppLoad = [&] {
        return kite::bench::threadCpuSecondsInPool([&] {
            auto* reader = new kite::builder::KBReader(kite::builder::NodeLoaderLibrary::getInstance());
            kite::Node* root = reader->readNodeGraphFromFile(path.c_str());
            if (!root || root->getChildrenCount() != kDocumentNodes - 1) complete = false;
            // Gives back the reference from `new`; the root has already been checked by then.
            reader->release();
        });
    };
    kite::bench::PairedRounds rounds(scriptLoad, cppLoad);
    rounds.run(state, kDocumentNodes);
    // Both sides open the file in every round, so it can go only after the last one.
    std::filesystem::remove(path);
    if (!complete) state.SkipWithError("a document was not read whole");
}
BENCHMARK(BM_KbiScriptLoadVsReader)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor's listener: the same function through a JSFunctionWrapper, with the same arguments.
class WrapperSkeletonListener : public spine::AnimationListenerTarget {
public:
    // One wrapper is shared by all the listeners, and each keeps it alive through its own
    // shared_ptr.
    explicit WrapperSkeletonListener(std::shared_ptr<JSFunctionWrapper> wrapper)
        : _wrapper(std::move(wrapper)) {}

    // The parameters must keep the order of the script's `listen`, and their types must fit the
    // member pointer cast made where the listener is attached.
    void heard(spine::SkeletonAnimation* node, int track, spine::spEventType type, spine::spEvent* event,
               int loops) {
        JSContext* cx = _wrapper->getContext();
        if (!cx) return;
        js_proxy* proxy = js_get_or_create_proxy(cx, node);
        JS::RootedValueArray<5> args(cx);
        args[0].set(proxy ? JS::ObjectOrNullValue(proxy->obj) : JS::NullValue());
        args[1].setInt32(track);
        args[2].setInt32(static_cast<int>(type));
        args[3].set(kite::script::spine_event_to_jsval(cx, event));
        args[4].setInt32(loops);
        JS::RootedValue result(cx);
        // A failed call is reported here, as the animation that raised the event has no way to
        // receive a script exception.
        if (!_wrapper->invoke(args, &result)) kite::script::reportPendingException(cx);
    }

private:
    std::shared_ptr<JSFunctionWrapper> _wrapper;
};

std::vector<spine::SkeletonAnimation*> spineBenchNodes() {
    const std::string dir = std::string(KITE_BENCH_SOURCE_DIR) + "/tests/skeleton/data/";
    std::vector<spine::SkeletonAnimation*> nodes;
    for (int i = 0; i < kSkeletons; ++i) {
        spine::SkeletonAnimation* node =
            spine::SkeletonAnimation::createWithFile(dir + "animated.json", dir + "pages.atlas", 1);
        // A failed load ends the loop with a short list, which the caller notices by comparing the
        // size with kSkeletons.
        if (!node) break;
        // This reference belongs to the caller, who releases each node when the rounds are over.
        node->retain();
        nodes.push_back(node);
    }
    return nodes;
}

double spineBenchFrames(const std::vector<spine::SkeletonAnimation*>& nodes) {
    return kite::bench::threadCpuSecondsInPool([&] {
        // Restarts the looping animation on track 0 at the start of each round, inside the timed
        // part on both sides.
        for (spine::SkeletonAnimation* node : nodes) node->setAnimation(0, "spin", true);
        for (int frame = 0; frame < kSkeletonFrames; ++frame)
            for (spine::SkeletonAnimation* node : nodes) node->update(kSkeletonFrame);
    });
}

void BM_SkeletonScriptListenerVsWrapperListener(benchmark::State& state) {
    static kite::bench::HeadlessTarget target{480, 320};
    if (!target.use()) return state.SkipWithError("no GL context");
    ScriptingCore* core = builderSpineHost();
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    // Two separate sets, since a node has either the script listener or the wrapper one.
    std::vector<spine::SkeletonAnimation*> scripted = spineBenchNodes(), plain = spineBenchNodes();
    JS::RootedValue bench(cx, kite::bench::scriptValue("builderSpineBench"));
    JS::RootedValue function(cx, kite::bench::scriptValue("builderSpineBench.listen"));
    JS::RootedValue listenTarget(cx, kite::bench::scriptValue("builderSpineBench.target"));
    if (scripted.size() != kSkeletons || plain.size() != kSkeletons || !bench.isObject() ||
        !function.isObject())
        return state.SkipWithError("the skeletons or the benchmark script are missing");
    JS::RootedObject benchObject(cx, &bench.toObject());
    for (spine::SkeletonAnimation* node : scripted) {
        JS::RootedValueArray<1> args(cx);
        js_proxy* proxy = js_get_or_create_proxy(cx, node);
        args[0].set(proxy ? JS::ObjectOrNullValue(proxy->obj) : JS::NullValue());
        JS::RootedValue ignored(cx);
        if (!JS_CallFunctionName(cx, benchObject, "attach", args, &ignored)) JS_ClearPendingException(cx);
    }
    // Built with the same target object that `attach` passes, so `listen` runs with the same
    // `this` on both sides.
    auto wrapper = std::make_shared<JSFunctionWrapper>(cx, &listenTarget.toObject(), function);
    std::vector<std::unique_ptr<WrapperSkeletonListener>> listeners;
    for (spine::SkeletonAnimation* node : plain) {
        // The node is given a plain pointer, so the listener must stay at its address; growing the
        // vector moves only the unique_ptrs, not the listeners.
        listeners.push_back(std::make_unique<WrapperSkeletonListener>(wrapper));
        node->setAnimationListener(listeners.back().get(), static_cast<spine::SEL_AnimationStateEvent>(
                                                               &WrapperSkeletonListener::heard));
    }
    // The counter lives on in the shared script object, so only the difference from here on
    // belongs to this run.
    const double heardBefore = kite::bench::scriptValue("builderSpineBench.heard").toNumber();
    kite::bench::PairedRounds rounds([&] { return spineBenchFrames(scripted); },
                                     [&] { return spineBenchFrames(plain); });
    // One item is one skeleton stepped by one frame: 100 * 600 = 60,000 per round.
    rounds.run(state, double(kSkeletons) * kSkeletonFrames);
    const double heard = kite::bench::scriptValue("builderSpineBench.heard").toNumber() - heardBefore;
    // `heard` holds the events of both sides together, so the divisor covers the runs of both;
    // with 10 iterations the total is divided by 40.
    state.counters["events_per_side"] = heard / (4.0 * double(state.iterations()));
    // The listeners die with this function, while a node may have other owners, so the pointers
    // are cleared before the nodes are released.
    for (spine::SkeletonAnimation* node : plain) node->setAnimationListener(nullptr, nullptr);
    for (spine::SkeletonAnimation* node : scripted) node->release();
    for (spine::SkeletonAnimation* node : plain) node->release();
    if (heard <= 0) state.SkipWithError("the listeners heard nothing");
}
BENCHMARK(BM_SkeletonScriptListenerVsWrapperListener)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The names carry the iteration count and time mode set at BENCHMARK, so a change there has to be
// repeated here.
const bool kBuilderSpineTargets =
    kite::bench::addRatioTarget({"BM_KbiScriptLoadVsReader/iterations:10/manual_time", "", 1.05, 0, true}) &&
    kite::bench::addRatioTarget(
        {"BM_SkeletonScriptListenerVsWrapperListener/iterations:10/manual_time", "", 1.2, 0, true});

} // namespace builder_spine_script_bench
