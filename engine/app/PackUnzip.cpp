#include "app/AppHelpers.h"

namespace kite::app {

bool unzipPack(const std::string&, const std::string&, int) {
    return false;
}

} // namespace kite::app
