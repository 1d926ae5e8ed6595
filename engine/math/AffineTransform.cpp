/*
 * Builds, combines and applies 2D affine transforms and converts them to and from 4x4 matrices. A
 * transform maps x to a*x + c*y + tx and y to b*x + d*y + ty. Translate, rotate and scale add a
 * step that acts on the point before t does, whereas AffineTransformConcat applies t1 first and t2
 * second. Rectangles are mapped corner by corner and come back as the upright box around the
 * result.
 */
#include "math/AffineTransform.h"

#include <algorithm>
#include <cmath>

namespace kite {

AffineTransform AffineTransformMake(float a, float b, float c, float d, float tx, float ty) {
    return AffineTransform{a, b, c, d, tx, ty};
}

AffineTransform AffineTransformMakeIdentity() {
    return AffineTransform::IDENTITY;
}

// The sums are done in double and rounded to float once, at the end.
Vec2 PointApplyAffineTransform(const Vec2& point, const AffineTransform& t) {
    const double x = point.x;
    const double y = point.y;
    return Vec2(static_cast<float>(static_cast<double>(t.a) * x + static_cast<double>(t.c) * y + t.tx),
                static_cast<float>(static_cast<double>(t.b) * x + static_cast<double>(t.d) * y + t.ty));
}

// A size is an extent, not a place, so tx and ty are left out. A mirroring transform can give
// negative sizes.
Size SizeApplyAffineTransform(const Size& size, const AffineTransform& t) {
    return Size(
        static_cast<float>(static_cast<double>(t.a) * size.width + static_cast<double>(t.c) * size.height),
        static_cast<float>(static_cast<double>(t.b) * size.width + static_cast<double>(t.d) * size.height));
}

namespace {

Rect boundingRect(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3) {
    const float minX = std::min(std::min(p0.x, p1.x), std::min(p2.x, p3.x));
    const float maxX = std::max(std::max(p0.x, p1.x), std::max(p2.x, p3.x));
    const float minY = std::min(std::min(p0.y, p1.y), std::min(p2.y, p3.y));
    const float maxY = std::max(std::max(p0.y, p1.y), std::max(p2.y, p3.y));
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

} // namespace

// All four corners are needed because a rotation can make any of them the extreme one: a quarter
// turn (a 0, b 1, c -1, d 0) takes the rectangle at 0, 0 of size 2 by 1 to -1, 0 with size 1 by 2.
Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& t) {
    const float minX = rect.getMinX(), maxX = rect.getMaxX();
    const float minY = rect.getMinY(), maxY = rect.getMaxY();
    return boundingRect(
        PointApplyAffineTransform(Vec2(minX, minY), t), PointApplyAffineTransform(Vec2(maxX, minY), t),
        PointApplyAffineTransform(Vec2(minX, maxY), t), PointApplyAffineTransform(Vec2(maxX, maxY), t));
}

// The shift is measured in t's own units: with t scaling by 2, moving by 3 adds 6 to tx.
AffineTransform AffineTransformTranslate(const AffineTransform& t, float tx, float ty) {
    return AffineTransformMake(t.a, t.b, t.c, t.d, t.a * tx + t.c * ty + t.tx, t.b * tx + t.d * ty + t.ty);
}

// The angle is in radians. The translation is kept, since t's origin is the centre of the turn.
AffineTransform AffineTransformRotate(const AffineTransform& t, float angle) {
    const float s = std::sin(angle);
    const float k = std::cos(angle);
    return AffineTransformMake(t.a * k + t.c * s, t.b * k + t.d * s, t.c * k - t.a * s, t.d * k - t.b * s,
                               t.tx, t.ty);
}

AffineTransform AffineTransformScale(const AffineTransform& t, float sx, float sy) {
    return AffineTransformMake(t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty);
}

// Order matters: with t1 doubling and t2 adding 10, 3 becomes 16; swapped, it becomes 26.
AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2) {
    return AffineTransformMake(t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d,
                               t1.c * t2.a + t1.d * t2.c, t1.c * t2.b + t1.d * t2.d,
                               t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty);
}

AffineTransform AffineTransformInvert(const AffineTransform& t) {
    // This is the reciprocal of the determinant, which must not be zero. For a scale of 2 with tx
    // 10 it is 0.25, giving a scale of 0.5 and a tx of -5, which takes 16 back to 3.
    const float det = 1.0f / (t.a * t.d - t.b * t.c);
    return AffineTransformMake(t.d * det, -t.b * det, -t.c * det, t.a * det, det * (t.c * t.ty - t.d * t.tx),
                               det * (t.b * t.tx - t.a * t.ty));
}

// Fills 16 floats in column order, so the translation sits at 12 and 13; the 1 at index 10 leaves
// z unchanged.
void AffineTransformToGL(const AffineTransform& t, float* m) {
    for (int i = 0; i < 16; ++i) m[i] = 0.0f;
    m[0] = t.a;
    m[1] = t.b;
    m[4] = t.c;
    m[5] = t.d;
    m[10] = 1.0f;
    m[12] = t.tx;
    m[13] = t.ty;
    m[15] = 1.0f;
}

// Reads only the six 2D entries, so anything the matrix does to z or w is lost.
void GLToAffineTransform(const float* m, AffineTransform* t) {
    t->a = m[0];
    t->b = m[1];
    t->c = m[4];
    t->d = m[5];
    t->tx = m[12];
    t->ty = m[13];
}

void Mat4ToAffineTransform(const Mat4& mat, AffineTransform* t) {
    GLToAffineTransform(mat.m, t);
}

Vec2 PointApplyTransform(const Vec2& point, const Mat4& transform) {
    // The point is placed on the z = 0 plane, and the z that comes out is dropped.
    Vec3 p(point.x, point.y, 0.0f);
    transform.transformPoint(&p);
    return Vec2(p.x, p.y);
}

Rect RectApplyTransform(const Rect& rect, const Mat4& transform) {
    const float minX = rect.getMinX(), maxX = rect.getMaxX();
    const float minY = rect.getMinY(), maxY = rect.getMaxY();
    return boundingRect(
        PointApplyTransform(Vec2(minX, minY), transform), PointApplyTransform(Vec2(maxX, minY), transform),
        PointApplyTransform(Vec2(minX, maxY), transform), PointApplyTransform(Vec2(maxX, maxY), transform));
}

Mat4 TransformConcat(const Mat4& t1, const Mat4& t2) {
    return t1 * t2;
}

} // namespace kite
