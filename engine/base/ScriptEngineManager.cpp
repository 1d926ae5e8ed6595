/*
 * Keeps a lazily created manager that owns at most one script engine, and wraps node and component
 * events in stack records for that engine's sendEvent. The senders differ in how they treat the
 * engine's called-from-script flag: clear it, leave it set, or ignore it. Without an engine they
 * return false.
 */
#include "base/ScriptEngineManager.h"

namespace kite {

namespace {
ScriptEngineManager* s_manager = nullptr;
} // namespace

ScriptEngineManager* ScriptEngineManager::getInstance() {
    if (s_manager == nullptr) s_manager = new ScriptEngineManager();
    return s_manager;
}

void ScriptEngineManager::destroyInstance() {
    // While this delete runs, s_manager is still set, but removeScriptEngine has already nulled
    // _scriptEngine, so currentEngine returns null during the engine's destruction.
    delete s_manager;
    s_manager = nullptr;
}

ScriptEngineProtocol* ScriptEngineManager::currentEngine() {
    return s_manager ? s_manager->_scriptEngine : nullptr;
}

ScriptEngineManager::~ScriptEngineManager() {
    removeScriptEngine();
}

void ScriptEngineManager::setScriptEngine(ScriptEngineProtocol* engine) {
    // Without this check, installing the same engine again would delete it and then store the
    // dangling pointer.
    if (engine == _scriptEngine) return;
    removeScriptEngine();
    _scriptEngine = engine;
}

void ScriptEngineManager::removeScriptEngine() {
    // Cleared before the delete: objects released by the engine's teardown must not call back into it.
    ScriptEngineProtocol* engine = _scriptEngine;
    _scriptEngine = nullptr;
    delete engine;
}

bool ScriptEngineManager::sendObjectEvent(int32_t type, Ref* object, int action) {
    ScriptEngineProtocol* engine = currentEngine();
    if (engine == nullptr) return false;
    // The payload points at this call's own parameter and the record at the payload, so both are
    // valid only until sendEvent returns.
    ScriptEventPayload payload{object, &action};
    ScriptEventRecord record{type, &payload};
    return engine->sendEvent(&record) != 0;
}

bool ScriptEngineManager::sendClearingCalledFromScript(int32_t type, Ref* object, int action) {
    ScriptEngineProtocol* engine = currentEngine();
    if (engine == nullptr) return false;
    if (engine->isCalledFromScript()) {
        // The flag suppresses one event: it is used up here, and the next call sends again.
        engine->setCalledFromScript(false);
        return false;
    }
    return sendObjectEvent(type, object, action);
}

bool ScriptEngineManager::sendNodeEventToJS(Ref* node, int action) {
    return sendClearingCalledFromScript(kNodeEvent, node, action);
}

bool ScriptEngineManager::sendNodeEventToJSExtended(Ref* node, int action) {
    ScriptEngineProtocol* engine = currentEngine();
    if (engine == nullptr || engine->isCalledFromScript()) return false;
    return sendObjectEvent(kNodeEvent, node, action);
}

bool ScriptEngineManager::sendNodeEventToScript(Ref* node, int action) {
    return sendObjectEvent(kNodeEvent, node, action);
}

bool ScriptEngineManager::sendComponentEventToJS(Ref* component, int action) {
    return sendClearingCalledFromScript(kComponentEvent, component, action);
}

} // namespace kite
