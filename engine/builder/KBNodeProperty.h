#pragma once

#include "builder/KBPropertyType.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kite::builder {

// The node properties that the default loaders apply without the virtual parse and handle
// calls, by name; each is applied so only with the property type its handler takes. The reader
// names the entries of a document's string table once.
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

// The property type id each is handled with; -1 for NONE.
inline int nodePropertyType(KBNodeProperty property) {
    static constexpr int kTypes[] = {
        -1,
        static_cast<int>(PropertyType::POSITION),
        static_cast<int>(PropertyType::SIZE),
        static_cast<int>(PropertyType::POINT),
        static_cast<int>(PropertyType::SCALE_LOCK),
        static_cast<int>(PropertyType::DEGREES),
        static_cast<int>(PropertyType::INTEGER),
        static_cast<int>(PropertyType::CHECK),
        static_cast<int>(PropertyType::COLOR3),
        static_cast<int>(PropertyType::BYTE),
    };
    return kTypes[static_cast<size_t>(property)];
}

// Colour and opacity: handled by the coloured loaders only.
inline bool isColourProperty(KBNodeProperty property) {
    return property == KBNodeProperty::COLOR || property == KBNodeProperty::OPACITY;
}

// Which of those a loader applies directly: none, the plain node's, or those with colour and
// opacity too.
enum class KBDirectProperties : uint8_t {
    UNKNOWN,
    NONE,
    NODE,
    COLOURED,
};

} // namespace kite::builder
