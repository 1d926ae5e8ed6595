// The app's native service paths from and to script, in paired rounds by thread CPU time
// (PairedRounds.h), log lines going to a sink that drops them:
// - 10^5 GameJSB.doSomeString(885, ...) against an empty native that converts the same six
//   arguments and logs the same line: what the binding row, the service pointer and the
//   dispatcher add;
// - 10^4 CallJS::httpResultForjs with a 1 KiB body against executeFunctionWithOwner after the
//   same log line, with both arguments made anew for each call (the target's floor: every result
//   is a new text, so no call can reuse the last one's strings), and for reference with the
//   arguments made once. Every call must write its line (to standard output, flushed, one write
//   each), and the write is most of the call's time; a floor without it would measure the log
//   against nothing.
#include "floors/ScriptLoops.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"

#include "app/CallJS.h"
#include "app/GameJSB.h"
#include "app/GameJSBBinding.h"
#include "app/GameLogic.h"
#include "app/Global.h"
#include "base/Log.h"
#include "bindings/Conversions.h"

#include <benchmark/benchmark.h>

#include <string>

namespace app_services_bench {

constexpr int kCommandCalls = 100000;
constexpr int kResultCalls = 10000;

const char* const kCommandScript = R"JS(
var commandBench = { floor: { doSomeString: __commandBench.sixTexts } };
function commands(o, n) {
  for (var i = 0; i < n; ++i) o.doSomeString(885, "payload", "s2", "s3", "s4", "s5");
  return n;
}
var CppCall = { httpResultForjs: function (tag, body) { return body.length; } };
)JS";

void dropLine(void*, const char*) {}

// The floor: the six arguments converted as the row converts them, the dispatcher's line logged.
bool sixTextsNative(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int32_t code = 0;
    std::string texts[5];
    bool ok = argc == 6 && jsval_to_int32(cx, args[0], &code);
    for (unsigned i = 1; ok && i < 6; ++i) ok = jsval_to_std_string(cx, args[i], &texts[i - 1]);
    if (!ok) return false;
    kite::log("GameLogic=doSomeString=%d", code);
    args.rval().setUndefined();
    return true;
}

// The script world with GameJSB, connected to a GameLogic with a CallJS, the scripts running.
bool servicesReady() {
    static const bool ready = [] {
        ScriptingCore* core = kite::bench::startScriptHost();
        JSContext* cx = core->getGlobalContext();
        {
            JS::RootedObject global(cx, core->getGlobalObject());
            JSAutoRealm realm(cx, global);
            register_all_kite_custom(cx, global);
        }
        static const JSFunctionSpec natives[] = {JS_FN("sixTexts", sixTextsNative, 6, 0), JS_FS_END};
        kite::bench::defineNatives("__commandBench", natives);
        core->executeString(kCommandScript);
        core->executeString("commandBench.gjsb = cc.GameJSB.sharedGJSB();");
        kite::app::Global* global = kite::app::Global::getInstance();
        global->mGameLogic = new kite::app::GameLogic();
        global->mCallJS = kite::app::CallJS::create();
        global->mCallJS->retain();
        global->mScriptRunning = true;
        kite::GameJSB::setService(global->mGameLogic);
        return kite::bench::scriptValue("commandBench.gjsb").isObject();
    }();
    return ready;
}

void BM_AppDoSomeString885VsSixTextNative(benchmark::State& state) {
    if (!servicesReady()) return state.SkipWithError("the script world could not be made");
    kite::setLogSink(&dropLine, nullptr);
    kite::bench::pairedScriptLoop(state, "commands", "commandBench.gjsb", "commandBench.floor",
                                  kCommandCalls);
    kite::setLogSink(nullptr, nullptr);
}
BENCHMARK(BM_AppDoSomeString885VsSixTextNative)
    ->Iterations(6)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// 10^4 httpResultForjs(tag, 1 KiB body) through CallJS in paired rounds against `floor`, which
// calls CppCall.httpResultForjs with its owner, the texts and a rooted pair of argument slots.
using ResultFloor = void (*)(ScriptingCore*, JS::HandleValue owner, const std::string& tag,
                             const std::string& body, JS::RootedValueArray<2>& argv);

void pairedResultCalls(benchmark::State& state, ResultFloor floor) {
    if (!servicesReady()) return state.SkipWithError("the script world could not be made");
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    const std::string tag = "lobby";
    const std::string body(1024, 'b');
    JS::RootedValue owner(cx, kite::bench::scriptValue("CppCall"));
    JS::RootedValueArray<2> argv(cx);
    argv[0].set(std_string_to_jsval(cx, tag));
    argv[1].set(std_string_to_jsval(cx, body));
    if (!owner.isObject() || !core->executeFunctionWithOwner(owner, "httpResultForjs", 2, argv.begin()))
        return state.SkipWithError("CppCall.httpResultForjs did not run");
    kite::app::CallJS* call = kite::app::Global::getInstance()->mCallJS;
    kite::setLogSink(&dropLine, nullptr);
    kite::bench::PairedRounds rounds(
        [&] {
            return kite::bench::threadCpuSecondsInPool([&] {
                for (int i = 0; i < kResultCalls; ++i) call->httpResultForjs(tag, body);
            });
        },
        [&] { return kite::bench::threadCpuSecondsInPool([&] { floor(core, owner, tag, body, argv); }); });
    rounds.run(state, kResultCalls);
    kite::setLogSink(nullptr, nullptr);
}

// The arguments made once, before the rounds (no target: the log line's share shows against it).
void readyCalls(ScriptingCore* core, JS::HandleValue owner, const std::string&, const std::string&,
                JS::RootedValueArray<2>& argv) {
    for (int i = 0; i < kResultCalls; ++i)
        core->executeFunctionWithOwner(owner, "httpResultForjs", 2, argv.begin());
}

// The arguments made once, each call logged as CallJS logs it (no target: the two strings each
// call must make show against it).
void loggedReadyCalls(ScriptingCore* core, JS::HandleValue owner, const std::string& tag, const std::string&,
                      JS::RootedValueArray<2>& argv) {
    for (int i = 0; i < kResultCalls; ++i) {
        kite::log("cpp---httpResultForjs---%s", tag.c_str());
        core->executeFunctionWithOwner(owner, "httpResultForjs", 2, argv.begin());
    }
}

// Each call logged as CallJS logs it, with the two new script strings every call must make: what
// the owner's look-up and the call's set-up add.
void convertingCalls(ScriptingCore* core, JS::HandleValue owner, const std::string& tag,
                     const std::string& body, JS::RootedValueArray<2>& argv) {
    JSContext* cx = core->getGlobalContext();
    for (int i = 0; i < kResultCalls; ++i) {
        kite::log("cpp---httpResultForjs---%s", tag.c_str());
        argv[0].set(std_string_to_jsval(cx, tag));
        argv[1].set(std_string_to_jsval(cx, body));
        core->executeFunctionWithOwner(owner, "httpResultForjs", 2, argv.begin());
    }
}

void BM_AppHttpResultForjsVsReadyCall(benchmark::State& state) {
    pairedResultCalls(state, &readyCalls);
}
BENCHMARK(BM_AppHttpResultForjsVsReadyCall)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_AppHttpResultForjsVsLoggedReadyCall(benchmark::State& state) {
    pairedResultCalls(state, &loggedReadyCalls);
}
BENCHMARK(BM_AppHttpResultForjsVsLoggedReadyCall)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_AppHttpResultForjsVsConvertingCall(benchmark::State& state) {
    pairedResultCalls(state, &convertingCalls);
}
BENCHMARK(BM_AppHttpResultForjsVsConvertingCall)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

const bool kAppServiceTargets =
    kite::bench::addRatioTarget(
        {"BM_AppDoSomeString885VsSixTextNative/iterations:6/manual_time", "", 1.3, 0, true}) &&
    kite::bench::addRatioTarget(
        {"BM_AppHttpResultForjsVsConvertingCall/iterations:10/manual_time", "", 1.2, 0, true});

} // namespace app_services_bench
