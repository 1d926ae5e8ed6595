#include "base/Scheduler.h"

#include "base/CArray.h"

#include <uthash.h>
#include <utlist.h>

#include <climits>
#include <utility>

namespace kite {

// One per-frame update, in one of the three priority lists.
struct SchedulerListEntry {
    SchedulerListEntry* prev;
    SchedulerListEntry* next;
    SchedulerFunc callback;
    void* target; // not retained
    int priority;
    bool paused;
    bool markedForDeletion; // removed at the end of the tick
};

// The update hash's record of a target's per-frame update.
struct SchedulerUpdateRecord {
    SchedulerListEntry** list; // the list holding `entry`
    SchedulerListEntry* entry;
    void* target;
    UT_hash_handle hh;
};

// The timers of one target.
struct SchedulerTimerElement {
    ccArray* timers; // of Timer, retained by the array
    void* target;    // not retained
    int32_t timerIndex;
    Timer* currentTimer;
    bool currentTimerSalvaged;
    bool paused;
    UT_hash_handle hh;
};

namespace {

constexpr ssize_t kTimersPerTarget = 10;
constexpr size_t kQueuedFunctionsReserved = 30;

Timer* timerAt(const SchedulerTimerElement* element, ssize_t index) {
    return static_cast<Timer*>(element->timers->items[index]);
}

// The index of the element's timer matching `matches`, or -1.
template <class Predicate>
ssize_t findTimer(const SchedulerTimerElement* element, Predicate matches) {
    if (element == nullptr || element->timers == nullptr) return -1;
    for (ssize_t i = 0; i < element->timers->count; ++i) {
        if (matches(timerAt(element, i))) return i;
    }
    return -1;
}

auto hasSelector(SEL_SCHEDULE selector) {
    return [selector](Timer* timer) {
        auto* selectorTimer = dynamic_cast<TimerTargetSelector*>(timer);
        return selectorTimer && selectorTimer->getSelector() == selector;
    };
}

auto hasKey(const std::string& key) {
    return [&key](Timer* timer) {
        auto* callbackTimer = dynamic_cast<TimerTargetCallback*>(timer);
        return callbackTimer && callbackTimer->getKey() == key;
    };
}

} // namespace

Scheduler::Scheduler() {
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
    SchedulerUpdateRecord* record = nullptr;
    HASH_FIND_PTR(_hashForUpdates, &target, record);
    return record;
}

// --- interval timers -------------------------------------------------------------------------

SchedulerTimerElement* Scheduler::prepareTimerElement(void* target, bool paused) {
    SchedulerTimerElement* element = findTimerElement(target);
    if (element == nullptr) {
        element = new SchedulerTimerElement{};
        element->target = target;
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

void Scheduler::removeTimerAt(SchedulerTimerElement* element, ssize_t index) {
    Timer* timer = timerAt(element, index);
    if (timer == element->currentTimer && !element->currentTimerSalvaged) {
        // Kept alive until its running update returns.
        timer->retain();
        element->currentTimerSalvaged = true;
    }
    ccArrayRemoveObjectAtIndex(element->timers, index, false);
    // The running loop must not skip the timer that moved into this place.
    if (element->timerIndex >= index) --element->timerIndex;
    if (element->timers->count == 0) {
        if (_currentTarget == element) {
            _currentTargetSalvaged = true;
        } else {
            removeHashElement(element);
        }
    }
    timer->release(); // last, once the tables are consistent again
}

void Scheduler::removeHashElement(SchedulerTimerElement* element) {
    HASH_DEL(_hashForTimers, element);
    ccArrayFree(element->timers);
    delete element;
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) {
    if (target == nullptr || selector == nullptr) return;
    SchedulerTimerElement* element = findTimerElement(target);
    ssize_t index = findTimer(element, hasSelector(selector));
    if (index != -1) removeTimerAt(element, index);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    if (target == nullptr) return;
    SchedulerTimerElement* element = findTimerElement(target);
    ssize_t index = findTimer(element, hasKey(key));
    if (index != -1) removeTimerAt(element, index);
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const {
    if (target == nullptr || selector == nullptr) return false;
    return findTimer(findTimerElement(target), hasSelector(selector)) != -1;
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    if (target == nullptr) return false;
    return findTimer(findTimerElement(target), hasKey(key)) != -1;
}

// --- per-frame updates -----------------------------------------------------------------------

void Scheduler::schedulePerFrame(const SchedulerFunc& callback, void* target, int priority, bool paused) {
    if (target == nullptr || !callback) return;
    if (SchedulerUpdateRecord* record = findUpdateRecord(target)) {
        // Compared with the target's own entry: the head of its list may be another target's.
        // While the tick runs the entry cannot move; it is only revived.
        if (record->entry->priority == priority || _updateHashLocked) {
            record->entry->markedForDeletion = false;
            record->entry->paused = paused;
            return;
        }
        unscheduleUpdate(target);
    }
    if (priority == 0) {
        appendIn(&_updates0List, callback, target, paused);
    } else {
        priorityIn(priority < 0 ? &_updatesNegList : &_updatesPosList, callback, target, priority, paused);
    }
}

void Scheduler::appendIn(SchedulerListEntry** list, const SchedulerFunc& callback, void* target,
                         bool paused) {
    auto* entry = new SchedulerListEntry{nullptr, nullptr, callback, target, 0, paused, false};
    DL_APPEND(*list, entry);
    addUpdateRecord(list, entry);
}

void Scheduler::priorityIn(SchedulerListEntry** list, const SchedulerFunc& callback, void* target,
                           int priority, bool paused) {
    auto* entry = new SchedulerListEntry{nullptr, nullptr, callback, target, priority, paused, false};
    // After the last entry of a lower or equal priority: equal priorities keep their order of
    // arrival. Searched from the tail, so rising or equal priorities are placed at once.
    SchedulerListEntry* after = nullptr;
    if (*list != nullptr) {
        for (SchedulerListEntry* e = (*list)->prev;; e = e->prev) {
            if (e->priority <= priority) {
                after = e;
                break;
            }
            if (e == *list) break;
        }
    }
    if (after) {
        DL_APPEND_ELEM(*list, after, entry);
    } else {
        DL_PREPEND(*list, entry);
    }
    addUpdateRecord(list, entry);
}

void Scheduler::addUpdateRecord(SchedulerListEntry** list, SchedulerListEntry* entry) {
    auto* record = new SchedulerUpdateRecord{list, entry, entry->target, {}};
    HASH_ADD_PTR(_hashForUpdates, target, record);
}

void Scheduler::unscheduleUpdate(void* target) {
    if (target == nullptr) return;
    SchedulerUpdateRecord* record = findUpdateRecord(target);
    if (record == nullptr) return;
    if (_updateHashLocked) {
        record->entry->markedForDeletion = true;
    } else {
        removeUpdateFromHash(record->entry);
    }
}

void Scheduler::removeUpdateFromHash(SchedulerListEntry* entry) {
    SchedulerUpdateRecord* record = findUpdateRecord(entry->target);
    if (record == nullptr) return;
    // Whatever the callback holds is destroyed last, once the tables are consistent again.
    SchedulerFunc callback = std::move(record->entry->callback);
    DL_DELETE(*record->list, record->entry);
    delete record->entry;
    HASH_DEL(_hashForUpdates, record);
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
                current->retain();
                element->currentTimerSalvaged = true;
            }
            ccArrayRemoveAllObjects(element->timers);
        }
        if (_currentTarget == element) {
            _currentTargetSalvaged = true;
        } else {
            removeHashElement(element);
        }
    }
    unscheduleUpdate(target);
}

void Scheduler::unscheduleAllWithMinPriority(int minPriority) {
    for (SchedulerTimerElement* element = _hashForTimers; element != nullptr;) {
        auto* next = static_cast<SchedulerTimerElement*>(element->hh.next);
        unscheduleAllForTarget(element->target);
        element = next;
    }
    SchedulerListEntry *entry, *next;
    if (minPriority < 0) {
        DL_FOREACH_SAFE(_updatesNegList, entry, next) {
            if (entry->priority >= minPriority) unscheduleUpdate(entry->target);
        }
    }
    if (minPriority <= 0) {
        DL_FOREACH_SAFE(_updates0List, entry, next) {
            unscheduleUpdate(entry->target);
        }
    }
    DL_FOREACH_SAFE(_updatesPosList, entry, next) {
        if (entry->priority >= minPriority) unscheduleUpdate(entry->target);
    }
}

void Scheduler::unscheduleAll() {
    unscheduleAllWithMinPriority(INT_MIN);
}

// --- pausing ---------------------------------------------------------------------------------

void Scheduler::pauseTarget(void* target) {
    if (SchedulerTimerElement* element = findTimerElement(target)) element->paused = true;
    if (SchedulerUpdateRecord* record = findUpdateRecord(target)) record->entry->paused = true;
}

void Scheduler::resumeTarget(void* target) {
    if (SchedulerTimerElement* element = findTimerElement(target)) element->paused = false;
    if (SchedulerUpdateRecord* record = findUpdateRecord(target)) record->entry->paused = false;
}

bool Scheduler::isTargetPaused(void* target) const {
    if (SchedulerTimerElement* element = findTimerElement(target)) return element->paused;
    if (SchedulerUpdateRecord* record = findUpdateRecord(target)) return record->entry->paused;
    return false;
}

std::set<void*> Scheduler::pauseAllTargets() {
    return pauseAllTargetsWithMinPriority(INT_MIN);
}

std::set<void*> Scheduler::pauseAllTargetsWithMinPriority(int minPriority) {
    std::set<void*> paused;
    for (SchedulerTimerElement* element = _hashForTimers; element != nullptr;
         element = static_cast<SchedulerTimerElement*>(element->hh.next)) {
        if (!element->paused) {
            element->paused = true;
            paused.insert(element->target);
        }
    }
    auto pauseEntries = [&](SchedulerListEntry* list) {
        for (SchedulerListEntry* entry = list; entry != nullptr; entry = entry->next) {
            if (entry->priority >= minPriority && !entry->paused) {
                entry->paused = true;
                paused.insert(entry->target);
            }
        }
    };
    if (minPriority < 0) pauseEntries(_updatesNegList);
    if (minPriority <= 0) pauseEntries(_updates0List);
    pauseEntries(_updatesPosList);
    return paused;
}

void Scheduler::resumeTargets(const std::set<void*>& targets) {
    for (void* target : targets) resumeTarget(target);
}

// --- the tick --------------------------------------------------------------------------------

void Scheduler::update(float dt) {
    _updateHashLocked = true;
    if (_timeScale != 1.0f) dt *= _timeScale;

    runPerFrameList(_updatesNegList, dt);
    runPerFrameList(_updates0List, dt);
    runPerFrameList(_updatesPosList, dt);
    runTimers(dt);

    removeMarkedEntries(_updatesNegList);
    removeMarkedEntries(_updates0List);
    removeMarkedEntries(_updatesPosList);

    _updateHashLocked = false;
    _currentTarget = nullptr;

    performQueuedFunctions();
}

void Scheduler::runPerFrameList(SchedulerListEntry* list, float dt) {
    // Entries are only marked while the tick runs, so the next one stays valid.
    for (SchedulerListEntry* entry = list; entry != nullptr;) {
        SchedulerListEntry* next = entry->next;
        if (!entry->paused && !entry->markedForDeletion) entry->callback(dt);
        entry = next;
    }
}

void Scheduler::runTimers(float dt) {
    for (SchedulerTimerElement* element = _hashForTimers; element != nullptr;) {
        _currentTarget = element;
        _currentTargetSalvaged = false;
        if (!element->paused && element->timers) {
            // The count is read again after every timer: callbacks add and remove timers.
            for (element->timerIndex = 0; element->timerIndex < element->timers->count;
                 ++element->timerIndex) {
                element->currentTimer = timerAt(element, element->timerIndex);
                element->currentTimerSalvaged = false;
                element->currentTimer->update(dt);
                if (element->currentTimerSalvaged) element->currentTimer->release();
                element->currentTimer = nullptr;
            }
        }
        auto* next = static_cast<SchedulerTimerElement*>(element->hh.next);
        if (_currentTargetSalvaged && (element->timers == nullptr || element->timers->count == 0)) {
            removeHashElement(element);
        }
        element = next;
    }
}

void Scheduler::removeMarkedEntries(SchedulerListEntry* list) {
    SchedulerListEntry *entry, *next;
    DL_FOREACH_SAFE(list, entry, next) {
        if (entry->markedForDeletion) removeUpdateFromHash(entry);
    }
}

// --- functions for the main thread -----------------------------------------------------------

void Scheduler::performFunctionInMainThread(std::function<void()> function) {
    std::lock_guard<std::mutex> lock(_performMutex);
    _functionsToPerform.push_back(std::move(function));
    _hasFunctionsToPerform.store(true, std::memory_order_release);
}

void Scheduler::performQueuedFunctions() {
    if (!_hasFunctionsToPerform.load(std::memory_order_acquire)) return;
    std::vector<std::function<void()>> functions;
    functions.reserve(kQueuedFunctionsReserved); // becomes the queue's storage: no allocation under the lock
    {
        std::lock_guard<std::mutex> lock(_performMutex);
        functions.swap(_functionsToPerform);
        _hasFunctionsToPerform.store(false, std::memory_order_relaxed);
    }
    // No lock held: a function may queue more, which waits for the next update.
    for (const std::function<void()>& function : functions) {
        if (function) function();
    }
}

} // namespace kite
