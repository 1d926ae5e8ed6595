/*
 * Resolves sound paths against the bundle root, accepting a candidate only if it is a regular
 * file; bundleRoot and path are joined as they are, with no separator added.
 */
#include "audio/AudioUtilities.h"

#include "base/Folders.h"

#include <sys/stat.h>

namespace kite::sound {

std::string SXUtilities::fullPathFromRelativePath(const std::string& path) {
    std::string found;
    return fullPath(path, found);
}

// The result refers to one of the two arguments, so both must outlive it.
const std::string& SXUtilities::fullPath(const std::string& path, std::string& found) {
    if (path.empty() || path.front() == '/') return path;
    found = platform::folders().bundleRoot + path;
    struct stat info {};
    if (::stat(found.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return found;
    return path;
}

} // namespace kite::sound
