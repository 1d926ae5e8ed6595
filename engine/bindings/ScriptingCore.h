#pragma once

#include "bindings/MozJS.h"

#include "base/ScriptEngineProtocol.h"

struct js_proxy;

namespace kite {
class Event;
class Ref;
class Touch;
} // namespace kite

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The script host: one context and its main global, the registration callbacks that fill it,
// script loading (shipped bytecode first) and the engine's script-engine interface.
// Main thread only.
class ScriptingCore : public kite::ScriptEngineProtocol {
public:
    using RegisterCallback = void (*)(JSContext* cx, JS::HandleObject global);
    // Whether bytecode outside the bundle may run: given the full path of a .jsc file, true
    // admits it (the updater verified its digest). Empty by default.
    using BytecodeAdmission = std::function<bool(const std::string& fullPath)>;

    static ScriptingCore* getInstance();
    static bool hasInstance();
    // The process guard's exit step: deletes the singleton unless the script engine manager
    // owns it, and tears down its world.
    static void destroyInstanceAtExit();

    ScriptingCore();
    ~ScriptingCore() override;
    ScriptingCore(const ScriptingCore&) = delete;
    ScriptingCore& operator=(const ScriptingCore&) = delete;

    // The engine's interface.
    int getScriptType() override { return kite::kScriptTypeJavascript; }
    void removeScriptObjectByObject(kite::Ref* object) override;
    int executeString(const char* codes) override;
    int executeScriptFile(const char* filename) override;
    int executeGlobalFunction(const char* functionName) override;
    int sendEvent(kite::ScriptEventRecord* event) override;
    bool handleAssert(const char* msg) override;
    bool parseConfig(kite::ConfigType type, const char* text) override;

    // Adds a callback run on every new world, in the order added; one already added stays where it is.
    void addRegisterCallback(RegisterCallback callback);
    void start();
    // (Re)creates context and global and runs every registration callback; a world that
    // already exists is dropped first, with its cache and type map.
    void createGlobalContext();
    JSContext* getGlobalContext() const { return _cx; }
    JSObject* getGlobalObject() const { return _global.unbarrieredGet(); }

    // Compiles and caches the script of `path`; a path in the keychain is refused with a line
    // naming `operation` (and an error for a calling script) before anything opens it. The
    // source is found with FileUtils::findFile: one found nowhere compiles nothing.
    void compileScript(const char* path, JSObject* global = nullptr, JSContext* cx = nullptr,
                       const char* operation = "runScript");
    bool runScript(const char* path, JSObject* global = nullptr, JSContext* cx = nullptr);
    void cleanScript(const char* path);
    bool isScriptCached(const std::string& path) const { return _scripts.count(path) != 0; }
    // Tears the script world down; the registration callbacks stay.
    void cleanup();

    static void reportError(JSContext* cx, const char* message, JSErrorReport* report);
    // The errors reportError reported in this process, over every world (restarts too).
    static unsigned long reportedErrorCount();

    // Engine events to script methods (ScriptEvents*.cpp). Result pointers may be null; given
    // one, the script's value goes there. Script exceptions are reported and cleared.
    int handleNodeEvent(void* data);
    int handleComponentEvent(void* data);
    int handleMenuClickedEvent(void* data);
    bool handleTouchEvent(kite::Ref* native, int code, kite::Touch* touch, kite::Event* event,
                          JS::Value* result = nullptr);
    bool handleTouchesEvent(kite::Ref* native, int code, const std::vector<kite::Touch*>& touches,
                            kite::Event* event, JS::Value* result = nullptr);
    bool handleMouseEvent(kite::Ref* native, int type, kite::Event* event, JS::Value* result = nullptr);
    bool handleKeyboardEvent(kite::Ref* native, int keyCode, bool pressed, kite::Event* event);
    bool executeCustomTouchEvent(int code, kite::Touch* touch, JSObject* object, JS::Value* result = nullptr);
    bool executeCustomTouchesEvent(int code, const std::vector<kite::Touch*>& touches, JSObject* object);
    // The general callers. An owner or this that is not an object is never used as one.
    bool executeFunctionWithOwner(JS::HandleValue owner, const char* name, unsigned argc,
                                  const JS::Value* argv, JS::Value* result = nullptr);
    void executeJSFunctionWithThisObj(JS::HandleValue thisValue, JS::HandleValue function, unsigned argc = 0,
                                      const JS::Value* argv = nullptr, JS::Value* result = nullptr);
    bool isFunctionOverriddenInJS(JS::HandleObject object, const char* name, JSNative native);
    // Schedules of a node's or component's script object, through the installed store.
    void pauseSchedules(js_proxy* record);
    void resumeSchedules(js_proxy* record);
    void cleanupSchedules(js_proxy* record);

    // Unlinking (the proxy records).
    void removeAllRoots(JSContext* cx);
    void removeJSObject(JSContext* cx, kite::Ref* native);
    bool setReservedSlot(int index, JSObject* object, JS::HandleValue value);

    // __restartVM only asks: the world is rebuilt by runPendingRestart, which the frame loop
    // calls between frames, where no script frame and no rooted value of the old world exist.
    void requestRestart() { _restartPending = true; }
    bool isRestartPending() const { return _restartPending; }
    // Rebuilds now when a restart is pending and no script is running (cleanup, then
    // createGlobalContext). True when it rebuilt. The caller holds no rooted values.
    bool runPendingRestart();

    static void setBytecodeAdmission(BytecodeAdmission admission);
    // Steps run first when a world goes (the hand-written layer's tables), in the order added.
    using TeardownHook = void (*)();
    static void addTeardownHook(TeardownHook hook);
    // Steps run when a native linked to a script object dies, with both, before the link ends
    // (the native's derived parts are gone: only its address may be used).
    using NativeRemovalHook = void (*)(kite::Ref* native, JSObject* object);
    static void addNativeRemovalHook(NativeRemovalHook hook);

    // The natives of registerDefaultClasses.
    static bool forceGC(JSContext* cx, unsigned argc, JS::Value* vp);
    static bool dumpRoot(JSContext* cx, unsigned argc, JS::Value* vp);
    static bool addGCRootObject(JSContext* cx, unsigned argc, JS::Value* vp);
    static bool removeGCRootObject(JSContext* cx, unsigned argc, JS::Value* vp);
    static bool executeScript(JSContext* cx, unsigned argc, JS::Value* vp);
    static bool require(JSContext* cx, unsigned argc, JS::Value* vp);
    static bool log(JSContext* cx, unsigned argc, JS::Value* vp);

    // Counts native code running scripts; nonzero while a script is on the stack.
    struct ScriptEntry {
        explicit ScriptEntry(ScriptingCore* core) : _core(core) { ++core->_scriptDepth; }
        ~ScriptEntry() { --_core->_scriptDepth; }
        ScriptEntry(const ScriptEntry&) = delete;
        ScriptEntry& operator=(const ScriptEntry&) = delete;

    private:
        ScriptingCore* _core;
    };
    bool isScriptRunning() const { return _scriptDepth > 0; }

    // The "from-js" roots of addGCRootObject; each add needs its own remove.
    void addRootObject(JSObject* object);
    bool removeRootObject(JSObject* object);
    size_t rootObjectCount() const { return _rootObjects.size(); }

private:
    friend struct ScriptLoader;
    static void traceRoots(JSTracer* trc, void* data);
    static void sweepWeak(JSTracer* trc, void* data);
    static void afterGC(JSContext* cx, JSGCStatus status, JS::GCReason reason, void* data);
    static void afterNursery(JSContext* cx, JS::GCNurseryProgress progress, JS::GCReason reason);
    void dropWorld();
    void dropScriptState();
    // Runs the script of `path` (compiling it when needed); a compile error stays pending
    // when a script called. `operation` names the caller in a refusal.
    bool runScriptFromHost(const char* path, JS::HandleObject global, JSContext* cx,
                           const char* operation = "runScript");
    // executeScript and require: the script their first argument names, as `operation`.
    static bool runScriptArgument(JSContext* cx, unsigned argc, JS::Value* vp, const char* operation);

    JSContext* _cx = nullptr;
    JS::Heap<JSObject*> _global;
    JS::Realm* _oldRealm = nullptr;
    // Never filled: executeScript's named-global form reads it.
    JSObject* _debugGlobal = nullptr;
    bool _restartPending = false;
    int _scriptDepth = 0;

    std::unordered_map<std::string, std::unique_ptr<JS::Heap<JSScript*>>> _scripts;
    std::vector<std::unique_ptr<JS::Heap<JSObject*>>> _rootObjects;
};

// The first registration callback: "cc", "__jsc__" and the host's global functions.
void registerDefaultClasses(JSContext* cx, JS::HandleObject global);
// A new global object of the host's global class with the standard classes; null on failure.
JSObject* createGlobalObject(JSContext* cx, bool debug);

// Evaluates text in the global's realm; its value, or undefined on failure (reported).
JS::Value js_evaluate_string(JSContext* cx, JS::HandleObject global, const char* text);
