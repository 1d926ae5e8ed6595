/*
 * Paints a layer with two colours blended along a vector. The create and init variants all end in
 * the three-argument initWithColor, and the work happens in updateColor, which turns both colours,
 * both opacities and the vector into one colour per corner in _squareColors. The setters for end
 * colour, opacities, vector and interpolation mode store their value and run updateColor again,
 * while the start colour goes through the node's own colour.
 */
#include "2d/layers/Layer.h"

#include "base/StringUtils.h"

#include <cmath>

namespace kite {

LayerGradient::~LayerGradient() = default;

LayerGradient* LayerGradient::create() {
    auto* layer = new LayerGradient();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end) {
    auto* layer = new LayerGradient();
    if (layer->initWithColor(start, end)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& vector) {
    auto* layer = new LayerGradient();
    if (layer->initWithColor(start, end, vector)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerGradient::init() {
    return initWithColor(Color4B(0, 0, 0, 255), Color4B(0, 0, 0, 255));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end) {
    return initWithColor(start, end, Vec2(0.0f, -1.0f));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector) {
    _endColor = Color3B(end.r, end.g, end.b);
    _endOpacity = end.a;
    _startOpacity = start.a;
    _alongVector = vector;
    _compressedInterpolation = true;
    // The base gets full alpha because the start alpha is kept in _startOpacity. Passing start.a
    // here as well would fade the start twice, as updateColor multiplies _startOpacity by the
    // displayed opacity.
    return LayerColor::initWithColor(Color4B(start.r, start.g, start.b, 255));
}

std::string LayerGradient::getDescription() const {
    return StringUtils::format("<LayerGradient | Tag = %d>", _tag);
}

void LayerGradient::updateColor() {
    LayerColor::updateColor();

    const float h = _alongVector.length();
    // A zero vector has no direction and would divide by zero, so the gradient step is skipped.
    if (h == 0.0f) return;

    const float c = std::sqrt(2.0f);
    Vec2 u(_alongVector.x / h, _alongVector.y / h);
    if (_compressedInterpolation) {
        // Makes |u.x| + |u.y| equal c, so the shares in f span exactly 0 to 1 at any angle. For
        // (0, -1), u becomes (0, -1.414) and f is 0, 0, 1, 1; uncompressed, u stays (0, -1) and f
        // is about 0.15, 0.15, 0.85, 0.85.
        const float scale = 1.0f / (std::fabs(u.x) + std::fabs(u.y));
        u = Vec2(u.x * scale * c, u.y * scale * c);
    }

    // The layer's opacity scales both ends: a start opacity of 128 under a displayed opacity of
    // 128 gives an alpha of about 0.25.
    const float opacity = _displayedOpacity / 255.0f;
    const Color4F s(_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f,
                    _startOpacity * opacity / 255.0f);
    const Color4F e(_endColor.r / 255.0f, _endColor.g / 255.0f, _endColor.b / 255.0f,
                    _endOpacity * opacity / 255.0f);

    // Share of the start colour at each corner, in triangle-strip order.
    const float f[4] = {
        (c + u.x + u.y) / (2.0f * c),
        (c - u.x + u.y) / (2.0f * c),
        (c + u.x - u.y) / (2.0f * c),
        (c - u.x - u.y) / (2.0f * c),
    };
    for (int i = 0; i < 4; ++i) {
        _squareColors[i] = Color4F(e.r + (s.r - e.r) * f[i], e.g + (s.g - e.g) * f[i],
                                   e.b + (s.b - e.b) * f[i], e.a + (s.a - e.a) * f[i]);
    }
}

void LayerGradient::setStartColor(const Color3B& color) {
    setColor(color);
}

const Color3B& LayerGradient::getStartColor() const {
    return _realColor;
}

void LayerGradient::setEndColor(const Color3B& color) {
    _endColor = color;
    updateColor();
}

const Color3B& LayerGradient::getEndColor() const {
    return _endColor;
}

void LayerGradient::setStartOpacity(uint8_t opacity) {
    _startOpacity = opacity;
    updateColor();
}

uint8_t LayerGradient::getStartOpacity() const {
    return _startOpacity;
}

void LayerGradient::setEndOpacity(uint8_t opacity) {
    _endOpacity = opacity;
    updateColor();
}

uint8_t LayerGradient::getEndOpacity() const {
    return _endOpacity;
}

void LayerGradient::setVector(const Vec2& vector) {
    _alongVector = vector;
    updateColor();
}

const Vec2& LayerGradient::getVector() const {
    return _alongVector;
}

void LayerGradient::setCompressedInterpolation(bool compressed) {
    _compressedInterpolation = compressed;
    updateColor();
}

bool LayerGradient::isCompressedInterpolation() const {
    return _compressedInterpolation;
}

} // namespace kite
