/*
 * Converts transform records to and from affine and 4x4 matrices and combines records. Both matrix
 * forms go through the same two helpers, so they agree with each other. relativeToParent chains
 * these conversions, while adding and subtracting work field by field without matrices. A separate
 * hit test for sprites closes the code.
 */
#include "armature/ArmatureTransform.h"

#include "2d/sprites/Sprite.h"
#include "math/Geometry.h"

#include <cmath>

namespace kite::studio::ArmatureTransform {
namespace {

// The x axis is mapped to (a, b) and the y axis to (c, d).
struct Linear {
    float a, b, c, d;
};

Linear linearOf(const BaseData& record) {
    const double kx = record.skewX;
    const double ky = record.skewY;
    // Opposite skews are a pure rotation, where one sine and one cosine give all four values. With
    // skewX = -pi/2, skewY = pi/2 and scales of 1, the x axis lands on (0, 1) and the y axis on
    // (-1, 0).
    if (record.skewX == -record.skewY) {
        const double sine = std::sin(kx);
        const double cosine = std::cos(kx);
        return {static_cast<float>(record.scaleX * cosine), static_cast<float>(-(record.scaleX * sine)),
                static_cast<float>(record.scaleY * sine), static_cast<float>(record.scaleY * cosine)};
    }
    return {
        static_cast<float>(record.scaleX * std::cos(ky)), static_cast<float>(record.scaleX * std::sin(ky)),
        static_cast<float>(record.scaleY * std::sin(kx)), static_cast<float>(record.scaleY * std::cos(kx))};
}

void linearToRecord(float a, float b, float c, float d, float tx, float ty, BaseData& out) {
    // An unskewed y axis points at pi/2, so that angle is taken off: c = 0, d = 1 gives a skew of
    // 0.
    out.skewX = -(std::atan2(d, c) - 1.5707964f);
    out.skewY = std::atan2(b, a);
    // Lengths are never negative, so a mirrored record comes back with positive scales and
    // different skews that describe the same matrix.
    out.scaleX = std::sqrt(a * a + b * b);
    out.scaleY = std::sqrt(c * c + d * d);
    out.x = tx;
    out.y = ty;
}

} // namespace

void recordToAffine(const BaseData& record, kite::AffineTransform& out) {
    const Linear l = linearOf(record);
    out = kite::AffineTransformMake(l.a, l.b, l.c, l.d, record.x, record.y);
}

void recordToMatrix(const BaseData& record, kite::Mat4& out) {
    const Linear l = linearOf(record);
    // Identity supplies the z and w parts; only the 2D entries are replaced below.
    out = kite::Mat4::IDENTITY;
    out.m[0] = l.a;
    out.m[1] = l.b;
    out.m[4] = l.c;
    out.m[5] = l.d;
    out.m[12] = record.x;
    out.m[13] = record.y;
}

void affineToRecord(const kite::AffineTransform& t, BaseData& out) {
    linearToRecord(t.a, t.b, t.c, t.d, t.tx, t.ty, out);
}

void matrixToRecord(const kite::Mat4& t, BaseData& out) {
    linearToRecord(t.m[0], t.m[1], t.m[4], t.m[5], t.m[12], t.m[13], out);
}

void relativeToParent(BaseData& record, const BaseData& parent) {
    kite::AffineTransform mine;
    kite::AffineTransform theirs;
    recordToAffine(record, mine);
    recordToAffine(parent, theirs);
    // Applies the record, then undoes the parent: with the parent merely moved to (10, 0), a
    // record at (25, 5) becomes (15, 5). The parent needs non-zero scales to have an inverse.
    affineToRecord(kite::AffineTransformConcat(mine, kite::AffineTransformInvert(theirs)), record);
}

// Scales are added, not multiplied, so the source should be a difference, where 0 means no change;
// a default record would raise both scales by 1. Colour and zOrder stay as they are.
void addRecord(BaseData& target, const BaseData& source) {
    target.x += source.x;
    target.y += source.y;
    target.skewX += source.skewX;
    target.skewY += source.skewY;
    target.scaleX += source.scaleX;
    target.scaleY += source.scaleY;
}

// Undoes addRecord with the same source, apart from float rounding.
void subtractRecord(BaseData& target, const BaseData& source) {
    target.x -= source.x;
    target.y -= source.y;
    target.skewX -= source.skewX;
    target.skewY -= source.skewY;
    target.scaleX -= source.scaleX;
    target.scaleY -= source.scaleY;
}

} // namespace kite::studio::ArmatureTransform

namespace kite::studio {

// The sprite must not be null, but local may be. When given, local receives the converted point
// even if it lies outside the sprite.
bool spriteContainsPoint(const kite::Sprite* sprite, const kite::Vec2& point, kite::Vec2* local) {
    const kite::Vec2 inside = sprite->convertToNodeSpace(point);
    if (local) *local = inside;
    const kite::Size& size = sprite->getContentSize();
    return kite::Rect(0, 0, size.width, size.height).containsPoint(inside);
}

} // namespace kite::studio
