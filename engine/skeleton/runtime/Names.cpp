/*
 * Checks a name part by part between slashes: only a part that is exactly ".." is refused, so
 * "a/../b" fails while "a..b" passes.
 */
#include "skeleton/runtime/Names.h"

namespace spine {

bool isSafeRelativeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
    if (name.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

} // namespace spine
