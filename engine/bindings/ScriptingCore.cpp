/*
 * Owns the script world: the context, its global object, the script cache and the extra roots.
 * createGlobalContext builds a world and runs the registered callbacks on it; dropWorld takes it
 * down in a fixed order, and a pending restart does both once no script is running. The collector
 * calls back into the static functions here to trace roots and to keep the proxy and handle tables
 * in step with moved or dead objects. The remaining methods run script text or functions and
 * unlink script objects from dying natives.
 */
#include "bindings/ScriptingCore.h"

#include "bindings/Bytecode.h"
#include "bindings/ErrorReporting.h"
#include "bindings/HandleTable.h"
#include "bindings/Proxy.h"
#include "bindings/ProxyRoots.h"
#include "bindings/ScriptLog.h"
#include "bindings/ScriptProcess.h"
#include "bindings/ScriptReference.h"

#include "base/LocalStorage.h"
#include "base/ScriptEngineManager.h"

#include <algorithm>

namespace {

ScriptingCore* g_instance = nullptr;
// Counts for the whole process; a new world does not reset it.
unsigned long g_reportedErrors = 0;

// Appended to by addRegisterCallback, never emptied; registerDefaultClasses is always first.
std::vector<ScriptingCore::RegisterCallback>& registerCallbacks() {
    static std::vector<ScriptingCore::RegisterCallback> callbacks;
    return callbacks;
}

// The limit the context is created with; createGlobalContext raises it once the self-hosted code
// is in.
constexpr uint32_t kHeapBytes = 8 * 1024 * 1024;
constexpr size_t kStackQuota = 500000;
// Script objects of natives stay rooted until their natives die (an autoreleased action lives to
// the frame's end), so the objects a frame makes are all alive at a nursery collection within it.
// A nursery left to size itself stays at 1 MiB or less under such bursts and promotes each one,
// which then costs the tenured heap's allocation and sweeping; kept at its largest it holds them.
constexpr uint32_t kNurseryBytes = 16 * 1024 * 1024;

} // namespace

ScriptingCore* ScriptingCore::getInstance() {
    if (!g_instance) g_instance = new ScriptingCore();
    return g_instance;
}

bool ScriptingCore::hasInstance() {
    return g_instance != nullptr;
}

// An engine installed in the manager is taken down through it, so that the manager is not left
// pointing at a deleted object; one that was not installed is deleted directly.
void ScriptingCore::destroyInstanceAtExit() {
    if (!g_instance) return;
    kite::ScriptEngineProtocol* installed = kite::ScriptEngineManager::currentEngine();
    if (installed == g_instance)
        kite::ScriptEngineManager::getInstance()->removeScriptEngine();
    else
        delete g_instance;
}

ScriptingCore::ScriptingCore() {
    // Set here as well as in getInstance, so that a host made directly with new becomes the shared
    // one, and a getInstance call during construction does not make a second.
    if (!g_instance) g_instance = this;
    auto& callbacks = registerCallbacks();
    if (std::find(callbacks.begin(), callbacks.end(), &registerDefaultClasses) == callbacks.end())
        callbacks.insert(callbacks.begin(), &registerDefaultClasses);
    // A sink configured before the host exists is kept. Otherwise the environment variable alone
    // decides, as the fallback is null.
    if (!kite::script::scriptLogSinkOn()) kite::script::configureScriptLogSink(nullptr);
}

ScriptingCore::~ScriptingCore() {
    // Runs while g_instance is still set: teardown code that asks for the instance gets this one
    // and does not create another.
    cleanup();
    if (g_instance == this) g_instance = nullptr;
}

// A callback added after a world was built first runs when the next one is created.
void ScriptingCore::addRegisterCallback(RegisterCallback callback) {
    // Once each: a host set up again (a second run in one process) registers nothing twice.
    auto& callbacks = registerCallbacks();
    if (std::find(callbacks.begin(), callbacks.end(), callback) == callbacks.end())
        callbacks.push_back(callback);
}

void ScriptingCore::start() {
    createGlobalContext();
}

void ScriptingCore::createGlobalContext() {
    if (_cx) dropWorld();
    // A world is never built on the state of another one.
    dropScriptState();
    if (!kite::script::ensureScriptEngineStarted()) return;
    JSContext* cx = JS_NewContext(kHeapBytes);
    if (!cx) return;
    if (!JS::InitSelfHostedCode(cx)) {
        // The context is not yet in _cx and has no hooks, so it is destroyed directly; failures
        // after _cx is set go through dropWorld.
        JS_DestroyContext(cx);
        return;
    }
    JS_SetGCParameter(cx, JSGC_MAX_BYTES, 0xffffffff);
    JS_SetGCParameter(cx, JSGC_MAX_NURSERY_BYTES, kNurseryBytes);
    // The same value as the maximum, which keeps the nursery from shrinking or growing.
    JS_SetGCParameter(cx, JSGC_MIN_NURSERY_BYTES, kNurseryBytes);
    JS_SetNativeStackQuota(cx, kStackQuota);
    _cx = cx;
    kite::script::createYoungProxyRoots(cx);
    // The tracer and collection callbacks are in place before the global is made, as making it can
    // already trigger a collection.
    JS_AddExtraGCRootsTracer(cx, &ScriptingCore::traceRoots, this);
    JS_AddWeakPointerZonesCallback(cx, &ScriptingCore::sweepWeak, this);
    JS_SetGCCallback(cx, &ScriptingCore::afterGC, this);
    JS::SetGCNurseryCollectionCallback(cx, &ScriptingCore::afterNursery);

    JSObject* global = createGlobalObject(cx, false);
    if (!global) {
        kite::script::reportPendingException(cx);
        dropWorld();
        return;
    }
    _global = global;
    // The realm stays entered for as long as the world lives, so native code can use the context
    // without entering it first; dropWorld leaves it.
    _oldRealm = JS::EnterRealm(cx, global);
    // Walked by index with the size read anew, because a callback may register another and make
    // the vector reallocate.
    for (size_t i = 0; i < registerCallbacks().size(); ++i) {
        JS::RootedObject current(_cx, _global);
        registerCallbacks()[i](_cx, current);
        // Reported after each callback, so that one failure does not leave an exception pending
        // for the next.
        kite::script::reportPendingException(_cx);
    }
}

// Empties what refers to a world's cells outside the proxy table. The cached scripts and root
// objects are JS::Heap values, whose destruction runs barriers, so during a teardown this has to
// come before the context is destroyed.
void ScriptingCore::dropScriptState() {
    _scripts.clear();
    kite::script::forgetBytecodeFiles();
    _rootObjects.clear();
    jsb_clear_type_map();
}

namespace {

// Never destroyed: worlds may go in exit handlers, after static destructors ran.
std::vector<ScriptingCore::TeardownHook>& teardownHooks() {
    static auto* hooks = new std::vector<ScriptingCore::TeardownHook>();
    return *hooks;
}

std::vector<ScriptingCore::NativeRemovalHook>& nativeRemovalHooks() {
    static auto* hooks = new std::vector<ScriptingCore::NativeRemovalHook>();
    return *hooks;
}

} // namespace

void ScriptingCore::addTeardownHook(TeardownHook hook) {
    teardownHooks().push_back(hook);
}

void ScriptingCore::addNativeRemovalHook(NativeRemovalHook hook) {
    nativeRemovalHooks().push_back(hook);
}

// Takes the world down from the outside in: hooks first, while context, global and proxies still
// exist, then the tables and references that hold cells, then the realm, and the context last.
// Moving JS_DestroyContext up would leave the earlier steps working on freed cells. Without a
// context it returns at once, so a second call does no harm.
void ScriptingCore::dropWorld() {
    if (!_cx) return;
    for (TeardownHook hook : teardownHooks()) hook();
    removeAllRoots(_cx);
    kite::script::destroyYoungProxyRoots();
    kite::script::ScriptReference::neuterAll();
    dropScriptState();
    kite::script::clearHandleTable();
    // The global is null when its creation failed; the realm was then not entered and must not be
    // left.
    if (_global) JS::LeaveRealm(_cx, _oldRealm);
    _oldRealm = nullptr;
    _global = nullptr;
    JS_RemoveExtraGCRootsTracer(_cx, &ScriptingCore::traceRoots, this);
    JS_RemoveWeakPointerZonesCallback(_cx, &ScriptingCore::sweepWeak);
    JS_DestroyContext(_cx);
    _cx = nullptr;
    _restartPending = false;
}

void ScriptingCore::cleanup() {
    kite::localStorageFree();
    dropWorld();
    // After dropWorld, because the teardown may still log and js_log would make the buffer again.
    kite::script::freeScriptLogBuffer();
    // dropWorld returns early without a context, so the state is also cleared here for that case.
    dropScriptState();
}

bool ScriptingCore::runPendingRestart() {
    // While a script is running the request stays pending, since the context cannot go from under
    // a running call; the caller has to ask again later.
    if (!_restartPending || isScriptRunning()) return false;
    cleanup();
    createGlobalContext();
    return true;
}

// Reports the cells this host keeps alive. A new member or table that holds script values strongly
// must be added here; otherwise its cells may be collected, or moved without its pointers being
// updated.
void ScriptingCore::traceRoots(JSTracer* trc, void* data) {
    auto* core = static_cast<ScriptingCore*>(data);
    JS::TraceEdge(trc, &core->_global, "global");
    for (auto& [path, script] : core->_scripts) JS::TraceEdge(trc, script.get(), "script cache");
    for (auto& object : core->_rootObjects) JS::TraceEdge(trc, object.get(), "from-js");
    kite::script::traceProxies(trc);
    kite::script::traceTypeMap(trc);
    kite::script::ScriptReference::traceAll(trc);
}

void ScriptingCore::sweepWeak(JSTracer* trc, void*) {
    kite::script::sweepHandleTable(trc);
}

void ScriptingCore::afterGC(JSContext*, JSGCStatus status, JS::GCReason, void*) {
    // Acts at the end of a collection, when moved objects have their new addresses.
    if (status == JSGC_END) kite::script::rekeyProxyTable(true);
}

void ScriptingCore::afterNursery(JSContext*, JS::GCNurseryProgress progress, JS::GCReason) {
    if (progress == JS::GCNurseryProgress::GC_NURSERY_COLLECTION_END) kite::script::rekeyProxyTable(false);
}

void ScriptingCore::reportError(JSContext*, const char* message, JSErrorReport* report) {
    const char* file = report && report->filename ? kite::script::reportedFileName(report->filename)
                                                  : "<no filename=\"filename\">";
    js_log("%s:%u:%s\n", file, report ? report->lineno : 0u, message);
    ++g_reportedErrors;
}

unsigned long ScriptingCore::reportedErrorCount() {
    return g_reportedErrors;
}

void ScriptingCore::removeAllRoots(JSContext*) {
    jsb_remove_all_proxies();
}

void ScriptingCore::removeJSObject(JSContext*, kite::Ref* native) {
    // Does nothing for a native without a record, so callers need not check first.
    if (js_proxy* proxy = jsb_get_native_proxy(native)) jsb_remove_proxy(proxy, nullptr);
}

void ScriptingCore::removeScriptObjectByObject(kite::Ref* object) {
    // Only the address: the derived parts of a dying object are gone, and a native that never
    // reached scripts may die on any thread.
    if (!object || !object->_scriptObject) return;
    js_proxy* proxy = jsb_get_native_proxy(object);
    if (proxy && proxy->obj)
        for (NativeRemovalHook hook : nativeRemovalHooks()) hook(object, proxy->obj.unbarrieredGet());
    jsb_remove_proxy(proxy, nullptr);
}

bool ScriptingCore::setReservedSlot(int index, JSObject* object, JS::HandleValue value) {
    // There are two slots, 0 and 1. Another index, or an object without a record, is ignored and
    // still answered with true.
    if (index < 0 || index > 1) return true;
    if (js_proxy* proxy = jsb_get_js_proxy(object)) proxy->slots[index] = value;
    return true;
}

void ScriptingCore::addRootObject(JSObject* object) {
    // Held through a pointer, so the rooted slot keeps its address when the vector grows. Adding
    // an object twice makes two entries, and removeRootObject drops one per call.
    _rootObjects.push_back(std::make_unique<JS::Heap<JSObject*>>(object));
}

bool ScriptingCore::removeRootObject(JSObject* object) {
    for (auto root = _rootObjects.begin(); root != _rootObjects.end(); ++root) {
        if ((*root)->get() == object) {
            _rootObjects.erase(root);
            return true;
        }
    }
    return false;
}

int ScriptingCore::executeString(const char* codes) {
    if (!_cx || !codes) return 0;
    JS::RootedObject global(_cx, _global);
    // Rooted at once, because js_evaluate_string returns a bare value. A script error was already
    // reported there, so the 1 returned below means that the text was tried, not that it
    // succeeded.
    JS::RootedValue result(_cx, js_evaluate_string(_cx, global, codes));
    return 1;
}

int ScriptingCore::executeScriptFile(const char* filename) {
    return runScript(filename) ? 1 : 0;
}

int ScriptingCore::executeGlobalFunction(const char* functionName) {
    if (!_cx || !functionName) return 0;
    bool ok = false;
    {
        JS::RootedObject global(_cx, _global);
        JS::RootedValue function(_cx);
        // A missing function gives 0 without an error. A property that holds something else, such
        // as a number, is called anyway; that throws, is reported below and also gives 0.
        if (JS_GetProperty(_cx, global, functionName, &function) && !function.isUndefined()) {
            JS::RootedValue result(_cx);
            ScriptEntry entry(this);
            ok = JS_CallFunctionValue(_cx, global, function, JS::HandleValueArray::empty(), &result);
        }
        // Covers a throwing property getter as well as a throwing call, and runs after the
        // ScriptEntry has ended.
        kite::script::reportPendingException(_cx);
    }
    return ok ? 1 : 0;
}

bool ScriptingCore::handleAssert(const char*) {
    return false;
}

JS::Value js_evaluate_string(JSContext* cx, JS::HandleObject global, const char* text) {
    JS::RootedValue result(cx);
    JSAutoRealm realm(cx, global);
    JS::CompileOptions options(cx);
    options.setFileAndLine("(string)", 1);
    JS::SourceText<mozilla::Utf8Unit> source;
    // Borrowed: the source is not copied, so `text` has to stay valid until the evaluation is
    // over. The length comes from strlen, so the text ends at its first zero byte.
    bool ok = source.init(cx, text, std::strlen(text), JS::SourceOwnership::Borrowed);
    if (ok) {
        ScriptingCore::ScriptEntry entry(ScriptingCore::getInstance());
        ok = JS::Evaluate(cx, options, source, &result);
    }
    if (!ok) {
        // Reported and cleared here; the caller gets undefined, which a text that evaluates to
        // undefined also gives.
        kite::script::reportPendingException(cx);
        return JS::UndefinedValue();
    }
    return result;
}
