#pragma once

namespace kite::extension {

// Retains the new object, releases the old one.
template <class T>
void setRetained(T*& slot, T* object) {
    if (object) object->retain();
    if (slot) slot->release();
    slot = object;
}

template <class T>
void releaseRetained(T*& slot) {
    if (slot) slot->release();
    slot = nullptr;
}

} // namespace kite::extension
