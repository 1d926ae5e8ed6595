// Control targets in paired rounds by thread CPU time (PairedRounds.h): 10^4
// sendActionsForControlEvents(256) on a button whose value-changed target a script added,
// against as many on a second button whose C++ target calls the same function through a
// JSFunctionWrapper with the same this and arguments.
#include "floors/ScriptLoops.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"

#include "bindings/ErrorReporting.h"
#include "bindings/JSFunctionWrapper.h"
#include "bindings/Proxy.h"
#include "bindings/modules/extension/ExtensionModule.h"
#include "bindings/manual/extension/ExtensionManual.h"
#include "extension/ControlButton.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using kite::extension::Control;

// Sends in one timed run; the expected number of heard events is derived from it.
constexpr int kSends = 10000;

// Both sides end in the same changed function, so heard counts the events of both. Only the
// scripted button gets its target here; the plain one gets a WrapperTarget from C++. The literal
// 256 has to equal Control::EventType::VALUE_CHANGED, the event that is sent. The two retains are
// matched by the releases at the end of the benchmark.
const char* const kTargetScript = R"JS(
var targetBench = { heard: 0, target: {} };
targetBench.changed = function (control, event) { targetBench.heard++; };
targetBench.make = function () {
    targetBench.scripted = cc.ControlButton.create("a", "Arial", 12);
    targetBench.scripted.retain();
    targetBench.scripted.addTargetWithActionForControlEvents(targetBench.target, targetBench.changed, 256);
    targetBench.plain = cc.ControlButton.create("b", "Arial", 12);
    targetBench.plain.retain();
};
)JS";

// Can be called again in the same world: the classes and the script are each added only when a
// lookup shows they are absent. The classes come first because targetBench.make needs
// cc.ControlButton.
ScriptingCore* targetHost() {
    ScriptingCore* core = kite::bench::startScriptHost();
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    if (!jsb_find_type_class(typeid(Control).name())) {
        register_all_kite_extension(cx, global);
        register_all_kite_extension_manual(cx, global);
    }
    if (!kite::bench::scriptValue("typeof targetBench === 'object'").isTrue()) core->executeString(kTargetScript);
    return core;
}

// Null when the value is not an object, has no proxy, or wraps a native object of another type, so
// one check by the caller covers all three.
template <class T>
T* targetNativeOf(JS::HandleValue value) {
    js_proxy* proxy = value.isObject() ? jsb_get_js_proxy(&value.toObject()) : nullptr;
    return proxy ? dynamic_cast<T*>(proxy->ptr) : nullptr;
}

// The floor's target: the same call as the script target's, through a wrapper.
class WrapperTarget : public kite::Ref {
public:
    WrapperTarget(JSContext* cx, JS::HandleObject self, JS::HandleValue function)
        : _cx(cx), _wrapper(std::make_shared<JSFunctionWrapper>(cx, self, function)) {}
    // Builds the arguments the script target receives, the control's script object and the event
    // as an integer, here 256. A control without a proxy is passed as null. A failed call is
    // reported at once, so its exception is not still pending at the next send.
    void onEvent(kite::Ref* control, Control::EventType event) {
        js_proxy* proxy = jsb_get_native_proxy(control);
        JS::RootedValueArray<2> args(_cx);
        args[0].set(proxy ? JS::ObjectOrNullValue(proxy->obj) : JS::NullValue());
        args[1].setInt32(static_cast<int>(event));
        JS::RootedValue result(_cx);
        if (!_wrapper->invoke(args, &result)) kite::script::reportPendingException(_cx);
    }

private:
    JSContext* _cx;
    std::shared_ptr<JSFunctionWrapper> _wrapper;
};

void BM_ControlScriptTargetVsWrapperTarget(benchmark::State& state) {
    ScriptingCore* core = targetHost();
    JSContext* cx = core->getGlobalContext();
    // Makes two new buttons on each run; the values read below are rooted because later script
    // calls can trigger garbage collection.
    core->executeString("targetBench.make();");
    JS::RootedValue scriptedValue(cx, kite::bench::scriptValue("targetBench.scripted"));
    JS::RootedValue plainValue(cx, kite::bench::scriptValue("targetBench.plain"));
    JS::RootedValue function(cx, kite::bench::scriptValue("targetBench.changed"));
    JS::RootedValue self(cx, kite::bench::scriptValue("targetBench.target"));
    auto* scripted = targetNativeOf<Control>(scriptedValue);
    auto* plain = targetNativeOf<Control>(plainValue);
    if (!scripted || !plain || !function.isObject() || !self.isObject())
        return state.SkipWithError("the benchmark script did not run");
    JS::RootedObject selfObject(cx, &self.toObject());
    // Starts with one reference owned by this function, which is dropped at the end, after the
    // last send and after the buttons are released. The early return above comes before it, so
    // nothing is left to free there.
    auto* floor = new WrapperTarget(cx, selfObject, function);
    plain->addTargetWithActionForControlEvents(floor, kite::extension::controlHandler(&WrapperTarget::onEvent),
                                               Control::EventType::VALUE_CHANGED);
    // One lambda serves both sides, so the loop and the send are identical and only the target
    // behind the button differs.
    const auto sends = [](Control* control) {
        return kite::bench::threadCpuSecondsInPool([control] {
            for (int i = 0; i < kSends; ++i) control->sendActionsForControlEvents(Control::EventType::VALUE_CHANGED);
        });
    };
    // The counter lives in the script world and make() does not reset it, so the check uses the
    // difference from this starting value.
    const double heardBefore = kite::bench::scriptValue("targetBench.heard").toNumber();
    kite::bench::PairedRounds rounds([&] { return sends(scripted); }, [&] { return sends(plain); });
    rounds.run(state, kSends);
    // With 10 iterations the difference must be 400,000: two sides, two runs each per round,
    // 10,000 sends a run. A target that was not called, or was called twice, shows up here.
    const double heard = kite::bench::scriptValue("targetBench.heard").toNumber() - heardBefore;
    core->executeString("targetBench.scripted.release(); targetBench.plain.release();");
    floor->release();
    // Each side runs twice a round.
    if (heard != 4.0 * kSends * static_cast<double>(state.iterations()))
        state.SkipWithError("the targets missed events");
}
BENCHMARK(BM_ControlScriptTargetVsWrapperTarget)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// Looked up by the full benchmark name, so the iteration count in it has to follow Iterations(10)
// above.
const bool kTargetTargets = kite::bench::addRatioTarget(
    {"BM_ControlScriptTargetVsWrapperTarget/iterations:10/manual_time", "", 1.3, 0, true});

} // namespace
