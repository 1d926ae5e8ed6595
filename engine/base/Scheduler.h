#pragma once

#include "base/AddressTable.h"
#include "base/Ref.h"
#include "base/Timer.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace kite {

struct SchedulerUpdateList;
struct SchedulerUpdateRecord;
struct SchedulerTimerElement;

// Runs, once per frame on the main thread: per-frame updates of targets by ascending priority
// (negative, then zero, then positive), the interval timers of targets, and then the functions
// that other threads queued. Targets are never retained: unschedule a target before it dies.
class Scheduler : public Ref {
public:
    Scheduler();
    ~Scheduler() override;

    float getTimeScale() const { return _timeScale; }
    // Multiplies every time step given to update.
    void setTimeScale(float timeScale) { _timeScale = timeScale; }

    // The frame tick; main thread only.
    void update(float dt);

    // Interval timers. `repeat` counts the firings after the first one (kRepeatForever: until
    // unscheduled); the first firing waits for `delay` when it is positive, else for `interval`.
    // A target that already has a timer for the selector (or key) only gets its interval changed.
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, uint32_t repeat, float delay,
                  bool paused);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);
    void schedule(const SchedulerFunc& callback, void* target, float interval, uint32_t repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(const SchedulerFunc& callback, void* target, float interval, bool paused,
                  const std::string& key);
    void unschedule(SEL_SCHEDULE selector, Ref* target);
    void unschedule(const std::string& key, void* target);
    bool isScheduled(SEL_SCHEDULE selector, const Ref* target) const;
    bool isScheduled(const std::string& key, const void* target) const;

    // Per-frame updates: one per target. Lower priorities run first; equal priorities in the
    // order they were registered.
    template <class T>
    void scheduleUpdate(T* target, int priority, bool paused) {
        schedulePerFrameCall([](void* t, float dt) { static_cast<T*>(t)->update(dt); }, target, priority,
                             paused);
    }
    void schedulePerFrame(const SchedulerFunc& callback, void* target, int priority, bool paused);
    // The same with a plain function, called as `call(target, dt)`.
    void schedulePerFrameCall(void (*call)(void* target, float dt), void* target, int priority, bool paused);
    void unscheduleUpdate(void* target);

    // Every timer and the per-frame update of the target.
    void unscheduleAllForTarget(void* target);
    // Every timer of every target, and the per-frame updates with priority >= minPriority.
    void unscheduleAllWithMinPriority(int minPriority);
    void unscheduleAll();

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;
    // Pauses every target with timers and every per-frame update with priority >= minPriority;
    // returns the targets this call paused, for resumeTargets.
    std::set<void*> pauseAllTargets();
    std::set<void*> pauseAllTargetsWithMinPriority(int minPriority);
    void resumeTargets(const std::set<void*>& targets);

    // Any thread. The function runs on the main thread at the end of the next update.
    void performFunctionInMainThread(std::function<void()> function);

protected:
    SchedulerTimerElement* findTimerElement(const void* target) const;
    SchedulerUpdateRecord* findUpdateRecord(const void* target) const;
    // Finds or makes the target's element and makes room for one more timer.
    SchedulerTimerElement* prepareTimerElement(void* target, bool paused);
    void addTimer(SchedulerTimerElement* element, Timer* timer);
    void removeTimerAt(SchedulerTimerElement* element, ssize_t index);
    void removeHashElement(SchedulerTimerElement* element);
    // Removes the record and its slot; the list is compacted by the caller.
    void removeUpdateFromHash(SchedulerUpdateRecord* record);
    // Makes and lists the target's update; its slot calls `call(data, dt)`.
    SchedulerUpdateRecord* addUpdate(void (*call)(void*, float), void* data, void* target, int priority,
                                     bool paused);
    // True when the target's existing update stays (revived, or at its priority already).
    bool keepsExistingUpdate(void* target, int priority, bool paused);
    SchedulerUpdateList& listFor(int priority);
    void runTimers(float dt);
    void removeMarkedEntries();
    void performQueuedFunctions();

    float _timeScale = 1.0f;
    // Negative, zero and positive priorities, run in that order.
    std::unique_ptr<SchedulerUpdateList> _updateLists[3];
    AddressTable<SchedulerUpdateRecord> _updateRecords; // by target
    // Some entry was marked for deletion during the tick.
    bool _hasMarkedEntries = false;
    SchedulerTimerElement* _hashForTimers = nullptr;
    SchedulerTimerElement* _currentTarget = nullptr;
    bool _currentTargetSalvaged = false;
    bool _updateHashLocked = false;
    std::vector<std::function<void()>> _functionsToPerform;
    std::mutex _performMutex;
    // Set under the mutex while the queue is not empty, so an empty queue costs no lock.
    std::atomic<bool> _hasFunctionsToPerform{false};
};

} // namespace kite
