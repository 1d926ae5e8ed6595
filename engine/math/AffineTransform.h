#pragma once

#include "math/Geometry.h"
#include "math/Mat4.h"

namespace kite {

// A 2D affine transform: a point maps to x' = a*x + c*y + tx, y' = b*x + d*y + ty.
// No constructor: made by AffineTransformMake.
struct AffineTransform {
    float a, b, c, d;
    float tx, ty;

    // (1, 0, 0, 1, 0, 0).
    static const AffineTransform IDENTITY;
};

inline constexpr AffineTransform AffineTransform::IDENTITY{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

AffineTransform AffineTransformMake(float a, float b, float c, float d, float tx, float ty);
AffineTransform AffineTransformMakeIdentity();

// x' = a*x + c*y + tx, y' = b*x + d*y + ty, formed in double precision and rounded to
// float once.
Vec2 PointApplyAffineTransform(const Vec2& point, const AffineTransform& t);
// The linear part only: (a*w + c*h, b*w + d*h).
Size SizeApplyAffineTransform(const Size& size, const AffineTransform& t);
// The bounding rectangle of the four transformed corners.
Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& t);

// The translation applied before t.
AffineTransform AffineTransformTranslate(const AffineTransform& t, float tx, float ty);
// The rotation (radians, single-precision sine and cosine) applied before t.
AffineTransform AffineTransformRotate(const AffineTransform& t, float angle);
// The scale applied before t.
AffineTransform AffineTransformScale(const AffineTransform& t, float sx, float sy);
// t1 followed by t2.
AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2);
// No check for a zero determinant: a singular transform yields non-finite components.
AffineTransform AffineTransformInvert(const AffineTransform& t);

// a, b, c, d, tx, ty into m[0], m[1], m[4], m[5], m[12], m[13]; m[10] = m[15] = 1; the
// rest 0.
void AffineTransformToGL(const AffineTransform& t, float* m);
// a = m[0], b = m[1], c = m[4], d = m[5], tx = m[12], ty = m[13]; the rest ignored.
void GLToAffineTransform(const float* m, AffineTransform* t);
// The matrix's 2D affine part, as GLToAffineTransform.
void Mat4ToAffineTransform(const Mat4& mat, AffineTransform* t);

// (x, y, 0) transformed as a point (w = 1); x and y of the result (no division by w).
Vec2 PointApplyTransform(const Vec2& point, const Mat4& transform);
// The bounding rectangle of the four corners transformed by PointApplyTransform.
Rect RectApplyTransform(const Rect& rect, const Mat4& transform);
// t1 x t2.
Mat4 TransformConcat(const Mat4& t1, const Mat4& t2);

} // namespace kite
