#pragma once

#include <string>

namespace kite::sound {

struct SXUtilities {
    // An absolute path stays as it is; a relative one is looked up under the bundle root and
    // returned unchanged when no such file is there.
    static std::string fullPathFromRelativePath(const std::string& path);
    // The same without a copy: `path` itself, or `found` holding the path looked up.
    static const std::string& fullPath(const std::string& path, std::string& found);
};

} // namespace kite::sound
