#pragma once

#include "base/Ref.h"

#include <cstddef>
#include <typeinfo>

namespace kite::bind {

// dynamic_cast from the stored Ref* to T*, memoised for the last few dynamic types seen (main
// thread only): a repeated type costs a few compares and one offset. A composite's parts come in
// several classes, so one entry would keep missing.
template <class T>
T* refCast(Ref* ref) {
    struct Seen {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
        bool fits = false;
    };
    constexpr unsigned kSeen = 4;
    static Seen seen[kSeen];
    static unsigned next = 0;
    const std::type_info& type = typeid(*ref);
    for (const Seen& s : seen)
        if (s.type == &type)
            return s.fits ? reinterpret_cast<T*>(reinterpret_cast<char*>(ref) + s.offset) : nullptr;
    T* cast = dynamic_cast<T*>(ref);
    seen[next] = {&type, cast ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(ref) : 0,
                  cast != nullptr};
    next = (next + 1) % kSeen;
    return cast;
}

} // namespace kite::bind
