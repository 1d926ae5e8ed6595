#pragma once

#include "bindings/table/Module.h"
#include "bindings/table/Traits.h"

#include <type_traits>

namespace kite::bind {

// Argument traits of modules whose engine objects are never taken for another class's: a
// native of another class stops the call as an object without a native would.
template <class T>
struct StrictArg : DefaultArg<T> {};
template <class T>
requires std::is_base_of_v<Ref, T>
struct StrictArg<T*> : ObjectArg<T, Read::Abort> {
};

// A proxy module with strict arguments whose natives built bare by scripts (`new`, "ctor") do
// nothing in their rows, and give their types' empty values, until an init built their parts;
// a class that can be bare tells by isInitialised().
struct StrictProxyModule : ProxyModule {
    template <class T>
    using Arg = StrictArg<T>;
    template <class T>
    static bool admits(const T* native) {
        if constexpr (requires { native->isInitialised(); })
            return native->isInitialised();
        else
            return true;
    }
};

} // namespace kite::bind
