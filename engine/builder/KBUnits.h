#pragma once

#include "math/Geometry.h"
#include "math/Vec2.h"

#include <string_view>

namespace kite {
class Node;
}

namespace kite::builder {

// The unit type trailing a stored position: how it relates to the container.
enum class PositionType : int {
    RELATIVE_BOTTOM_LEFT = 0,
    RELATIVE_TOP_LEFT = 1,
    RELATIVE_TOP_RIGHT = 2,
    RELATIVE_BOTTOM_RIGHT = 3,
    PERCENT = 4,
    MULTIPLY_RESOLUTION = 5,
};

// The unit type trailing a stored size.
enum class SizeType : int {
    ABSOLUTE = 0,
    PERCENT = 1,
    RELATIVE_CONTAINER = 2,
    HORIZONTAL_PERCENT = 3,
    VERTICAL_PERCENT = 4,
    MULTIPLY_RESOLUTION = 5,
};

// The unit type trailing a scale-lock or float-scale value.
enum class ScaleType : int {
    ABSOLUTE = 0,
    MULTIPLY_RESOLUTION = 1,
};

// The process-wide resolution scale, 1 until set; multiplies every MULTIPLY_RESOLUTION value.
// KBReader::setResolutionScale / getResolutionScale forward here.
float resolutionScale();
void setResolutionScale(float scale);

// trunc in single precision: toward zero through a 32-bit int, saturating outside its range;
// NaN gives 0.
float truncateUnit(float value);

// The absolute position of a stored point by its position type (an int as read); unknown
// types give (0, 0). The property name is not used.
Vec2 getAbsolutePosition(const Vec2& point, int positionType, const Size& containerSize,
                         std::string_view propertyName);

// The size of a stored size by its size type; unknown types log "Unknown KB type." and keep
// the size.
Size getAbsoluteSize(const Size& size, int sizeType, const Size& containerSize);

// A stored scale number by its scale type: type 1 multiplies by the resolution scale, any
// other type keeps it.
float getAbsoluteScale(float scale, int scaleType);

// Sets the node's X and Y scale, both multiplied by the resolution scale for scale type 1.
// The property name is not used; a null node is ignored.
void setRelativeScale(Node* node, float scaleX, float scaleY, int scaleType, std::string_view propertyName);

} // namespace kite::builder
