/*
 * Runs test scripts inside the real scripting host and collects what they report. Building a
 * harness resets the shared state, makes a frame stepper, redirects the log and creates the script
 * context, for which host() has registered the probe objects once. Scripts then reach natives on
 * __t that append failures, printed lines and log lines to harnessState(), or queue callbacks in
 * g_pending. runFile runs a script, alternates due callbacks with frame steps until the queue is
 * empty or the frames run out, and turns the state into a text report. The destructor drops the
 * queue and the probes' natives before the host is cleaned up, so harnesses have to live one after
 * another.
 */
#include "ScriptHarness.h"

#include "BatchProbe.h"
#include "DrawProbe.h"
#include "EaseProbe.h"
#include "EventProbe.h"
#include "GridProbe.h"
#include "LabelProbe.h"
#include "MenuProbe.h"
#include "NativeProbe.h"
// Sprites.
#include "SpriteProbe.h"
// Clipping nodes, streaks, progress timers and node grids.
#include "ClipGridProbe.h"

// Particle systems.
#include "ParticleProbe.h"

// Particle batch nodes and render textures.
#include "RenderBatchProbe.h"

// Services: audio, device and views.
#include "AudioProbe.h"
// Script callback holders.
#include "HolderProbe.h"
// Texture caches.
#include "BridgeProbe.h"
#include "CacheProbe.h"
#include "DeviceProbe.h"
#include "ExtensionProbe.h"
#include "StudioProbe.h"
#include "UiProbe.h"
// Scene-file documents and callback proxies.
#include "BuilderProbe.h"
#include "SpineProbe.h"

#include "TableTestModules.h"

#include "kit/TouchInjector.h"
#include "support/FrameStepper.h"

#include "bindings/Conversions.h"
#include "bindings/ErrorReporting.h"
#include "bindings/JSStringWrapper.h"
#include "bindings/ScriptBindings.h"
#include "bindings/ScriptReference.h"

#include "base/Log.h"
#include "base/ScriptEngineManager.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace kite::test {

namespace {

// Guards logLines between the log sink, which appends, and the two drains, nativeLogs and
// takeLogLines. It is not recursive, so nothing that could log may run while it is held.
std::mutex g_logMutex;

// Log sink while a harness lives. It strips one trailing newline, so "a\n" is stored as "a" and
// "a\n\n" as "a\n", and an empty text still adds an empty line. The user pointer is not used.
void captureLog(void*, const char* text) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    std::string line(text);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    harnessState().logLines.push_back(line);
}

// A function waiting for a frame. The frame is an absolute value of the harness counter, not a
// number of frames left, so nothing has to be counted down.
struct Pending {
    int frame;
    std::unique_ptr<kite::script::ScriptCallback> callback;
};
// Kept in the order of the after() calls, which is also the order in which callbacks due in the
// same pass run.
std::vector<Pending> g_pending;

// The checks themselves are script code over a few natives.
const char* const kPrelude = R"JS(
(function (t) {
  function same(a, b, seen) {
    if (Object.is(a, b)) return true;
    if (typeof a !== "object" || typeof b !== "object" || a === null || b === null) return false;
    if (Array.isArray(a) !== Array.isArray(b)) return false;
    var ka = Object.keys(a), kb = Object.keys(b);
    if (ka.length !== kb.length) return false;
    for (var i = 0; i < ka.length; ++i)
      if (!Object.prototype.hasOwnProperty.call(b, ka[i]) || !same(a[ka[i]], b[ka[i]])) return false;
    return true;
  }
  // The failing check's caller: frames are failAt, the check, its caller.
  function failAt(text) {
    var frames = new Error().stack.split("\n");
    var caller = (frames[2] || "").replace(/^.*@/, "");
    t.fail(text + (caller ? " at " + caller.replace(/^.*\//, "") : ""));
  }
  function show(v) { try { return typeof v === "string" ? JSON.stringify(v) : String(JSON.stringify(v) || v); } catch (e) { return String(v); } }
  t.eq = function (actual, expected, what) {
    if (!same(actual, expected)) failAt((what ? what + ": " : "") + "got " + show(actual) + ", want " + show(expected));
  };
  t.ok = function (value, what) { if (!value) failAt((what || "ok") + ": got " + show(value)); };
  t.throws = function (fn, message, what) {
    try { fn(); } catch (e) {
      var text = e && e.message !== undefined ? e.message : String(e);
      if (message !== undefined && text !== message) failAt((what ? what + ": " : "") + "threw " + show(text) + ", want " + show(message));
      return e;
    }
    failAt((what ? what + ": " : "") + "did not throw" + (message !== undefined ? " " + show(message) : ""));
  };
})(__t);
)JS";

// Records a failure without throwing, so the script goes on after a failed check and can report
// several. If the argument cannot be turned into a string, the exception is cleared and an empty
// text is recorded: the failure still counts, because runFile looks at whether the list is empty.
bool nativeFail(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string text;
    JS::RootedString string(cx, JS::ToString(cx, args.get(0)));
    if (string) text = JSStringWrapper(string, cx).get();
    JS_ClearPendingException(cx);
    harnessState().failures.push_back(text);
    args.rval().setUndefined();
    return true;
}

// Unlike fail, this passes on the exception of a value that cannot become a string, and nothing is
// recorded then.
bool nativePrint(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedString string(cx, JS::ToString(cx, args.get(0)));
    if (!string) return false;
    harnessState().printed.push_back(JSStringWrapper(string, cx).get());
    args.rval().setUndefined();
    return true;
}

// Hands the captured lines to the script and empties the buffer, so a second call returns only
// what was logged in between.
bool nativeLogs(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::vector<std::string> lines;
    {
        // The swap keeps the lock short: the array is built after it is released, since anything
        // logged during those engine calls would lock the same mutex again on this thread.
        std::lock_guard<std::mutex> lock(g_logMutex);
        lines.swap(harnessState().logLines);
    }
    JS::RootedObject array(cx, JS::NewArrayObject(cx, 0));
    if (!array) return false;
    for (size_t i = 0; i < lines.size(); ++i) {
        JS::RootedValue line(cx, std_string_to_jsval(cx, lines[i]));
        if (!JS_DefineElement(cx, array, uint32_t(i), line, JSPROP_ENUMERATE)) return false;
    }
    args.rval().setObject(*array);
    return true;
}

bool nativeAfter(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int32_t frames = 0;
    // The count is tested first because args[0] and args[1] may only be read when they were
    // passed.
    if (argc != 2 || !JS::ToInt32(cx, args[0], &frames) || !args[1].isObject()) {
        JS_ReportErrorUTF8(cx, "after(frames, fn)");
        return false;
    }
    JS::RootedValue undefined(cx);
    // At frame 10, after(3, fn) is stored with frame 13. A count of 0 or less is due at once, in
    // the next pass of runDueCallbacks or in the one already running.
    g_pending.push_back(
        {harnessState().frame + frames, std::make_unique<kite::script::ScriptCallback>(args[1], undefined)});
    args.rval().setUndefined();
    return true;
}

// gc(): a full collection; gc({ shrink: true }) a shrinking one; gc({ minor: true }) a nursery
// collection alone.
bool nativeGC(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    bool shrink = false, minor = false;
    if (args.get(0).isObject()) {
        JS::RootedObject options(cx, &args[0].toObject());
        JS::RootedValue value(cx);
        if (!JS_GetProperty(cx, options, "shrink", &value)) return false;
        shrink = JS::ToBoolean(value);
        if (!JS_GetProperty(cx, options, "minor", &value)) return false;
        minor = JS::ToBoolean(value);
    }
    // minor wins when both options are set. The nursery collection is reached through the engine's
    // own testing functions, and its return value becomes that of gc().
    if (minor) {
        JS::RootedObject testing(cx, js::GetTestingFunctions(cx));
        JS::RootedValue minorGC(cx);
        JS::RootedObject global(cx, JS::CurrentGlobalOrNull(cx));
        return testing && JS_GetProperty(cx, testing, "minorgc", &minorGC) &&
               JS_CallFunctionValue(cx, global, minorGC, JS::HandleValueArray::empty(), args.rval());
    }
    // Marks all zones for collection; the call below collects only zones that have been scheduled.
    JS::PrepareForFullGC(cx);
    JS::NonIncrementalGC(cx, shrink ? JS::GCOptions::Shrink : JS::GCOptions::Normal, JS::GCReason::API);
    args.rval().setUndefined();
    return true;
}

// A tap at one point: the touch begins and ends under the same id, 1, within the call, with no
// frame stepped in between.
bool nativeTouch(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    double x = 0, y = 0;
    if (!JS::ToNumber(cx, args.get(0), &x) || !JS::ToNumber(cx, args.get(1), &y)) return false;
    TouchInjector touches;
    touches.injectTouchBegan(1, float(x), float(y));
    touches.injectTouchEnded(1, float(x), float(y));
    args.rval().setUndefined();
    return true;
}

// Holds the stepper of the living harness; it is null before the constructor fills it and again
// after the destructor, so frames can be stepped only in between.
std::unique_ptr<FrameStepper>& stepper() {
    static std::unique_ptr<FrameStepper> instance;
    return instance;
}

} // namespace

// One state for the whole process, made on first use. A new harness assigns over it instead of
// replacing it, so references to it stay valid while their contents are reset.
HarnessState& harnessState() {
    static HarnessState state;
    return state;
}

// Runs the callbacks whose frame has been reached and returns how many still wait. With frames 3,
// 5, 3 queued at frame 3, the first runs and is erased, 5 slides to index 0 and is skipped, the
// last runs, and the result is 1.
size_t runDueCallbacks() {
    for (size_t i = 0; i < g_pending.size();) {
        if (g_pending[i].frame > harnessState().frame) {
            ++i;
            continue;
        }
        // The callback leaves the queue before it is called, because it may call after() itself
        // and make the vector reallocate. The index stays put since the next entry has moved into
        // its place; entries added during the pass are met by the same loop.
        std::unique_ptr<kite::script::ScriptCallback> callback = std::move(g_pending[i].callback);
        g_pending.erase(g_pending.begin() + long(i));
        JSContext* cx = ScriptHarness::host()->getGlobalContext();
        JS::RootedValue result(cx);
        // A failed call counts as a test failure unless the callback has been neutered, in which
        // case it is dropped silently.
        if (!callback->call(JS::HandleValueArray::empty(), &result) && !callback->isNeutered())
            harnessState().failures.push_back("an after() callback threw");
    }
    return g_pending.size();
}

void dropCallbacks() {
    g_pending.clear();
}

// The functions array has to end with JS_FS_END, which is where the engine stops reading. The
// attribute 0 keeps the object out of enumerations of the global but leaves it writable and
// configurable.
bool defineTestObject(JSContext* cx, JS::HandleObject global, const char* name,
                      const JSFunctionSpec* functions) {
    JS::RootedObject object(cx, JS_NewPlainObject(cx));
    return object && JS_DefineFunctions(cx, object, functions) &&
           JS_DefineProperty(cx, global, name, object, 0);
}

void registerHarnessObjects(JSContext* cx, JS::HandleObject global) {
    static const JSFunctionSpec functions[] = {JS_FN("fail", nativeFail, 1, 0),
                                               JS_FN("print", nativePrint, 1, 0),
                                               JS_FN("logs", nativeLogs, 0, 0),
                                               JS_FN("after", nativeAfter, 2, 0),
                                               JS_FN("gc", nativeGC, 1, 0),
                                               JS_FN("touch", nativeTouch, 2, 0),
                                               JS_FS_END};
    if (!defineTestObject(cx, global, "__t", functions)) return;
    // Has to follow the definition of __t: the prelude is called with that object at once and adds
    // eq, ok and throws to it, built on the native fail.
    JS::RootedValue ignored(cx, js_evaluate_string(cx, global, kPrelude));
}

ScriptingCore* ScriptHarness::host() {
    static bool registered = false;
    ScriptingCore* core = ScriptingCore::getInstance();
    // The core is shared by successive harnesses, so the flag keeps a second one from adding the
    // same callbacks again. A new probe is added inside this block, and if it keeps natives, its
    // release belongs in the destructor.
    if (!registered) {
        registered = true;
        ScriptEngineManager::getInstance()->setScriptEngine(core);
        core->addRegisterCallback(registerHarnessObjects);
        core->addRegisterCallback(registerConversionProbe);
        core->addRegisterCallback(registerProxyProbe);
        core->addRegisterCallback(registerValueProbe);
        core->addRegisterCallback(registerFileProbe);
        script::addAllRegisterCallbacks(core);
        core->addRegisterCallback(registerTableTestModules);
        core->addRegisterCallback(registerTableProbe);
        core->addRegisterCallback(registerEventProbe);
        core->addRegisterCallback(registerManualProbe);
        core->addRegisterCallback(registerNativeProbe);
        core->addRegisterCallback(registerEaseProbe);
        core->addRegisterCallback(registerSceneProbe);
        core->addRegisterCallback(registerGridProbe);
        // Menus.
        core->addRegisterCallback(registerMenuProbe);
        // Draw node buffers.
        core->addRegisterCallback(registerDrawProbe);
        // Sprite batch nodes.
        core->addRegisterCallback(registerBatchProbe);
        // Labels.
        core->addRegisterCallback(registerLabelProbe);
        // Sprites.
        core->addRegisterCallback(registerSpriteProbe);
        // Clipping nodes, streaks, progress timers and node grids.
        core->addRegisterCallback(registerClipGridProbe);
        // Particle systems.
        core->addRegisterCallback(registerParticleProbe);
        // Particle batch nodes and render textures.
        core->addRegisterCallback(registerRenderBatchProbe);
        // Services: audio, device and views.
        core->addRegisterCallback(registerAudioProbe);
        // Script callback holders.
        core->addRegisterCallback(registerHolderProbe);
        // Texture caches.
        core->addRegisterCallback(registerCacheProbe);
        core->addRegisterCallback(registerDeviceProbe);
        // Widgets: held touches, typed text, kept listeners.
        core->addRegisterCallback(registerUiProbe);
        // Armatures built from C++.
        core->addRegisterCallback(registerStudioProbe);
        // Extension controls: init state, kept targets and bridges.
        core->addRegisterCallback(registerExtensionProbe);
        core->addRegisterCallback(registerBridgeProbe);
        // Scene-file documents and callback proxies.
        core->addRegisterCallback(registerBuilderProbe);
        // Skeleton animation states.
        core->addRegisterCallback(registerSpineProbe);
    }
    return core;
}

ScriptHarness::ScriptHarness() {
    // The reset comes first so that lines logged while the context is created land in the new
    // state and are not wiped.
    harnessState() = HarnessState();
    stepper() = std::make_unique<FrameStepper>();
    kite::setLogSink(captureLog, nullptr);
    host()->createGlobalContext();
}

ScriptHarness::~ScriptHarness() {
    // Callbacks and kept natives go while the script context still exists, ahead of cleanup(). The
    // log sink is removed last, so what the teardown logs is still captured.
    dropCallbacks();
    dropKeptCallback();
    releaseProbeNatives();
    releaseEventProbe();
    releaseNativeProbe();
    releaseEaseProbe();
    releaseGridProbe();
    // Menus.
    releaseMenuProbe();
    // Sprite batch nodes.
    releaseBatchProbe();
    // Sprites.
    releaseSpriteProbe();
    // Clipping nodes, streaks, progress timers and node grids.
    releaseClipGridProbe();
    // Services: audio, device and views.
    releaseAudioProbe();
    // Script callback holders.
    releaseHolderProbe();
    releaseDeviceProbe();
    releaseUiProbe();
    releaseBuilderProbe();
    host()->cleanup();
    stepper().reset();
    kite::setLogSink(nullptr, nullptr);
}

bool ScriptHarness::evaluate(const std::string& text, JS::MutableHandleValue result) {
    JSContext* context = cx();
    JS::RootedObject global(context, host()->getGlobalObject());
    // Compiling and running need the global's realm entered, as the harness calls this from
    // outside any script.
    JSAutoRealm realm(context, global);
    JS::CompileOptions options(context);
    options.setFileAndLine("(harness)", 1);
    JS::SourceText<mozilla::Utf8Unit> source;
    // Borrowed means the engine does not copy or free the text, so it must outlive the evaluation,
    // which the caller's reference does here.
    if (!source.init(context, text.data(), text.size(), JS::SourceOwnership::Borrowed)) return false;
    bool ok;
    {
        // The entry covers only the evaluation; it ends before a pending exception is reported
        // below.
        ScriptingCore::ScriptEntry entry(host());
        ok = JS::Evaluate(context, options, source, result);
    }
    if (!ok) kite::script::reportPendingException(context);
    return ok;
}

// Advances the counter that after() measures against but does not itself run due callbacks; a test
// stepping by hand calls runDueCallbacks as well.
void ScriptHarness::stepFrame() {
    stepper()->step();
    ++harnessState().frame;
}

std::vector<std::string> ScriptHarness::takeLogLines() {
    std::lock_guard<std::mutex> lock(g_logMutex);
    std::vector<std::string> lines;
    lines.swap(harnessState().logLines);
    return lines;
}

bool ScriptHarness::runFile(const std::string& path, std::string* report, int maxFrames) {
    return runFile(path, report, maxFrames, 0);
}

// Appends to the report without clearing it, printed lines included even on success. True needs
// all three: the script ran, no callback is left and no failure was recorded.
bool ScriptHarness::runFile(const std::string& path, std::string* report, int maxFrames,
                            int pauseMicroseconds) {
    const bool ran = host()->runScript(path.c_str());
    for (int frame = 0; frame < maxFrames; ++frame) {
        // A script that never calls after() leaves here before a single frame is stepped.
        // Callbacks queued before a script failed still get their frames.
        if (runDueCallbacks() == 0) break;
        if (pauseMicroseconds > 0) std::this_thread::sleep_for(std::chrono::microseconds(pauseMicroseconds));
        stepper()->step();
        ++harnessState().frame;
        host()->runPendingRestart();
    }
    // A last pass for the frame reached by the final step. With maxFrames 3 and the counter
    // starting at 0, after(3, fn) becomes due only here and still runs, while after(4, fn) is
    // reported as waiting.
    const bool waiting = runDueCallbacks() > 0;
    HarnessState& state = harnessState();
    for (const std::string& line : state.printed) *report += "print: " + line + "\n";
    for (const std::string& failure : state.failures) *report += "FAIL: " + failure + "\n";
    if (!ran) *report += "the script failed (see the script log with KITE_JS_LOG=stderr)\n";
    if (waiting) *report += "after() callbacks still waiting\n";
    return ran && !waiting && state.failures.empty();
}

} // namespace kite::test
