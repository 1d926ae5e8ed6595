#pragma once

#include "base/ScriptEngineProtocol.h"

namespace kite {

// Holds the one script engine of the process and forwards life-cycle events to it.
class ScriptEngineManager {
public:
    static ScriptEngineManager* getInstance();
    static void destroyInstance();
    // The installed engine, or null; never creates the manager.
    static ScriptEngineProtocol* currentEngine();

    ScriptEngineProtocol* getScriptEngine() const { return _scriptEngine; }
    // Takes ownership; the previous engine, if another one, is deleted.
    void setScriptEngine(ScriptEngineProtocol* engine);
    void removeScriptEngine();

    // Node events of node's own life-cycle operations. True when a script handled the event;
    // a call that came back from the script's override clears the flag and sends nothing.
    static bool sendNodeEventToJS(Ref* node, int action);
    // For subclasses overriding life-cycle operations: leaves the flag set for the base class.
    static bool sendNodeEventToJSExtended(Ref* node, int action);
    // Sends without consulting the flag.
    static bool sendNodeEventToScript(Ref* node, int action);
    // Component events (enter, exit, update); the result is not used by the engine.
    static bool sendComponentEventToJS(Ref* component, int action);

private:
    ScriptEngineManager() = default;
    ~ScriptEngineManager();
    static bool sendObjectEvent(int32_t type, Ref* object, int action);
    static bool sendClearingCalledFromScript(int32_t type, Ref* object, int action);

    ScriptEngineProtocol* _scriptEngine = nullptr;
};

} // namespace kite
