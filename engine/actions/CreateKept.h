#pragma once

namespace kite {

// Makes a T, runs init on it and hands it back autoreleased whatever init answered: for actions
// whose refused arguments leave an action that only takes its time.
template <typename T, typename Init>
T* createKept(Init&& init) {
    auto* object = new T();
    init(object);
    object->autorelease();
    return object;
}

} // namespace kite
