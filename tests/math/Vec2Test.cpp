/*
 * Checks Vec2 arithmetic, lengths, tolerant equality, normalisation, rotation and line
 * intersection. Plain arithmetic is compared exactly where the inputs are small whole numbers, and
 * rotation through an angle with a tolerance. Several tests pin down what happens at the edges:
 * vectors too short to normalise, differences right at the tolerance, and lines without a single
 * crossing point.
 */
#include "math/Vec2.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace kite {
namespace {

// The anchors are fractions of a size with y pointing up, so the top ones have y = 1.
TEST(Vec2Test, DefaultIsZeroAndConstants) {
    Vec2 v;
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(Vec2::ZERO.x, 0.0f);
    EXPECT_EQ(Vec2::ZERO.y, 0.0f);
    EXPECT_EQ(Vec2::ANCHOR_BOTTOM_LEFT.x, 0.0f);
    EXPECT_EQ(Vec2::ANCHOR_BOTTOM_LEFT.y, 0.0f);
    EXPECT_EQ(Vec2::ANCHOR_MIDDLE.x, 0.5f);
    EXPECT_EQ(Vec2::ANCHOR_MIDDLE.y, 0.5f);
    EXPECT_EQ(Vec2::ANCHOR_TOP_LEFT.x, 0.0f);
    EXPECT_EQ(Vec2::ANCHOR_TOP_LEFT.y, 1.0f);
    EXPECT_EQ(Vec2::ANCHOR_TOP_RIGHT.x, 1.0f);
    EXPECT_EQ(Vec2::ANCHOR_TOP_RIGHT.y, 1.0f);
    EXPECT_EQ(Vec2::ANCHOR_BOTTOM_RIGHT.x, 1.0f);
    EXPECT_EQ(Vec2::ANCHOR_BOTTOM_RIGHT.y, 0.0f);
}

// Each step works on the result of the one before: (1, 2), (4, 6), (3, 5), (-3, -5), (-6, -10),
// until set replaces both components.
TEST(Vec2Test, InPlaceArithmetic) {
    Vec2 v(1.0f, 2.0f);
    v.add(Vec2(3.0f, 4.0f));
    EXPECT_EQ(v.x, 4.0f);
    EXPECT_EQ(v.y, 6.0f);
    v.subtract(Vec2(1.0f, 1.0f));
    EXPECT_EQ(v.x, 3.0f);
    EXPECT_EQ(v.y, 5.0f);
    v.negate();
    EXPECT_EQ(v.x, -3.0f);
    EXPECT_EQ(v.y, -5.0f);
    v.scale(2.0f);
    EXPECT_EQ(v.x, -6.0f);
    EXPECT_EQ(v.y, -10.0f);
    v.set(7.0f, 8.0f);
    EXPECT_EQ(v.x, 7.0f);
    EXPECT_EQ(v.y, 8.0f);
}

TEST(Vec2Test, Operators) {
    const Vec2 a(1.0f, 2.0f), b(3.0f, 5.0f);
    EXPECT_TRUE((a + b).equals(Vec2(4.0f, 7.0f)));
    EXPECT_TRUE((b - a).equals(Vec2(2.0f, 3.0f)));
    EXPECT_TRUE((-a).equals(Vec2(-1.0f, -2.0f)));
    EXPECT_TRUE((a * 3.0f).equals(Vec2(3.0f, 6.0f)));
    EXPECT_TRUE((3.0f * a).equals(Vec2(3.0f, 6.0f)));
    EXPECT_TRUE((b / 2.0f).equals(Vec2(1.5f, 2.5f)));
    Vec2 c = a;
    c += b;
    c -= Vec2(1.0f, 1.0f);
    c *= 2.0f;
    // (1, 2) + (3, 5) - (1, 1) = (3, 6), and doubled that is (6, 12).
    EXPECT_TRUE(c.equals(Vec2(6.0f, 12.0f)));
}

TEST(Vec2Test, DotLengthDistance) {
    EXPECT_EQ(Vec2(1.0f, 2.0f).dot(Vec2(3.0f, 4.0f)), 11.0f);
    EXPECT_EQ(Vec2(3.0f, 4.0f).length(), 5.0f);
    EXPECT_EQ(Vec2(3.0f, 4.0f).lengthSquared(), 25.0f);
    // The points differ by (3, 4), so the distance is 5 and its square 25.
    EXPECT_EQ(Vec2(1.0f, 1.0f).distance(Vec2(4.0f, 5.0f)), 5.0f);
    EXPECT_EQ(Vec2(1.0f, 1.0f).distanceSquared(Vec2(4.0f, 5.0f)), 25.0f);
    // getPerp maps (x, y) to (-y, x), a quarter turn counter-clockwise. getRPerp turns the other
    // way, to (y, -x).
    EXPECT_TRUE(Vec2(1.0f, 2.0f).getPerp().equals(Vec2(-2.0f, 1.0f)));
    EXPECT_TRUE(Vec2(1.0f, 2.0f).getRPerp().equals(Vec2(2.0f, -1.0f)));
    EXPECT_TRUE(Vec2(0.0f, 0.0f).getMidpoint(Vec2(2.0f, 4.0f)).equals(Vec2(1.0f, 2.0f)));
}

// Two vectors and whether they must compare as equal.
struct EqualsCase {
    Vec2 a, b;
    bool equal;
};

// The limit is FLT_EPSILON for each component, whatever the magnitude. Around 1000 neighbouring
// floats are about 6e-5 apart, so there the test amounts to exact equality.
TEST(Vec2Test, FuzzyEqualityIsAbsoluteAndStrict) {
    const EqualsCase cases[] = {
        {{0.0f, 0.0f}, {1e-7f, 0.0f}, true},
        {{0.0f, 0.0f}, {2e-7f, 0.0f}, false},
        {{0.0f, 0.0f}, {0.0f, 1e-7f}, true},
        {{0.0f, 0.0f}, {0.0f, -2e-7f}, false},
        {{0.0f, 0.0f}, {FLT_EPSILON, 0.0f}, false}, // strictly less
        {{0.0f, 0.0f}, {std::nextafter(FLT_EPSILON, 0.0f), 0.0f}, true},
        {{1000.0f, 0.0f}, {std::nextafter(1000.0f, 2000.0f), 0.0f}, false}, // absolute, not relative
        {{1.0f, 2.0f}, {1.0f, 2.0f}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.equals(c.b), c.equal) << c.b.x << "," << c.b.y;
        // The operators must follow the same tolerant rule as equals.
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

TEST(Vec2Test, NormalizeRules) {
    Vec2 zero;
    // There is no direction to keep, so the vector stays zero instead of turning into NaN.
    zero.normalize();
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);

    // The square, 1e-76, underflows to zero in a float. Such a vector is left as it is rather than
    // divided by a vanishing length.
    Vec2 tiny(1e-38f, 0.0f);
    tiny.normalize();
    EXPECT_EQ(tiny.x, 1e-38f);
    EXPECT_EQ(tiny.y, 0.0f);

    Vec2 v(3.0f, 4.0f);
    v.normalize();
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);

    // A squared length of exactly 1 is left as it is, bit for bit.
    const Vec2 unit(0.6f, 0.8f);
    // The case needs this premise: if the sum rounded to anything but 1, the checks below would
    // test ordinary normalising instead.
    ASSERT_EQ(unit.x * unit.x + unit.y * unit.y, 1.0f);
    const Vec2 n = unit.getNormalized();
    EXPECT_EQ(n.x, unit.x);
    EXPECT_EQ(n.y, unit.y);

    const Vec2 copy = Vec2(0.0f, -5.0f).getNormalized();
    EXPECT_EQ(copy.x, 0.0f);
    EXPECT_EQ(copy.y, -1.0f);
}

TEST(Vec2Test, RotateByAngleIsCounterClockwiseAboutPivot) {
    // Relative to the pivot the point is (1, 0). A quarter turn makes it (0, 1), and adding the
    // pivot back gives (1, 2).
    const Vec2 r = Vec2(2.0f, 1.0f).rotateByAngle(Vec2(1.0f, 1.0f), static_cast<float>(M_PI / 2));
    EXPECT_NEAR(r.x, 1.0f, 1e-6f);
    EXPECT_NEAR(r.y, 2.0f, 1e-6f);
    const Vec2 same = Vec2(5.0f, -3.0f).rotateByAngle(Vec2(2.0f, 2.0f), 0.0f);
    EXPECT_EQ(same.x, 5.0f);
    EXPECT_EQ(same.y, -3.0f);
}

TEST(Vec2Test, IsLineIntersect) {
    // Marker values that none of the failing calls may overwrite.
    float s = 42.0f, t = 43.0f;
    // A equals B: false, outputs untouched.
    EXPECT_FALSE(Vec2::isLineIntersect(Vec2(1, 1), Vec2(1, 1), Vec2(0, 0), Vec2(1, 0), &s, &t));
    EXPECT_EQ(s, 42.0f);
    EXPECT_EQ(t, 43.0f);
    // C equals D.
    EXPECT_FALSE(Vec2::isLineIntersect(Vec2(0, 0), Vec2(1, 0), Vec2(2, 2), Vec2(2, 2), &s, &t));
    // Parallel and coincident lines.
    EXPECT_FALSE(Vec2::isLineIntersect(Vec2(0, 0), Vec2(2, 0), Vec2(0, 1), Vec2(2, 1), &s, &t));
    // Both segments lie on the x axis. Lines that coincide have no single crossing point and are
    // refused like parallel ones.
    EXPECT_FALSE(Vec2::isLineIntersect(Vec2(0, 0), Vec2(2, 0), Vec2(3, 0), Vec2(5, 0), &s, &t));
    EXPECT_EQ(s, 42.0f);
    EXPECT_EQ(t, 43.0f);

    EXPECT_TRUE(Vec2::isLineIntersect(Vec2(0, 0), Vec2(2, 0), Vec2(1, -1), Vec2(1, 1), &s, &t));
    // The lines cross at (1, 0), halfway along both segments. s is the fraction of the way from
    // the first point to the second, and t the same for the other pair.
    EXPECT_EQ(s, 0.5f);
    EXPECT_EQ(t, 0.5f);

    // The segments need not meet; null outputs are skipped.
    EXPECT_TRUE(Vec2::isLineIntersect(Vec2(0, 0), Vec2(1, 0), Vec2(4, -1), Vec2(4, 1), &s, nullptr));
    // The crossing is at x = 4 while the first segment ends at x = 1. A true result therefore does
    // not mean the segments touch; for that s and t must both lie in 0..1.
    EXPECT_EQ(s, 4.0f);
    EXPECT_TRUE(Vec2::isLineIntersect(Vec2(0, 0), Vec2(1, 0), Vec2(4, -1), Vec2(4, 1)));
}

} // namespace
} // namespace kite
