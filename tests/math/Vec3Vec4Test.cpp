/*
 * Checks exact results and edge rules of the two float vector types on small literals. Results are
 * compared exactly where float arithmetic allows it, and approximately where normalizing rounds.
 * The tests share no mutable state, so their order does not matter.
 */
#include "math/Vec3.h"
#include "math/Vec4.h"

#include <gtest/gtest.h>

namespace kite {
namespace {

TEST(Vec3Test, DefaultAndFields) {
    const Vec3 v;
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
    const Vec3 w(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(w.x, 1.0f);
    EXPECT_EQ(w.y, 2.0f);
    EXPECT_EQ(w.z, 3.0f);
}

TEST(Vec3Test, DotCrossSubtract) {
    EXPECT_EQ(Vec3(1, 2, 3).dot(Vec3(4, 5, 6)), 32.0f);
    Vec3 c;
    Vec3::cross(Vec3::UNIT_X, Vec3::UNIT_Y, &c);
    EXPECT_TRUE(c.equals(Vec3::UNIT_Z)); // right-handed
    Vec3::cross(Vec3(1, 2, 3), Vec3(4, 5, 6), &c);
    EXPECT_TRUE(c.equals(Vec3(-3, 6, -3)));
    // dst may alias an input.
    Vec3 a(1, 2, 3);
    // All three components must be computed before a.x is overwritten: with -3 already stored, y
    // would become 3*4 - (-3)*6 = 30 instead of 6.
    Vec3::cross(a, Vec3(4, 5, 6), &a);
    EXPECT_TRUE(a.equals(Vec3(-3, 6, -3)));
    Vec3 d;
    Vec3::subtract(Vec3(5, 7, 9), Vec3(1, 2, 3), &d);
    EXPECT_TRUE(d.equals(Vec3(4, 5, 6)));
}

TEST(Vec3Test, NormalizeRules) {
    Vec3 zero;
    zero.normalize();
    EXPECT_TRUE(zero.equals(Vec3::ZERO));
    // The square of 1e-38 underflows to 0 in float, so normalize() must leave this nonzero vector
    // unchanged.
    Vec3 tiny(0.0f, 1e-38f, 0.0f);
    tiny.normalize();
    EXPECT_EQ(tiny.y, 1e-38f);
    Vec3 v(0.0f, 3.0f, 4.0f);
    v.normalize();
    EXPECT_FLOAT_EQ(v.y, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
    Vec3 unit(0.0f, 0.6f, 0.8f);
    // 0.36 + 0.64 has to round to exactly 1, or the lines below would not exercise the
    // already-unit case.
    ASSERT_EQ(unit.lengthSquared(), 1.0f);
    unit.normalize();
    EXPECT_EQ(unit.y, 0.6f);
    EXPECT_EQ(unit.z, 0.8f);
}

TEST(Vec3Test, FuzzyEquality) {
    EXPECT_TRUE(Vec3(0, 0, 0) == Vec3(0, 0, 1e-7f));
    EXPECT_FALSE(Vec3(0, 0, 0) == Vec3(0, 0, 2e-7f));
    EXPECT_TRUE(Vec3(0, 0, 0) != Vec3(2e-7f, 0, 0));
}

TEST(Vec4Test, ConstructAndSet) {
    Vec4 v;
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.w, 0.0f);
    v.set(1, 2, 3, 4);
    EXPECT_TRUE(v.equals(Vec4(1, 2, 3, 4)));
    EXPECT_TRUE(v == Vec4(1, 2, 3, 4 + 1e-7f));
    EXPECT_TRUE(v != Vec4(1, 2, 3, 4.001f));
    EXPECT_EQ(v.dot(Vec4(1, 1, 1, 1)), 10.0f);
}

} // namespace
} // namespace kite
