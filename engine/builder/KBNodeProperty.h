#pragma once

#include <cstdint>
#include <string_view>

namespace kite::builder {

// The node properties that the default loaders apply straight from the stream, by name; each
// is applied so only with the property type its handler takes.
enum class KBNodeProperty : uint8_t {
    NONE,
    POSITION,
    CONTENT_SIZE,
    ANCHOR_POINT,
    SCALE,
    ROTATION,
    TAG,
    VISIBLE,
    COLOR,
    OPACITY,
};

// NONE for any other name.
KBNodeProperty nodePropertyNamed(std::string_view name);

// Which of those a loader applies directly: none, the plain node's, or those with colour and
// opacity too.
enum class KBDirectProperties : uint8_t {
    UNKNOWN,
    NONE,
    NODE,
    COLOURED,
};

} // namespace kite::builder
