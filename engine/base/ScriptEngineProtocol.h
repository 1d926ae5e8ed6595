#pragma once

#include <cstdint>
#include <vector>

namespace kite {

class Event;
class Ref;
class Touch;

// Script type codes reported by ScriptEngineProtocol::getScriptType.
constexpr int kScriptTypeNone = 0;
constexpr int kScriptTypeLua = 1;
constexpr int kScriptTypeJavascript = 2;

// Event type codes of ScriptEventRecord.
enum ScriptEventType : int32_t {
    kNodeEvent = 0,
    kMenuClickedEvent = 1,
    kCallFuncEvent = 2,
    kScheduleEvent = 3,
    kTouchEvent = 4,
    kTouchesEvent = 5,
    kKeypadEvent = 6,
    kAccelerometerEvent = 7,
    kControlEvent = 8,
    kCommonEvent = 9,
    kComponentEvent = 10,
};

// Node event action codes.
enum : int32_t {
    kNodeOnEnter = 0,
    kNodeOnExit = 1,
    kNodeOnEnterTransitionDidFinish = 2,
    kNodeOnExitTransitionDidStart = 3,
    kNodeOnCleanup = 4,
};

// Component event action codes.
enum : int32_t {
    kComponentOnEnter = 0,
    kComponentOnExit = 1,
    kComponentOnUpdate = 2,
};

// The data of node and component events: the native object and a pointer to the action code.
struct ScriptEventPayload {
    void* nativeObject;
    void* value;
};

// The data of single-touch events (code 0 began, 1 moved, 2 ended, 3 cancelled).
struct TouchEventData {
    int32_t actionType;
    void* nativeObject;
    Touch* touch;
    Event* event;
};

// The data of several-touches events.
struct TouchesEventData {
    int32_t actionType;
    void* nativeObject;
    const std::vector<Touch*>& touches;
    Event* event;
};

// One engine event on its way to the script engine; built on the sender's stack.
struct ScriptEventRecord {
    int32_t type;
    void* data;
};

// The other names the script host uses for the same records.
using ScriptEngineEvent = ScriptEventRecord;
using ObjectEventData = ScriptEventPayload;

// What parseConfig receives: the scene editor's trigger configuration.
enum class ConfigType : int32_t { NONE = 0, STUDIO = 1 };

// The engine's interface to the installed script host. The slot order is fixed.
class ScriptEngineProtocol {
public:
    virtual ~ScriptEngineProtocol() = default;

    virtual int getScriptType() { return kScriptTypeNone; }
    // Drops the script object bound to a dying native object; the pointer is only a key.
    virtual void removeScriptObjectByObject(Ref* object) = 0;
    virtual void removeScriptHandler(int /*handler*/) {}
    virtual int reallocateScriptHandler(int /*handler*/) { return 0; }
    virtual int executeString(const char* codes) = 0;
    virtual int executeScriptFile(const char* filename) = 0;
    virtual int executeGlobalFunction(const char* functionName) = 0;
    // Non-zero when a script handled the event.
    virtual int sendEvent(ScriptEventRecord* event) = 0;
    virtual bool handleAssert(const char* msg) = 0;
    virtual void setCalledFromScript(bool callFromScript) { _calledFromScript = callFromScript; }
    virtual bool isCalledFromScript() { return _calledFromScript; }
    virtual bool parseConfig(ConfigType type, const char* text) = 0;

protected:
    bool _calledFromScript = false;
};

} // namespace kite
