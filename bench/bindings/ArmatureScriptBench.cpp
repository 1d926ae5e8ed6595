// Armature callbacks from script: 200 playing armatures whose animations have script movement and
// frame callbacks, 600 frames of updates, against 200 whose C++ listeners call the same functions
// through a JSFunctionWrapper with the same this and arguments. Paired rounds by thread CPU time
// (PairedRounds.h).
#include "floors/ScriptLoops.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"

#include "armature/Armature.h"
#include "armature/ArmatureDataManager.h"
#include "base/AutoreleasePool.h"
#include "bindings/Conversions.h"
#include "bindings/ErrorReporting.h"
#include "bindings/JSFunctionWrapper.h"
#include "bindings/Proxy.h"
#include "bindings/ScriptingCore.h"
#include "bindings/manual/StudioManual.h"
#include "bindings/modules/studio/StudioModule.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace armature_script_bench {

constexpr int kArmatures = 200;
constexpr int kFrames = 600;
// One step per frame at 60 frames a second, so a call of play covers 600 / 60 = 10 seconds of
// animation.
constexpr float kDt = 1.0f / 60;

// Two bones without displays; the walk loops every 11 frames with a frame event on its way.
const char* const kWalker = R"(<skeleton version="1.0">
<armatures><armature name="walker"><b name="body" z="0"/><b name="arm" parent="body" z="1"/></armature></armatures>
<animations><animation name="walker">
  <mov name="walk" dr="11" to="0" drTW="10" lp="1">
    <b name="body"><f x="16" y="-24" dr="5"/><f x="26" y="-24" dr="5" evt="step"/><f x="36" y="-24" dr="1"/></b>
    <b name="arm"><f x="16" y="-44" dr="10"/><f x="36" y="-44" dr="1"/></b>
  </mov>
</animation></animations></skeleton>)";

// Both sides call these same two functions with the same target, so the counters add up the events
// of the scripted and the C++ armatures together. The list lets C++ find the armatures that make
// created; the retain there is paired with the release in the script run at the end of the
// benchmark.
const char* const kArmatureScript = R"JS(
var armatureBench = { moves: 0, frames: 0, target: {}, list: [] };
armatureBench.onMove = function (armature, type, id) { armatureBench.moves++; };
armatureBench.onFrame = function (bone, name, origin, current) { armatureBench.frames++; };
armatureBench.make = function (n) {
    for (var i = 0; i < n; ++i) {
        var a = ccs.Armature.create("walker");
        a.retain();
        var animation = a.getAnimation();
        animation.setMovementEventCallFunc(armatureBench.onMove, armatureBench.target);
        animation.setFrameEventCallFunc(armatureBench.onFrame, armatureBench.target);
        animation.play("walk");
        armatureBench.list.push(a);
    }
};
)JS";

// The static initializer runs once, on the first call; later calls return the same core with the
// skeleton and the script already loaded.
ScriptingCore* armatureHost() {
    static ScriptingCore* core = [] {
        ScriptingCore* host = kite::bench::startScriptHost();
        JSContext* cx = host->getGlobalContext();
        JS::RootedObject global(cx, host->getGlobalObject());
        JSAutoRealm realm(cx, global);
        // Registers the studio classes only if the Armature type is not yet known to the bindings,
        // so a host that already has them is not given them twice.
        if (!jsb_find_type_class(typeid(kite::studio::Armature).name())) {
            register_all_kite_studio(cx, global);
            register_all_kite_studio_manual(cx, global);
        }
        const std::string path =
            (std::filesystem::temp_directory_path() / "kite-armature-script-bench.xml").string();
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the data manager is given its path.
        std::ofstream(path) << kWalker;
        kite::studio::ArmatureDataManager::getInstance()->addArmatureFileInfo(path);
        host->executeString(kArmatureScript);
        return host;
    }();
    return core;
}

// Running total since the script was loaded; callers take the difference of two readings.
double heard() {
    return kite::bench::scriptValue("armatureBench.moves + armatureBench.frames").toNumber();
}

// Calls the function with the event's values as the binding does: the native's object first.
template <class N, class... A>
void callThrough(JSFunctionWrapper& wrapper, N* native, A... values) {
    JSContext* cx = wrapper.getContext();
    if (!cx) return;
    // One slot for the native plus one per value: a movement event fills 3, a frame event 4. The
    // array is rooted because converting a later string may trigger a collection while earlier
    // values wait in it.
    JS::RootedValueArray<1 + sizeof...(A)> args(cx);
    js_proxy* proxy = native ? js_get_or_create_proxy(cx, native) : nullptr;
    args[0].set(proxy ? JS::ObjectOrNullValue(proxy->obj) : JS::NullValue());
    unsigned slot = 1;
    // Strings become script strings and other values are narrowed to int32. The comma fold below
    // runs left to right, so the slots follow the order of the parameters.
    auto put = [&](const auto& value) {
        using V = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<V, std::string>)
            args[slot++].set(std_string_to_jsval(cx, value));
        else
            args[slot++].setInt32(int32_t(value));
    };
    (put(values), ...);
    JS::RootedValue result(cx);
    // A failed call is reported here, so its exception does not stay pending on the context when
    // the next event arrives.
    if (!wrapper.invoke(args, &result)) kite::script::reportPendingException(cx);
}

std::vector<kite::studio::Armature*> cppArmatures(JSContext* cx) {
    JS::RootedValue onMove(cx, kite::bench::scriptValue("armatureBench.onMove"));
    JS::RootedValue onFrame(cx, kite::bench::scriptValue("armatureBench.onFrame"));
    JS::RootedValue target(cx, kite::bench::scriptValue("armatureBench.target"));
    // One wrapper per function serves all 200 armatures; the listeners' copies of the shared
    // pointer keep it alive after this function returns.
    auto moves = std::make_shared<JSFunctionWrapper>(cx, &target.toObject(), onMove);
    auto frames = std::make_shared<JSFunctionWrapper>(cx, &target.toObject(), onFrame);
    std::vector<kite::studio::Armature*> list;
    for (int i = 0; i < kArmatures; ++i) {
        auto* armature = kite::studio::Armature::create("walker");
        // The caller owns this reference and must release it once the rounds are over.
        armature->retain();
        auto* animation = armature->getAnimation();
        animation->setMovementEventCallFunc(
            [moves](kite::studio::Armature* a, kite::studio::MovementEventType type, const std::string& id) {
                callThrough<kite::studio::Armature, int, std::string>(*moves, a, int(type), id);
            });
        animation->setFrameEventCallFunc(
            [frames](kite::studio::Bone* bone, const std::string& name, int origin, int current) {
                callThrough<kite::studio::Bone, std::string, int, int>(*frames, bone, name, origin, current);
            });
        animation->play("walk");
        list.push_back(armature);
    }
    return list;
}

// Has the script build its armatures, then reads the native pointers back through their proxies.
// The pointers are borrowed: the script's own retain keeps the armatures alive.
std::vector<kite::studio::Armature*> scriptArmatures(JSContext* cx) {
    const std::string make = "armatureBench.make(" + std::to_string(kArmatures) + ");";
    ScriptingCore::getInstance()->executeString(make.c_str());
    JS::RootedValue listValue(cx, kite::bench::scriptValue("armatureBench.list"));
    JS::RootedObject list(cx, &listValue.toObject());
    std::vector<kite::studio::Armature*> natives;
    JS::RootedValue element(cx);
    for (int i = 0; i < kArmatures; ++i) {
        // If make stopped early, say after 50, element 50 is undefined and the loop ends with 50
        // natives, which the caller's size check rejects.
        if (!JS_GetElement(cx, list, uint32_t(i), &element) || !element.isObject()) break;
        js_proxy* proxy = jsb_get_js_proxy(&element.toObject());
        if (auto* armature = proxy ? dynamic_cast<kite::studio::Armature*>(proxy->ptr) : nullptr)
            natives.push_back(armature);
    }
    return natives;
}

// Advances all armatures by one frame before starting the next, 200 x 600 = 120,000 updates per
// call. Animation state carries over from one call to the next.
double play(const std::vector<kite::studio::Armature*>& armatures) {
    return kite::bench::threadCpuSecondsInPool([&] {
        for (int frame = 0; frame < kFrames; ++frame)
            for (kite::studio::Armature* armature : armatures) armature->update(kDt);
    });
}

void BM_ArmatureScriptCallbacksVsWrapper(benchmark::State& state) {
    ScriptingCore* core = armatureHost();
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    std::vector<kite::studio::Armature*> scripted = scriptArmatures(cx);
    std::vector<kite::studio::Armature*> plain = cppArmatures(cx);
    if (scripted.size() != size_t(kArmatures)) return state.SkipWithError("the benchmark script did not run");
    // Both lists are built by now, so creating the armatures stays out of the timed rounds.
    const double before = heard();
    kite::bench::PairedRounds rounds([&] { return play(scripted); }, [&] { return play(plain); });
    rounds.run(state, double(kArmatures) * kFrames);
    const double events = heard() - before;
    state.counters["events"] = events;
    // Without any callback the two sides would only compare bare updates, so the result is marked
    // as an error.
    if (events <= 0) state.SkipWithError("no callback ran");
    for (kite::studio::Armature* armature : plain) armature->release();
    // Emptying the list matters as much as the releases: a later run reads from index 0 and would
    // otherwise pick up these old armatures.
    core->executeString(
        "armatureBench.list.forEach(function (a) { a.release(); }); armatureBench.list = [];");
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
}
BENCHMARK(BM_ArmatureScriptCallbacksVsWrapper)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The name includes the suffixes that Iterations(10) and UseManualTime() add, so changing either
// above means changing this string too.
[[maybe_unused]] const bool kArmatureScriptTargets = kite::bench::addRatioTarget(
    {"BM_ArmatureScriptCallbacksVsWrapper/iterations:10/manual_time", "", 1.3, 0, true});

} // namespace armature_script_bench
