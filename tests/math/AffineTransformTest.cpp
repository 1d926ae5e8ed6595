/*
 * Checks the affine transform functions against values worked out by hand. A point maps to x' =
 * a*x + c*y + tx and y' = b*x + d*y + ty, and the expected numbers follow from that. The tests go
 * from applying transforms to building, joining and inverting them, then to the 16-element matrix
 * forms and the functions that take a Mat4.
 */
#include "math/AffineTransform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kite {
namespace {

// Compares with gtest's float tolerance of 4 units in the last place, which scales with the value.
// Near zero it is therefore almost exact.
void expectTransform(const AffineTransform& t, float a, float b, float c, float d, float tx, float ty) {
    EXPECT_FLOAT_EQ(t.a, a);
    EXPECT_FLOAT_EQ(t.b, b);
    EXPECT_FLOAT_EQ(t.c, c);
    EXPECT_FLOAT_EQ(t.d, d);
    EXPECT_FLOAT_EQ(t.tx, tx);
    EXPECT_FLOAT_EQ(t.ty, ty);
}

TEST(AffineTransformTest, MakeAndIdentity) {
    expectTransform(AffineTransformMake(1, 2, 3, 4, 5, 6), 1, 2, 3, 4, 5, 6);
    expectTransform(AffineTransform::IDENTITY, 1, 0, 0, 1, 0, 0);
    expectTransform(AffineTransformMakeIdentity(), 1, 0, 0, 1, 0, 0);
}

TEST(AffineTransformTest, PointApplyUsesDoublePrecision) {
    const AffineTransform t = AffineTransformMake(1, 2, 3, 4, 5, 6);
    const Vec2 p = PointApplyAffineTransform(Vec2(1, 1), t);
    // x = 1*1 + 3*1 + 5 = 9 and y = 2*1 + 4*1 + 6 = 12.
    EXPECT_EQ(p.x, 9.0f);
    EXPECT_EQ(p.y, 12.0f);

    // 1e8 + 1 - 1e8 is 0 in single precision but 1 in double precision.
    const AffineTransform big = AffineTransformMake(1, 0, 1, 0, -1e8f, 1.0f);
    const Vec2 q = PointApplyAffineTransform(Vec2(1e8f, 1.0f), big);
    EXPECT_EQ(q.x, 1.0f);
    EXPECT_EQ(q.y, 1.0f);
}

TEST(AffineTransformTest, RectApplyGivesBoundingBox) {
    // A quarter turn counter-clockwise: (x, y) -> (-y, x).
    const AffineTransform rotate = AffineTransformMake(0, 1, -1, 0, 0, 0);
    // The corners span x 1..4 and y 2..6. After the turn x runs over -6..-2 and y over 1..4, which
    // gives origin (-6, 1) and size 4 x 3.
    const Rect r = RectApplyAffineTransform(Rect(1, 2, 3, 4), rotate);
    EXPECT_TRUE(r.equals(Rect(-6, 1, 4, 3)));
    const Rect moved = RectApplyAffineTransform(Rect(0, 0, 2, 2), AffineTransformMake(2, 0, 0, 3, 10, 20));
    EXPECT_TRUE(moved.equals(Rect(10, 20, 4, 6)));
}

TEST(AffineTransformTest, TranslateRotateScaleApplyBefore) {
    const AffineTransform t = AffineTransformMake(2, 0, 0, 3, 1, 1);
    // The offset passes through the existing scale: tx = 2*1 + 1 = 3 and ty = 3*1 + 1 = 4.
    expectTransform(AffineTransformTranslate(t, 1, 1), 2, 0, 0, 3, 3, 4);

    const AffineTransform r = AffineTransformRotate(AffineTransform::IDENTITY, static_cast<float>(M_PI / 2));
    // The float nearest to pi/2 has a cosine that is tiny but not zero, so the expected values are
    // computed rather than written as 0 and 1.
    const float s = std::sin(static_cast<float>(M_PI / 2));
    const float k = std::cos(static_cast<float>(M_PI / 2));
    expectTransform(r, k, s, -s, k, 0, 0);
    const Vec2 p = PointApplyAffineTransform(Vec2(1, 0), r);
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, 1.0f, 1e-6f);

    // The x factor multiplies a and b, the y factor c and d. The translation stays as it was
    // because the scale acts before it.
    expectTransform(AffineTransformScale(AffineTransformMake(1, 2, 3, 4, 5, 6), 2, 3), 2, 4, 9, 12, 5, 6);
}

TEST(AffineTransformTest, ConcatIsFirstThenSecond) {
    const AffineTransform t1 = AffineTransformMake(1, 2, 3, 4, 5, 6);
    const AffineTransform t2 = AffineTransformMake(7, 8, 9, 10, 11, 12);
    const AffineTransform c = AffineTransformConcat(t1, t2);
    expectTransform(c, 1 * 7 + 2 * 9, 1 * 8 + 2 * 10, 3 * 7 + 4 * 9, 3 * 8 + 4 * 10, 5 * 7 + 6 * 9 + 11,
                    5 * 8 + 6 * 10 + 12);
    const Vec2 p(2, -1);
    const Vec2 viaConcat = PointApplyAffineTransform(p, c);
    const Vec2 viaSteps = PointApplyAffineTransform(PointApplyAffineTransform(p, t1), t2);
    // Both ways give (93, 104): t1 takes (2, -1) to (4, 6), and t2 then gives 4*7 + 6*9 + 11 = 93
    // and 4*8 + 6*10 + 12 = 104.
    EXPECT_TRUE(viaConcat.equals(viaSteps));
}

TEST(AffineTransformTest, Invert) {
    const AffineTransform t = AffineTransformMake(2, 1, 1, 1, 3, -2);
    const AffineTransform inv = AffineTransformInvert(t);
    // The determinant is 2*1 - 1*1 = 1, so the entries stay whole: tx = 1*(-2) - 1*3 = -5 and ty =
    // 1*3 - 2*(-2) = 7.
    expectTransform(inv, 1, -1, -1, 2, -5, 7);
    const AffineTransform id = AffineTransformConcat(t, inv);
    expectTransform(id, 1, 0, 0, 1, 0, 0);

    // No check for a zero determinant.
    const AffineTransform singular = AffineTransformInvert(AffineTransformMake(1, 2, 2, 4, 1, 1));
    // Here 1*4 - 2*2 = 0, and dividing by it leaves infinity or NaN in the result.
    EXPECT_FALSE(std::isfinite(singular.a));
    EXPECT_FALSE(std::isfinite(singular.tx));
}

TEST(AffineTransformTest, GLConversions) {
    float m[16];
    // The filler 99 would show up in the comparison if the conversion left an element unwritten.
    for (float& e : m) e = 99.0f;
    AffineTransformToGL(AffineTransformMake(1, 2, 3, 4, 5, 6), m);
    const float expected[16] = {1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], expected[i]) << i;

    float g[16];
    for (int i = 0; i < 16; ++i) g[i] = static_cast<float>(i + 1);
    AffineTransform t = AffineTransform::IDENTITY;
    GLToAffineTransform(g, &t);
    // With g[i] = i + 1, the values show which elements are read: 0, 1, 4, 5, 12 and 13.
    expectTransform(t, 1, 2, 5, 6, 13, 14);

    AffineTransform u = AffineTransform::IDENTITY;
    Mat4ToAffineTransform(Mat4(g), &u);
    expectTransform(u, 1, 2, 5, 6, 13, 14);
}

TEST(AffineTransformTest, MatrixVariants) {
    Mat4 m;
    Mat4::createTranslation(10, 20, 30, &m);
    m.m[15] = 5.0f; // ignored: no division by w
    const Vec2 p = PointApplyTransform(Vec2(1, 2), m);
    EXPECT_EQ(p.x, 11.0f);
    EXPECT_EQ(p.y, 22.0f);

    Mat4 rotate;
    Mat4::createRotationZ(static_cast<float>(M_PI / 2), &rotate);
    const Rect r = RectApplyTransform(Rect(1, 2, 3, 4), rotate);
    EXPECT_NEAR(r.origin.x, -6.0f, 1e-5f);
    EXPECT_NEAR(r.origin.y, 1.0f, 1e-5f);
    EXPECT_NEAR(r.size.width, 4.0f, 1e-5f);
    EXPECT_NEAR(r.size.height, 3.0f, 1e-5f);

    Mat4 s;
    Mat4::createScale(2, 2, 2, &s);
    const Mat4 c = TransformConcat(m, s);
    const Mat4 expected = m * s;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(c.m[i], expected.m[i]);
    // In m * s the scale acts first, so the translation stays 10. The other order would give 20.
    EXPECT_EQ(c.m[0], 2.0f);
    EXPECT_EQ(c.m[12], 10.0f);
}

} // namespace
} // namespace kite
