/*
 * Small stateless helpers for the extension controls: adding a sprite by frame name, converting
 * colours between RGB and HSV, and joining rectangles. The two conversions undo each other for
 * ordinary colours; a grey loses nothing, as its undefined hue is not read back.
 */
#include "extension/ControlUtils.h"

#include "2d/sprites/Sprite.h"

#include <algorithm>
#include <cmath>

namespace kite::extension {

Sprite* ControlUtils::addSpriteToTarget(const std::string& frameName, Node* target, const Vec2& position,
                                        const Vec2& anchor) {
    Sprite* sprite = Sprite::createWithSpriteFrameName(frameName);
    if (sprite == nullptr) return nullptr;
    sprite->setPosition(position);
    sprite->setAnchorPoint(anchor);
    if (target) target->addChild(sprite);
    return sprite;
}

// For (0.2, 0.4, 0.6) the largest is blue, so h = 4 - 0.5 = 3.5 sectors, or 210 degrees, with s =
// 2/3 and v = 0.6.
HSV ControlUtils::hsvFromRgb(RGBA in) {
    HSV out;
    const double max = std::max({in.r, in.g, in.b});
    const double min = std::min({in.r, in.g, in.b});
    const double delta = max - min;
    out.v = max;
    // Written as a negation so that NaN also leaves here, before the division by max.
    if (!(max > 0.0)) {
        out.s = 0;
        out.h = -1;
        return out;
    }
    out.s = delta / max;
    if (!(delta > 0.0)) {
        // A grey has no hue.
        out.h = -1;
        return out;
    }
    if (in.r >= max) {
        out.h = (in.g - in.b) / delta;
    } else if (in.g >= max) {
        out.h = 2.0 + (in.b - in.r) / delta;
    } else {
        out.h = 4.0 + (in.r - in.g) / delta;
    }
    out.h *= 60.0;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives -30, which becomes 330.
    if (out.h < 0.0) out.h += 360.0;
    return out;
}

RGBA ControlUtils::rgbFromHsv(HSV in) {
    RGBA out;
    out.a = 1;
    if (in.s <= 0.0) {
        out.r = out.g = out.b = in.v;
        return out;
    }
    double hh = in.h >= 360.0 ? 0.0 : in.h / 60.0;
    // Handles the undefined hue -1, and keeps NaN from the cast below, where it would be undefined
    // behaviour.
    if (std::isnan(hh) || hh < 0.0) hh = 0.0;
    const long i = static_cast<long>(hh);
    const double f = hh - static_cast<double>(i);
    const double p = in.v * (1.0 - in.s);
    const double q = in.v * (1.0 - in.s * f);
    const double t = in.v * (1.0 - in.s * (1.0 - f));
    switch (i) {
    case 0:
        out.r = in.v, out.g = t, out.b = p;
        break;
    case 1:
        out.r = q, out.g = in.v, out.b = p;
        break;
    case 2:
        out.r = p, out.g = in.v, out.b = t;
        break;
    case 3:
        out.r = p, out.g = q, out.b = in.v;
        break;
    case 4:
        out.r = t, out.g = p, out.b = in.v;
        break;
    // Sector 5, from 300 up to 360 degrees; hh is below 6 by now.
    default:
        out.r = in.v, out.g = p, out.b = q;
        break;
    }
    return out;
}

Rect ControlUtils::rectUnion(const Rect& a, const Rect& b) {
    const float x = std::min(a.getMinX(), b.getMinX());
    const float y = std::min(a.getMinY(), b.getMinY());
    const float right = std::max(a.getMaxX(), b.getMaxX());
    const float top = std::max(a.getMaxY(), b.getMaxY());
    return Rect(x, y, right - x, top - y);
}

} // namespace kite::extension
