#pragma once

#include <string>

namespace kite::sound {

struct SXUtilities {
    // An absolute path stays as it is; a relative one is looked up under the bundle root and
    // returned unchanged when no such file is there.
    static std::string fullPathFromRelativePath(const std::string& path);
};

} // namespace kite::sound
