#pragma once

#include <new>

namespace kite {

// Makes a T, runs init on it and hands it back autoreleased; null when it cannot be made or
// init fails (the object is then deleted).
template <typename T, typename Init>
T* createAutoreleased(Init&& init) {
    auto* object = new (std::nothrow) T();
    if (!object) return nullptr;
    if (init(object)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

} // namespace kite
