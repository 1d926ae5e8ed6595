#pragma once

#include "base/Timer.h"

#include <cstddef>
#include <limits>
#include <vector>

namespace kite {

struct SchedulerUpdateList;

// The call a per-frame slot makes: `call(data, dt)`.
using PerFrameCall = void (*)(void* data, float dt);

// A target's per-frame update as the update table finds it. Its address stays while it lives,
// so a slot can call the callback kept here.
struct SchedulerUpdateRecord {
    SchedulerUpdateList* list;
    size_t index;           // of its slot
    void* target;           // not retained
    SchedulerFunc callback; // when the update was given as a function
};

// One per-frame update in its list. A removed update leaves a hole (no record, paused) until
// the list is compacted.
struct SchedulerUpdateSlot {
    PerFrameCall call;
    void* data;
    SchedulerUpdateRecord* record;
    int priority;
    bool paused;
    bool markedForDeletion; // removed at the end of the tick
};

// The per-frame updates of one priority range, by ascending priority and, among equal ones, in
// the order of arrival, kept in one array so that a tick walks memory in order. Slots may shift
// while the list runs (an insertion); the running position follows them. Holes are closed only
// by `compact`, which the scheduler calls outside its tick.
struct SchedulerUpdateList {
    static constexpr size_t kNotRunning = std::numeric_limits<size_t>::max();

    // Adds the record's slot after every slot of a lower or equal priority.
    void insert(SchedulerUpdateRecord* record, PerFrameCall call, void* data, int priority, bool paused);
    // Makes the record's slot a hole.
    void remove(SchedulerUpdateRecord* record);
    // Calls every slot neither paused nor marked, from the first to the last, the slots added
    // meanwhile behind the running one included.
    void run(float dt);
    // Closes the holes when they are at least half the slots.
    void compactIfSparse();
    void compact();

    SchedulerUpdateSlot& slotOf(const SchedulerUpdateRecord* record) { return slots[record->index]; }

    std::vector<SchedulerUpdateSlot> slots;
    size_t holes = 0;
    size_t running = kNotRunning;
};

} // namespace kite
