/*
 * Turns the percentage into vertices. Points are worked out as fractions of the sprite, (0, 0) at
 * its bottom left and (1, 1) at its top right, and setAlphaPoint() maps each to a position and a
 * texture coordinate through the sprite's quad. updateRadial() builds a fan around the midpoint
 * and updateBar() one or two strips; both also call updateColor(), since setAlphaPoint() leaves
 * colours alone.
 */
#include "2d/nodes/ProgressTimer.h"

#include "2d/sprites/Sprite.h"
#include "math/MathBase.h"

#include <cfloat>
#include <cmath>
#include <utility>

namespace kite {

namespace {

Vec2 lerp(const Vec2& a, const Vec2& b, float t) {
    return a * (1.0f - t) + b * t;
}

} // namespace

Tex2F ProgressTimer::textureCoordFromAlphaPoint(Vec2 alpha) const {
    if (!_sprite) return Tex2F{};
    const TexturedQuad& quad = _sprite->getQuad();
    // On a rotated texture the sprite's horizontal runs along v, so (0.25, 1) becomes (1, 0.25):
    // the far end of u and a quarter of the way along v.
    if (_sprite->isTextureRectRotated()) std::swap(alpha.x, alpha.y);
    const Tex2F& min = quad.bl.texCoords;
    const Tex2F& max = quad.tr.texCoords;
    return Tex2F{min.u * (1.0f - alpha.x) + max.u * alpha.x, min.v * (1.0f - alpha.y) + max.v * alpha.y};
}

Vec2 ProgressTimer::vertexFromAlphaPoint(Vec2 alpha) const {
    if (!_sprite) return Vec2::ZERO;
    const TexturedQuad& quad = _sprite->getQuad();
    const Vec3& min = quad.bl.vertices;
    const Vec3& max = quad.tr.vertices;
    return Vec2(min.x * (1.0f - alpha.x) + max.x * alpha.x, min.y * (1.0f - alpha.y) + max.y * alpha.y);
}

Vec2 ProgressTimer::boundaryTexCoord(int index) const {
    // Corners as fractions of the sprite, in the order the sweep passes them: down the right side
    // first when forward, down the left side first when reversed.
    static const Vec2 kForward[4] = {Vec2(1, 1), Vec2(1, 0), Vec2(0, 0), Vec2(0, 1)};
    static const Vec2 kReverse[4] = {Vec2(0, 1), Vec2(0, 0), Vec2(1, 0), Vec2(1, 1)};
    if (index < 0 || index >= 4) return Vec2::ZERO;
    return _reverseDirection ? kReverse[index] : kForward[index];
}

void ProgressTimer::setAlphaPoint(int index, Vec2 alpha) {
    _vertexData[index].texCoords = textureCoordFromAlphaPoint(alpha);
    _vertexData[index].vertices = vertexFromAlphaPoint(alpha);
}

void ProgressTimer::updateProgress() {
    if (_type == Type::RADIAL) {
        updateRadial();
    } else {
        updateBar();
    }
}

void ProgressTimer::updateRadial() {
    if (!_sprite) return;
    const float alpha = _percentage / 100.0f;
    const float angle = 2.0f * kPi * (_reverseDirection ? alpha : 1.0f - alpha);
    const Vec2 top(_midpoint.x, 1.0f);
    const Vec2 percentagePt = top.rotateByAngle(_midpoint, angle);

    int index = 0;
    Vec2 hit;
    // The ray points at the top for both 0 and 100, so they are told apart here: index 0 gives a
    // fan without area, index 4 one with all four corners.
    if (alpha == 0.0f) {
        hit = top;
        index = 0;
    } else if (alpha == 1.0f) {
        hit = top;
        index = 4;
    } else {
        float minT = FLT_MAX;
        // Five passes for four sides: the top side is tested as the part where the sweep starts (i
        // = 0) and the part where it ends (i = 4). Both lie on one line and share the same t, so
        // only s can tell which was hit. For the other sides the smallest t is enough, because the
        // midpoint lies within the square and the nearest line ahead is the side that is hit.
        for (int i = 0; i <= 4; ++i) {
            const int previous = (i + 3) % 4;
            Vec2 edgeA = boundaryTexCoord(i % 4);
            Vec2 edgeB = boundaryTexCoord(previous);
            if (i == 0) edgeB = lerp(edgeA, edgeB, 1.0f - _midpoint.x);
            if (i == 4) edgeA = lerp(edgeA, edgeB, 1.0f - _midpoint.x);
            float s = 0;
            float t = 0;
            if (Vec2::isLineIntersect(edgeA, edgeB, _midpoint, percentagePt, &s, &t)) {
                if ((i == 0 || i == 4) && !(s >= 0.0f && s <= 1.0f)) continue;
                if (t >= 0.0f && t < minT) {
                    minT = t;
                    index = i;
                }
            }
        }
        hit = _midpoint + (percentagePt - _midpoint) * minT;
    }

    // Midpoint, top, the corners already passed, and the hit. At 50 with a centred midpoint the
    // ray hits the bottom side, i = 2, which makes 5 vertices.
    const int count = index + 3;
    // With an unchanged count only the last vertex moves. Dropping the array sets the count to 0,
    // which forces a full build here.
    if (_vertexDataCount != count) {
        allocVertexData(count);
        setAlphaPoint(0, _midpoint);
        setAlphaPoint(1, top);
        for (int i = 0; i < index; ++i) setAlphaPoint(i + 2, boundaryTexCoord(i));
    }
    updateColor();
    setAlphaPoint(_vertexDataCount - 1, hit);
}

void ProgressTimer::updateBar() {
    if (!_sprite) return;
    const float alpha = _percentage / 100.0f;
    // With a change rate of (1, 0), 25 percent gives (0.125, 0.5). Around a centred midpoint the
    // bar spans x from 0.375 to 0.625. With the midpoint's x at 0, min.x is -0.125, and the shift
    // below turns the span into 0 to 0.25: the width is kept and the bar grows from the left.
    const Vec2 offset = Vec2((1.0f - _barChangeRate.x) + alpha * _barChangeRate.x,
                             (1.0f - _barChangeRate.y) + alpha * _barChangeRate.y) *
                        0.5f;
    Vec2 min = _midpoint - offset;
    Vec2 max = _midpoint + offset;
    if (min.x < 0.0f) {
        max.x += -min.x;
        min.x = 0.0f;
    }
    if (max.x > 1.0f) {
        min.x -= max.x - 1.0f;
        max.x = 1.0f;
    }
    if (min.y < 0.0f) {
        max.y += -min.y;
        min.y = 0.0f;
    }
    if (max.y > 1.0f) {
        min.y -= max.y - 1.0f;
        max.y = 1.0f;
    }

    int first = 0;
    if (!_reverseDirection) {
        if (!_vertexData) allocVertexData(4);
    } else {
        if (!_vertexData) {
            allocVertexData(8);
            // The sprite's outer edges do not depend on the percentage, so they are written once;
            // vertices 2 to 5 between them are the bar's edges and move at each update.
            setAlphaPoint(0, Vec2(0, 1));
            setAlphaPoint(1, Vec2(0, 0));
            setAlphaPoint(6, Vec2(1, 1));
            setAlphaPoint(7, Vec2(1, 0));
        }
        first = 2;
    }
    setAlphaPoint(first + 0, Vec2(min.x, max.y));
    setAlphaPoint(first + 1, Vec2(min.x, min.y));
    setAlphaPoint(first + 2, Vec2(max.x, max.y));
    setAlphaPoint(first + 3, Vec2(max.x, min.y));
    updateColor();
}

} // namespace kite
