/*
 * Keeps the one shared set of host hooks and reads files through it, copying the host's buffer
 * into a string before freeing it.
 */
#include "skeleton/runtime/Glue.h"

#include <cstdlib>

namespace spine {

spGlueHooks& glueHooks() {
    static spGlueHooks hooks;
    return hooks;
}

bool readWholeFile(const std::string& path, std::string& out) {
    if (!glueHooks().readFile) return false;
    size_t length = 0;
    char* bytes = glueHooks().readFile(path, &length);
    if (!bytes) return false;
    out.assign(bytes, length);
    std::free(bytes);
    return !out.empty();
}

} // namespace spine
