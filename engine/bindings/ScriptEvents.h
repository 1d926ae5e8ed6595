#pragma once

#include "bindings/MozJS.h"

#include <vector>

struct js_proxy;

namespace kite::script {

// The schedule wrappers that scripts' schedules keep per script object; the hand-written
// scheduling layer owns them and installs its store here. Node and component events pause,
// resume and clean up through it.
class ScheduleWrapperStore {
public:
    virtual ~ScheduleWrapperStore() = default;
    // The scheduler targets kept for the record's script object, in order (entries may be
    // null); empty when none.
    virtual std::vector<void*> targetsFor(const js_proxy& record) = 0;
    // Drops every target kept for the record's script object.
    virtual void forgetTargets(const js_proxy& record) = 0;
};
// Not owned; null removes it.
void setScheduleWrapperStore(ScheduleWrapperStore* store);
ScheduleWrapperStore* scheduleWrapperStore();

// The natives of the script methods that forward a node's or component's own life-cycle
// operation: a script property holding one of them is not an override.
enum class EventTwin {
    NodeOnEnter,
    NodeOnExit,
    NodeOnEnterTransitionDidFinish,
    NodeOnExitTransitionDidStart,
    ComponentOnEnter,
    ComponentOnExit,
    ComponentUpdate,
    Count
};
void setEventTwin(EventTwin twin, JSNative native);
JSNative eventTwin(EventTwin twin);

// Script method names by event code; "" for other codes.
const char* touchMethodName(int code);
const char* touchesMethodName(int code);
const char* mouseMethodName(int type);

} // namespace kite::script
