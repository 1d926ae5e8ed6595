/*
 * Runs per-frame callbacks from one array kept sorted by priority. Slots and records refer to each
 * other, so insert and compact rewrite record->index whenever slots move, while remove leaves a
 * hole that run passes over because it is paused. Since compact doesn't adjust the running
 * position, it belongs outside run.
 */
#include "base/SchedulerUpdateList.h"

#include <algorithm>

namespace kite {

void SchedulerUpdateList::insert(SchedulerUpdateRecord* record, PerFrameCall call, void* data, int priority,
                                 bool paused) {
    const SchedulerUpdateSlot slot{call, data, record, priority, paused, false};
    if (slots.empty() || slots.back().priority <= priority) {
        record->index = slots.size();
        slots.push_back(slot);
        return;
    }
    // Holes keep their priority, so the array stays sorted.
    auto at = std::upper_bound(slots.begin(), slots.end(), priority,
                               [](int p, const SchedulerUpdateSlot& s) { return p < s.priority; });
    const size_t index = size_t(at - slots.begin());
    slots.insert(at, slot);
    record->index = index;
    for (size_t i = index + 1; i < slots.size(); ++i)
        if (slots[i].record) slots[i].record->index = i;
    // Inserting at or before the running slot pushes that slot up by one; without this step run
    // would call it twice. With running at 2, an insertion at 1 makes it 3.
    if (running != kNotRunning && index <= running) ++running;
}

void SchedulerUpdateList::remove(SchedulerUpdateRecord* record) {
    SchedulerUpdateSlot& slot = slotOf(record);
    slot.record = nullptr;
    slot.call = nullptr;
    slot.data = nullptr;
    slot.paused = true;
    slot.markedForDeletion = false;
    ++holes;
}

void SchedulerUpdateList::run(float dt) {
    // Indexed, not iterated: a callback may insert and so move the array.
    for (running = 0; running < slots.size(); ++running) {
        const SchedulerUpdateSlot& slot = slots[running];
        if (slot.paused | slot.markedForDeletion) continue;
        // The slot reference may dangle once the callback has inserted, so nothing reads it after
        // the call.
        slot.call(slot.data, dt);
    }
    running = kNotRunning;
}

void SchedulerUpdateList::compactIfSparse() {
    // With six slots, three holes trigger compaction and two don't.
    if (holes > 0 && holes * 2 >= slots.size()) compact();
}

void SchedulerUpdateList::compact() {
    size_t kept = 0;
    for (size_t i = 0; i < slots.size(); ++i) {
        if (!slots[i].record) continue;
        if (kept != i) slots[kept] = slots[i];
        slots[kept].record->index = kept;
        ++kept;
    }
    slots.resize(kept);
    holes = 0;
}

} // namespace kite
