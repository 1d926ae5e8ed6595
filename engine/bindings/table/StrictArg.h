#pragma once

#include "bindings/table/Traits.h"

#include <type_traits>

namespace kite::bind {

// Argument traits of modules whose engine objects are never taken for another class's: a
// native of another class stops the call as an object without a native would.
template <class T>
struct StrictArg : DefaultArg<T> {};
template <class T>
requires std::is_base_of_v<Ref, T>
struct StrictArg<T*> {
    using Storage = T*;
    static Read read(JSContext* cx, const JS::CallArgs& args, JS::HandleValue v, Storage& s) {
        const Read r = DefaultArg<T*>::read(cx, args, v, s);
        return r == Read::Mismatch && v.isObject() ? Read::Abort : r;
    }
    static T* pass(Storage s) { return s; }
};

} // namespace kite::bind
