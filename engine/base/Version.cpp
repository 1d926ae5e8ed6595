/*
 * Returns a string literal, which callers may keep and must not free.
 */
#include "base/Version.h"

namespace kite {

const char* engineVersion() {
    return "kite 3.2";
}

} // namespace kite
