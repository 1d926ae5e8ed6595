#include "app/AppHelpers.h"

// The notice panel's builders.
namespace kite::app {

Sprite* createTextButtonSprite(const std::string&, const std::string&, int) {
    return nullptr;
}
extension::Scale9Sprite* createScale9Panel(const std::string&, float, float) {
    return nullptr;
}

} // namespace kite::app
