/*
 * Runs three kinds of work from one update call: per-frame updates in lists split by the sign of
 * their priority, interval timers grouped by target in a hash, and functions queued for the main
 * thread. Callbacks may schedule and unschedule while the tick runs. Per-frame entries are then
 * only marked and swept afterwards, while timers leave their array at once and the running timer
 * and its element are kept alive through the salvaged flags. The mutex covers the function queue
 * alone, so everything else belongs to the thread that calls update.
 */
#include "base/Scheduler.h"

#include "base/CArray.h"
#include "base/SchedulerUpdateList.h"

#include <uthash.h>

#include <climits>
#include <utility>

namespace kite {

// The timers of one target.
struct SchedulerTimerElement {
    ccArray* timers; // of Timer, retained by the array
    void* target;    // not retained
    // Position of the loop in runTimers; removeTimerAt lowers it when timers at or before it go.
    int32_t timerIndex;
    // Set only while this timer's update is running, otherwise null.
    Timer* currentTimer;
    // True when an extra reference was taken on currentTimer, which runTimers then gives back.
    bool currentTimerSalvaged;
    // Makes runTimers pass over the element, so its timers receive no time at all.
    bool paused;
    // The links uthash needs inside each element; the loops also walk the table through hh.next.
    UT_hash_handle hh;
};

namespace {

constexpr ssize_t kTimersPerTarget = 10;
constexpr size_t kQueuedFunctionsReserved = 30;

// The cast holds because addTimer is what fills these arrays, with Timers alone.
Timer* timerAt(const SchedulerTimerElement* element, ssize_t index) {
    return static_cast<Timer*>(element->timers->items[index]);
}

// The index of the element's timer matching `matches`, or -1.
template <class Predicate>
ssize_t findTimer(const SchedulerTimerElement* element, Predicate matches) {
    // Accepts null so that callers can pass the result of findTimerElement unchecked.
    if (element == nullptr || element->timers == nullptr) return -1;
    for (ssize_t i = 0; i < element->timers->count; ++i) {
        if (matches(timerAt(element, i))) return i;
    }
    return -1;
}

// One target's array can hold both kinds of timer, so the cast sorts out those with a selector
// before comparing.
auto hasSelector(SEL_SCHEDULE selector) {
    return [selector](Timer* timer) {
        auto* selectorTimer = dynamic_cast<TimerTargetSelector*>(timer);
        return selectorTimer && selectorTimer->getSelector() == selector;
    };
}

// Captures the key by reference, so the predicate must be used while the caller's string is alive.
auto hasKey(const std::string& key) {
    return [&key](Timer* timer) {
        auto* callbackTimer = dynamic_cast<TimerTargetCallback*>(timer);
        return callbackTimer && callbackTimer->getKey() == key;
    };
}

} // namespace

Scheduler::Scheduler() {
    for (auto& list : _updateLists) list = std::make_unique<SchedulerUpdateList>();
    _functionsToPerform.reserve(kQueuedFunctionsReserved);
}

Scheduler::~Scheduler() {
    unscheduleAll();
}

SchedulerTimerElement* Scheduler::findTimerElement(const void* target) const {
    SchedulerTimerElement* element = nullptr;
    HASH_FIND_PTR(_hashForTimers, &target, element);
    return element;
}

SchedulerUpdateRecord* Scheduler::findUpdateRecord(const void* target) const {
    return _updateRecords.find(target);
}

// --- interval timers -------------------------------------------------------------------------

SchedulerTimerElement* Scheduler::prepareTimerElement(void* target, bool paused) {
    SchedulerTimerElement* element = findTimerElement(target);
    if (element == nullptr) {
        element = new SchedulerTimerElement{};
        element->target = target;
        // The table is keyed by the target field inside the element, so that field has to be set
        // before this and stay unchanged while the element is linked.
        HASH_ADD_PTR(_hashForTimers, target, element);
        element->paused = paused; // only a new element takes the flag
    }
    if (element->timers == nullptr) element->timers = ccArrayNew(kTimersPerTarget);
    return element;
}

void Scheduler::addTimer(SchedulerTimerElement* element, Timer* timer) {
    if (element->timers) ccArrayAppendObjectWithResize(element->timers, timer);
    timer->release(); // the array holds the only reference
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, uint32_t repeat, float delay,
                         bool paused) {
    if (target == nullptr || selector == nullptr) return;
    SchedulerTimerElement* element = prepareTimerElement(target, paused);
    ssize_t existing = findTimer(element, hasSelector(selector));
    if (existing != -1) {
        // A selector already scheduled for this target keeps its timer and takes only the new
        // interval; repeat, delay and paused are ignored.
        timerAt(element, existing)->setInterval(interval);
        return;
    }
    auto* timer = new TimerTargetSelector();
    timer->initWithSelector(this, selector, target, interval, repeat, delay);
    addTimer(element, timer);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused) {
    schedule(selector, target, interval, kRepeatForever, 0.0f, paused);
}

void Scheduler::schedule(const SchedulerFunc& callback, void* target, float interval, uint32_t repeat,
                         float delay, bool paused, const std::string& key) {
    if (target == nullptr || !callback) return;
    SchedulerTimerElement* element = prepareTimerElement(target, paused);
    ssize_t existing = findTimer(element, hasKey(key));
    if (existing != -1) {
        // Here the key identifies the timer: scheduling again under the same key changes the
        // interval but keeps the old callback.
        timerAt(element, existing)->setInterval(interval);
        return;
    }
    auto* timer = new TimerTargetCallback();
    timer->initWithCallback(this, callback, target, key, interval, repeat, delay);
    addTimer(element, timer);
}

void Scheduler::schedule(const SchedulerFunc& callback, void* target, float interval, bool paused,
                         const std::string& key) {
    schedule(callback, target, interval, kRepeatForever, 0.0f, paused, key);
}

// Takes one timer out, also from inside its own callback. If the loop stands at 2 and timer 0
// goes, the rest move down and timerIndex becomes 1, so the next step reaches the former timer 3.
// A timer at 0 that removes itself leaves -1, and the step returns to 0.
void Scheduler::removeTimerAt(SchedulerTimerElement* element, ssize_t index) {
    Timer* timer = timerAt(element, index);
    if (timer == element->currentTimer && !element->currentTimerSalvaged) {
        // Kept alive until its running update returns.
        timer->retain();
        element->currentTimerSalvaged = true;
    }
    // False leaves the array's reference in place; it passes to this function, which drops it at
    // the end.
    ccArrayRemoveObjectAtIndex(element->timers, index, false);
    // The running loop must not skip the timer that moved into this place.
    if (element->timerIndex >= index) --element->timerIndex;
    if (element->timers->count == 0) {
        // runTimers still needs this element to find the next one, so it is only flagged here and
        // runTimers deletes it.
        if (_currentTarget == element) {
            _currentTargetSalvaged = true;
        } else {
            removeHashElement(element);
        }
    }
    timer->release(); // last, once the tables are consistent again
}

void Scheduler::removeHashElement(SchedulerTimerElement* element) {
    // Unlinked first, since HASH_DEL works through the links stored in the element itself.
    HASH_DEL(_hashForTimers, element);
    ccArrayFree(element->timers);
    delete element;
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) {
    if (target == nullptr || selector == nullptr) return;
    SchedulerTimerElement* element = findTimerElement(target);
    ssize_t index = findTimer(element, hasSelector(selector));
    // An index other than -1 also proves that the element exists.
    if (index != -1) removeTimerAt(element, index);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    if (target == nullptr) return;
    SchedulerTimerElement* element = findTimerElement(target);
    ssize_t index = findTimer(element, hasKey(key));
    if (index != -1) removeTimerAt(element, index);
}

// Looks at interval timers only; a per-frame update of the same target does not count, while a
// paused timer does.
bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const {
    if (target == nullptr || selector == nullptr) return false;
    return findTimer(findTimerElement(target), hasSelector(selector)) != -1;
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    if (target == nullptr) return false;
    return findTimer(findTimerElement(target), hasKey(key)) != -1;
}

// --- per-frame updates -----------------------------------------------------------------------

namespace {

// Lets a std::function sit in a slot that stores a plain function pointer and a data pointer; the
// data is the address of the function object.
void callFunction(void* callback, float dt) {
    (*static_cast<SchedulerFunc*>(callback))(dt);
}

} // namespace

// Priorities -5, 0 and 7 go to lists 0, 1 and 2. update runs the lists in that order, so negative
// priorities come first.
SchedulerUpdateList& Scheduler::listFor(int priority) {
    return *_updateLists[priority < 0 ? 0 : priority == 0 ? 1 : 2];
}

// True means the target's present entry stays and the caller must add nothing; the callback it was
// given is then dropped. False means the target has no entry and one can be added.
bool Scheduler::keepsExistingUpdate(void* target, int priority, bool paused) {
    SchedulerUpdateRecord* record = findUpdateRecord(target);
    if (record == nullptr) return false;
    // Compared with the target's own entry. While the tick runs the entry cannot move; it is
    // only revived.
    SchedulerUpdateSlot& slot = record->list->slotOf(record);
    if (slot.priority == priority || _updateHashLocked) {
        // Scheduling during the tick takes back an earlier unschedule: the sweep passes over an
        // entry whose mark is gone. Its old priority stays even if another was asked for.
        slot.markedForDeletion = false;
        slot.paused = paused;
        return true;
    }
    // A new priority may belong to another list or place, so the entry is removed and the caller
    // adds it afresh.
    unscheduleUpdate(target);
    return false;
}

void Scheduler::schedulePerFrame(const SchedulerFunc& callback, void* target, int priority, bool paused) {
    if (target == nullptr || !callback || keepsExistingUpdate(target, priority, paused)) return;
    // The null call makes addUpdate route through the record's callback, which is filled in on the
    // next line, before any list can run.
    SchedulerUpdateRecord* record = addUpdate(nullptr, nullptr, target, priority, paused);
    record->callback = callback;
}

void Scheduler::schedulePerFrameCall(void (*call)(void*, float), void* target, int priority, bool paused) {
    if (target == nullptr || call == nullptr || keepsExistingUpdate(target, priority, paused)) return;
    // The target doubles as the data, so `call` receives the target itself as its first argument.
    addUpdate(call, target, target, priority, paused);
}

SchedulerUpdateRecord* Scheduler::addUpdate(void (*call)(void*, float), void* data, void* target,
                                            int priority, bool paused) {
    SchedulerUpdateList& list = listFor(priority);
    auto* record = new SchedulerUpdateRecord{&list, 0, target, {}};
    // A function given is called through the record, whose address stays.
    if (call == nullptr) {
        call = &callFunction;
        data = &record->callback;
    }
    // The list and the target table refer to the same record, so both entries are made here and
    // both undone in removeUpdateFromHash, which also deletes it.
    list.insert(record, call, data, priority, paused);
    _updateRecords.insert(target, record);
    return record;
}

void Scheduler::unscheduleUpdate(void* target) {
    if (target == nullptr) return;
    SchedulerUpdateRecord* record = findUpdateRecord(target);
    if (record == nullptr) return;
    if (_updateHashLocked) {
        // The tick is walking the slots, so the entry stays where it is; the flag below tells
        // update that a sweep is due.
        record->list->slotOf(record).markedForDeletion = true;
        _hasMarkedEntries = true;
        return;
    }
    // Fetched before the removal, which deletes the record that points to the list.
    SchedulerUpdateList& list = *record->list;
    removeUpdateFromHash(record);
    list.compactIfSparse();
}

void Scheduler::removeUpdateFromHash(SchedulerUpdateRecord* record) {
    // Whatever the callback holds is destroyed last, once the tables are consistent again.
    SchedulerFunc callback = std::move(record->callback);
    // Both tables let go of the record before it is deleted; the erase still reads its target.
    record->list->remove(record);
    _updateRecords.erase(record->target, record);
    delete record;
}

// --- removing everything ---------------------------------------------------------------------

void Scheduler::unscheduleAllForTarget(void* target) {
    if (target == nullptr) return;
    if (SchedulerTimerElement* element = findTimerElement(target)) {
        if (element->timers) {
            Timer* current = element->currentTimer;
            if (current && !element->currentTimerSalvaged &&
                ccArrayContainsObject(element->timers, current)) {
                // Emptying the array would drop the reference that keeps the running timer alive,
                // so one more is taken; runTimers releases it after the callback returns.
                current->retain();
                element->currentTimerSalvaged = true;
            }
            ccArrayRemoveAllObjects(element->timers);
        }
        // The element being walked must stay linked; runTimers deletes it afterwards if it is
        // still empty.
        if (_currentTarget == element) {
            _currentTargetSalvaged = true;
        } else {
            removeHashElement(element);
        }
    }
    unscheduleUpdate(target);
}

// The limit applies to per-frame updates only. Interval timers have no priority, so all of them
// go: with a limit of 1, updates at 0 and below stay but no timer does.
void Scheduler::unscheduleAllWithMinPriority(int minPriority) {
    for (SchedulerTimerElement* element = _hashForTimers; element != nullptr;) {
        // Read first, because the call below may delete this element.
        auto* next = static_cast<SchedulerTimerElement*>(element->hh.next);
        unscheduleAllForTarget(element->target);
        element = next;
    }
    // Taken first: the callbacks destroyed on the way may unschedule and compact.
    std::vector<void*> targets;
    for (const auto& list : _updateLists)
        for (const SchedulerUpdateSlot& slot : list->slots)
            if (slot.record && slot.priority >= minPriority) targets.push_back(slot.record->target);
    // A target that lost its update in the meantime is no longer found, and the call does nothing.
    for (void* target : targets) unscheduleUpdate(target);
}

void Scheduler::unscheduleAll() {
    unscheduleAllWithMinPriority(INT_MIN);
}

// --- pausing ---------------------------------------------------------------------------------

void Scheduler::pauseTarget(void* target) {
    // Timers and the per-frame update carry separate flags, so both are set.
    if (SchedulerTimerElement* element = findTimerElement(target)) element->paused = true;
    if (SchedulerUpdateRecord* record = findUpdateRecord(target)) record->list->slotOf(record).paused = true;
}

void Scheduler::resumeTarget(void* target) {
    if (SchedulerTimerElement* element = findTimerElement(target)) element->paused = false;
    if (SchedulerUpdateRecord* record = findUpdateRecord(target)) record->list->slotOf(record).paused = false;
}

bool Scheduler::isTargetPaused(void* target) const {
    // With both kinds scheduled, the timers' flag answers and the per-frame one is not consulted.
    // An unknown target counts as running.
    if (SchedulerTimerElement* element = findTimerElement(target)) return element->paused;
    if (SchedulerUpdateRecord* record = findUpdateRecord(target)) return record->list->slotOf(record).paused;
    return false;
}

std::set<void*> Scheduler::pauseAllTargets() {
    return pauseAllTargetsWithMinPriority(INT_MIN);
}

// Returns the targets for which a flag was switched here, so passing the set to resumeTargets
// leaves those that were fully paused before as they were. The limit does not apply to interval
// timers: all of them are paused.
std::set<void*> Scheduler::pauseAllTargetsWithMinPriority(int minPriority) {
    std::set<void*> paused;
    for (SchedulerTimerElement* element = _hashForTimers; element != nullptr;
         element = static_cast<SchedulerTimerElement*>(element->hh.next)) {
        if (!element->paused) {
            element->paused = true;
            paused.insert(element->target);
        }
    }
    for (const auto& list : _updateLists) {
        for (SchedulerUpdateSlot& slot : list->slots) {
            if (slot.record && slot.priority >= minPriority && !slot.paused) {
                slot.paused = true;
                paused.insert(slot.record->target);
            }
        }
    }
    return paused;
}

void Scheduler::resumeTargets(const std::set<void*>& targets) {
    for (void* target : targets) resumeTarget(target);
}

// --- the tick --------------------------------------------------------------------------------

void Scheduler::update(float dt) {
    // From here until the sweep is over, unscheduleUpdate marks entries and does not erase them.
    _updateHashLocked = true;
    // Scales per-frame updates and timers alike: at 0.5, a step of 0.016 reaches them as 0.008.
    if (_timeScale != 1.0f) dt *= _timeScale;

    for (const auto& list : _updateLists) list->run(dt);
    runTimers(dt);
    // Done while the lock is on, so a callback destroyed in the sweep that unschedules something
    // only adds a mark.
    if (_hasMarkedEntries) removeMarkedEntries();

    _updateHashLocked = false;
    _currentTarget = nullptr;
    // Compacting waits until nothing walks the slots any more.
    for (const auto& list : _updateLists) list->compactIfSparse();

    // Last and unlocked, so an update unscheduled by a queued function is removed at once.
    performQueuedFunctions();
}

void Scheduler::runTimers(float dt) {
    for (SchedulerTimerElement* element = _hashForTimers; element != nullptr;) {
        // Tells the removal functions which element must outlive this step; the flag below records
        // that one of them wanted it gone.
        _currentTarget = element;
        _currentTargetSalvaged = false;
        if (!element->paused && element->timers) {
            // The count is read again after every timer: callbacks add and remove timers.
            for (element->timerIndex = 0; element->timerIndex < element->timers->count;
                 ++element->timerIndex) {
                element->currentTimer = timerAt(element, element->timerIndex);
                element->currentTimerSalvaged = false;
                element->currentTimer->update(dt);
                // Balances the extra retain; this may destroy the timer, so its pointer is cleared
                // right after.
                if (element->currentTimerSalvaged) element->currentTimer->release();
                element->currentTimer = nullptr;
            }
        }
        // Read only after the timers ran, as their callbacks may have removed the following
        // element or added new ones.
        auto* next = static_cast<SchedulerTimerElement*>(element->hh.next);
        // The count is tested again because a callback may empty the target and then schedule a
        // new timer on it; such an element stays.
        if (_currentTargetSalvaged && (element->timers == nullptr || element->timers->count == 0)) {
            removeHashElement(element);
        }
        element = next;
    }
}

void Scheduler::removeMarkedEntries() {
    // Cleared before the loop, so a mark set during the sweep raises it again and the next update
    // looks once more if this pass has already gone by that slot.
    _hasMarkedEntries = false;
    // Indexed: a callback destroyed here may schedule another update.
    for (const auto& list : _updateLists) {
        for (size_t i = 0; i < list->slots.size(); ++i) {
            if (list->slots[i].markedForDeletion) removeUpdateFromHash(list->slots[i].record);
        }
    }
}

// --- functions for the main thread -----------------------------------------------------------

void Scheduler::performFunctionInMainThread(std::function<void()> function) {
    // May be called from any thread; the function runs at the end of an update, on the thread that
    // calls it.
    std::lock_guard<std::mutex> lock(_performMutex);
    _functionsToPerform.push_back(std::move(function));
    _hasFunctionsToPerform.store(true, std::memory_order_release);
}

void Scheduler::performQueuedFunctions() {
    // Spares frames without queued work the mutex. A function queued just after this test waits
    // for the next update.
    if (!_hasFunctionsToPerform.load(std::memory_order_acquire)) return;
    std::vector<std::function<void()>> functions;
    functions.reserve(kQueuedFunctionsReserved); // becomes the queue's storage: no allocation under the lock
    {
        std::lock_guard<std::mutex> lock(_performMutex);
        functions.swap(_functionsToPerform);
        // Cleared under the same lock as the swap, so a function pushed meanwhile is either in
        // this batch or sets the flag again afterwards.
        _hasFunctionsToPerform.store(false, std::memory_order_relaxed);
    }
    // No lock held: a function may queue more, which waits for the next update.
    for (const std::function<void()>& function : functions) {
        // Calling an empty std::function would throw, so empty ones are passed over.
        if (function) function();
    }
}

} // namespace kite
