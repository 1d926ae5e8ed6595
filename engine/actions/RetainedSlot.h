#pragma once

namespace kite {

// Stores `value` in `slot`: takes a reference to the new object before dropping the one held,
// so that handing the held object back in is safe.
template <class T>
void assignRetained(T*& slot, T* value) {
    if (slot == value) return;
    if (value) value->retain();
    if (slot) slot->release();
    slot = value;
}

} // namespace kite
