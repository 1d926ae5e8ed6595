#pragma once

#include "base/Ref.h"

#include <cstddef>
#include <typeinfo>

namespace kite::bind {

// dynamic_cast from the stored Ref* to T*, memoised for the last dynamic type seen (main
// thread only): a repeated call compares one type and adds one offset.
template <class T>
T* refCast(Ref* ref) {
    static const std::type_info* lastType = nullptr;
    static std::ptrdiff_t lastOffset = 0;
    static bool lastFits = false;
    const std::type_info& type = typeid(*ref);
    if (&type != lastType) {
        T* cast = dynamic_cast<T*>(ref);
        lastType = &type;
        lastFits = cast != nullptr;
        lastOffset = cast ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(ref) : 0;
        return cast;
    }
    return lastFits ? reinterpret_cast<T*>(reinterpret_cast<char*>(ref) + lastOffset) : nullptr;
}

} // namespace kite::bind
