/*
 * Turns stored positions, sizes and scales into absolute values by the unit type stored with them.
 * The container's size serves the relative and percentage types, and one shared resolution scale
 * serves the multiplying types. That scale is read at the moment of conversion, so changing it
 * does not touch values already converted. Percentages come out as whole units, while the other
 * types keep their fractions.
 */
#include "builder/KBUnits.h"

#include "base/Log.h"
#include "core/Node.h"

#include <cmath>
#include <cstdint>

namespace kite::builder {

namespace {
float g_resolutionScale = 1.0f;

// The percentage of a length, each step in single precision, truncated.
float percentOf(float length, float percent) {
    // Multiplies before dividing: 33 percent of 75 is 2475 / 100 = 24.75, which gives 24.
    const float product = length * percent;
    return truncateUnit(product / 100.0f);
}
} // namespace

float resolutionScale() {
    return g_resolutionScale;
}

void setResolutionScale(float scale) {
    g_resolutionScale = scale;
}

float truncateUnit(float value) {
    // NaN fails both range tests below and would reach the integer cast, which is undefined for
    // it.
    if (std::isnan(value)) return 0.0f;
    // The bound is 2 to the 31st, the first float too large for the cast. INT32_MAX itself rounds
    // up to that same float.
    if (value >= 2147483648.0f) return static_cast<float>(INT32_MAX);
    if (value <= -2147483648.0f) return static_cast<float>(INT32_MIN);
    return static_cast<float>(static_cast<int32_t>(value));
}

Vec2 getAbsolutePosition(const Vec2& point, int positionType, const Size& containerSize, std::string_view) {
    const float w = containerSize.width;
    const float h = containerSize.height;
    switch (static_cast<PositionType>(positionType)) {
    case PositionType::RELATIVE_BOTTOM_LEFT:
        return point;
    case PositionType::RELATIVE_TOP_LEFT:
        // Measured down from the top edge: y = 20 in a container 320 high gives 300.
        return Vec2(point.x, h - point.y);
    case PositionType::RELATIVE_TOP_RIGHT:
        return Vec2(w - point.x, h - point.y);
    case PositionType::RELATIVE_BOTTOM_RIGHT:
        return Vec2(w - point.x, point.y);
    case PositionType::PERCENT:
        return Vec2(percentOf(w, point.x), percentOf(h, point.y));
    case PositionType::MULTIPLY_RESOLUTION:
        return Vec2(point.x * g_resolutionScale, point.y * g_resolutionScale);
    }
    return Vec2(0.0f, 0.0f);
}

Size getAbsoluteSize(const Size& size, int sizeType, const Size& containerSize) {
    const float w = containerSize.width;
    const float h = containerSize.height;
    switch (static_cast<SizeType>(sizeType)) {
    case SizeType::ABSOLUTE:
        return size;
    case SizeType::PERCENT:
        // The stored number is the percentage and the container's side the length. They are passed
        // the other way round from the position case, but the product is the same: 50 of 480 gives
        // 240.
        return Size(percentOf(size.width, w), percentOf(size.height, h));
    case SizeType::RELATIVE_CONTAINER:
        // The stored size is what is left free: 30 in a container 480 wide gives 450.
        return Size(w - size.width, h - size.height);
    case SizeType::HORIZONTAL_PERCENT:
        return Size(percentOf(size.width, w), size.height);
    case SizeType::VERTICAL_PERCENT:
        return Size(size.width, percentOf(size.height, h));
    case SizeType::MULTIPLY_RESOLUTION:
        return Size(size.width * g_resolutionScale, size.height * g_resolutionScale);
    }
    log("Unknown KB type.");
    return size;
}

float getAbsoluteScale(float scale, int scaleType) {
    if (static_cast<ScaleType>(scaleType) == ScaleType::MULTIPLY_RESOLUTION) return scale * g_resolutionScale;
    return scale;
}

void setRelativeScale(Node* node, float scaleX, float scaleY, int scaleType, std::string_view) {
    if (!node) return;
    node->setScaleX(getAbsoluteScale(scaleX, scaleType));
    node->setScaleY(getAbsoluteScale(scaleY, scaleType));
}

} // namespace kite::builder
