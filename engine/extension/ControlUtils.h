#pragma once

#include "math/Geometry.h"
#include "math/Vec2.h"

#include <string>

namespace kite {
class Node;
class Sprite;
} // namespace kite

namespace kite::extension {

// h in degrees from 0 up to 360, -1 when undefined; s and v from 0 to 1.
struct HSV {
    double h = 0;
    double s = 0;
    double v = 0;
};

struct RGBA {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 0;
};

// What the extension controls share: rectangle union, sprites from frames, colour conversions.
class ControlUtils {
public:
    // A sprite of the cached frame added to the target; null (nothing added) without the frame.
    static Sprite* addSpriteToTarget(const std::string& frameName, Node* target, const Vec2& position,
                                     const Vec2& anchor);
    // Alpha is ignored. Black gives hue -1; a grey above black gives hue -1 too.
    static HSV hsvFromRgb(RGBA value);
    // Alpha 1; saturation 0 or less gives (v, v, v).
    static RGBA rgbFromHsv(HSV value);
    // Zero rectangles take part like any other.
    static Rect rectUnion(const Rect& a, const Rect& b);
};

} // namespace kite::extension
