#pragma once

#include "math/Color.h"
#include "math/Geometry.h"

#include <string>

namespace kite {

enum class TextHAlignment { LEFT, CENTER, RIGHT };

enum class TextVAlignment { TOP, CENTER, BOTTOM };

struct FontShadow {
    bool _shadowEnabled = false;
    Size _shadowOffset;
    float _shadowBlur = 0.0f;
    float _shadowOpacity = 0.0f;
};

struct FontStroke {
    bool _strokeEnabled = false;
    Color3B _strokeColor = Color3B(0, 0, 0);
    float _strokeSize = 0.0f;
};

// What system-font text is drawn from: the labels and text textures fill it, the device
// renders it (Device::getTextureDataForText).
struct FontDefinition {
    std::string _fontName;
    // Points; on this platform one point is one pixel of the bitmap.
    int _fontSize = 0;
    TextHAlignment _alignment = TextHAlignment::CENTER;
    TextVAlignment _vertAlignment = TextVAlignment::TOP;
    // 0 in either direction: unconstrained.
    Size _dimensions;
    Color3B _fontFillColor = Color3B(255, 255, 255);
    FontShadow _shadow;
    FontStroke _stroke;
};

} // namespace kite
