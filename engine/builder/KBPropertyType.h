#pragma once

namespace kite::builder {

// The property type id of a property record and of an animated property.
enum class PropertyType : int {
    POSITION = 0,
    SIZE = 1,
    POINT = 2,
    POINT_LOCK = 3,
    SCALE_LOCK = 4,
    DEGREES = 5,
    INTEGER = 6,
    FLOAT = 7,
    FLOAT_VAR = 8,
    CHECK = 9,
    SPRITEFRAME = 10,
    TEXTURE = 11,
    BYTE = 12,
    COLOR3 = 13,
    COLOR4F_VAR = 14,
    FLIP = 15,
    BLEND_FUNC = 16,
    FNT_FILE = 17,
    TEXT = 18,
    FONT_TTF = 19,
    INTEGER_LABELED = 20,
    BLOCK = 21,
    ANIMATION = 22,
    KB_FILE = 23,
    STRING = 24,
    BLOCK_CONTROL = 25,
    FLOAT_SCALE = 26,
    FLOAT_XY = 27,
};

// Ids above this one are not property types.
inline constexpr int kLastPropertyType = static_cast<int>(PropertyType::FLOAT_XY);

// Who receives a member variable, a selector or a callback keyframe.
enum class KBTargetType : int {
    NONE = 0,
    DOCUMENT_ROOT = 1,
    OWNER = 2,
};

} // namespace kite::builder
