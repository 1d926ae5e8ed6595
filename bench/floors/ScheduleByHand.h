// The floor of giving N nodes a per-frame script update and taking it off again: what any
// implementation must touch per node, done by hand.
#pragma once

#include "bindings/MozJS.h"

#include "base/AddressTable.h"

#include <cstddef>
#include <vector>

namespace kite {
class Node;
}

namespace kite::bench {

// For each node object: reads its "update", finds its native and whether it runs, and records
// the update in a per-frame list and in a table by target and one by function, both keyed on
// the objects' stable ids (script objects move; the id is the one key that stays); then, for
// each node again, finds the record by the target's id and takes it out of the list and both
// tables (the function's id as recorded). The list and the tables keep their memory between
// calls, as the engine's do.
class ScheduleByHand {
public:
    explicit ScheduleByHand(JSContext* cx) : _updates(cx) {}

    // The number of updates added and removed; -1 when a node had no native or a read failed.
    int addRemove(JSContext* cx, const JS::RootedValueVector& nodes);

private:
    struct Record {
        Node* node;
        size_t index;           // in the list
        const void* byFunction; // its key in the table by function
        bool paused;
    };

    JS::RootedValueVector _updates; // the per-frame list; undefined where an update left
    std::vector<Record> _records;   // reserved: records stay in place
    AddressTable<Record> _byTarget;
    AddressTable<Record> _byFunction;
};

} // namespace kite::bench
