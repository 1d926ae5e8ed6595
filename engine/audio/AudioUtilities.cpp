#include "audio/AudioUtilities.h"

#include "base/linux/Folders.h"

#include <sys/stat.h>

namespace kite::sound {

std::string SXUtilities::fullPathFromRelativePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    std::string candidate = platform::folders().bundleRoot + path;
    struct stat info {};
    if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return candidate;
    return path;
}

} // namespace kite::sound
