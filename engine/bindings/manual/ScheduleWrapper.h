#pragma once

#include "bindings/manual/CallbackWrapper.h"

#include "base/Vector.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kite {
class Scheduler;
}

// The scheduler target standing for one scheduled script function. Every live wrapper sits in a
// list by its callback's function object and in a list by its target script object; the lists
// retain it. A wrapper whose timer ended by itself (a one-shot, the last of a repeat count)
// leaves both lists at the end of that scheduler tick. The order within a callback's list means
// nothing: a wrapper leaves it in constant time. Main thread only.
class JSScheduleWrapper : public JSCallbackWrapper {
public:
    using List = kite::Vector<JSScheduleWrapper*>;

    JSScheduleWrapper() = default;
    // Leaves every scheduler it was registered with.
    ~JSScheduleWrapper() override;

    static void setTargetForSchedule(JS::HandleValue callback, JSScheduleWrapper* wrapper);
    static List* getTargetForSchedule(JS::HandleValue callback);
    static List* getTargetForJSObject(JS::HandleObject target);
    // The target's list, made empty when absent (null when it cannot be made): one look-up for
    // finding and adding.
    static List* listForJSObject(JS::HandleObject target);
    static void removeAllTargets();
    // Keeps only the per-frame updates whose priority is below the minimum.
    static void removeAllTargetsForMinPriority(int minPriority);
    static void removeAllTargetsForJSObject(JS::HandleObject target);
    static void removeTargetForJSObject(JS::HandleObject target, JSScheduleWrapper* wrapper);

    // The interval-timer selector and the per-frame callback (which calls the target's current
    // "update").
    void scheduleFunc(float dt);
    void update(float dt);
    // Set when its timer is made: only a timer that can end by itself (not repeating forever)
    // makes the wrapper check, after a tick in which it fired, whether it is still scheduled.
    void setTimerEndsByItself(bool ends) { _timerEndsByItself = ends; }

    void setTarget(kite::Ref* target) { _target = target; }
    kite::Ref* getTarget() const { return _target; }
    // Keeps a target that has no native counterpart alive while the wrapper lives.
    void setScriptOnlyTarget(JS::HandleObject target);
    JSObject* getScriptOnlyTarget() const;
    void setPriority(int priority) { _priority = priority; }
    int getPriority() const { return _priority; }
    void setUpdateSchedule(bool isUpdate) { _isUpdateSchedule = isUpdate; }
    bool isUpdateSchedule() const { return _isUpdateSchedule; }
    // The scheduler the wrapper is registered with (retained; it leaves it when it dies).
    void setScheduler(kite::Scheduler* scheduler);

private:
    friend class ScheduleCallbackLists;
    static constexpr size_t kNoIndex = static_cast<size_t>(-1);

    // Called at the end of the tick in which the timer fired: leaves the lists once nothing of
    // the wrapper is scheduled any more.
    void leaveIfFinished();

    kite::Ref* _target = nullptr;
    std::unique_ptr<kite::script::ScriptReference> _scriptOnlyTarget;
    int _priority = 0;
    bool _isUpdateSchedule = false;
    bool _timerEndsByItself = false;
    kite::Scheduler* _scheduler = nullptr;
    size_t _callbackIndex = kNoIndex; // its place in the list of its callback
    uint32_t _callbackHash = 0;       // that list's key's hash
};

namespace kite::script {
// Installs the wrapper tables as the host's schedule store and as a world-teardown step.
void installScheduleWrapperStore();
// Wrappers in the two tables (tests).
size_t scheduleListCount();
} // namespace kite::script
