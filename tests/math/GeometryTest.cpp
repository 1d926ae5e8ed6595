/*
 * Checks Size and Rect: construction, arithmetic, edges, tolerant equality and the two hit tests.
 * Equality allows a small absolute difference per component, whereas the containment and overlap
 * tests compare edges with borders included. Rectangles keep the origin and size they were given,
 * even when a size is negative.
 */
#include "math/Geometry.h"

#include <gtest/gtest.h>

namespace kite {
namespace {

TEST(SizeTest, ConstructionAndArithmetic) {
    const Size zero;
    EXPECT_EQ(zero.width, 0.0f);
    EXPECT_EQ(zero.height, 0.0f);
    EXPECT_EQ(Size::ZERO.width, 0.0f);
    EXPECT_EQ(Size::ZERO.height, 0.0f);

    Size s(3.0f, 4.0f);
    EXPECT_TRUE((s + Size(1.0f, 2.0f)).equals(Size(4.0f, 6.0f)));
    EXPECT_TRUE((s - Size(1.0f, 2.0f)).equals(Size(2.0f, 2.0f)));
    EXPECT_TRUE((s * 2.0f).equals(Size(6.0f, 8.0f)));
    EXPECT_TRUE((s / 2.0f).equals(Size(1.5f, 2.0f)));
    s.setSize(5.0f, 6.0f);
    EXPECT_EQ(s.width, 5.0f);
    EXPECT_EQ(s.height, 6.0f);
    Size t;
    t = s;
    EXPECT_EQ(t.width, 5.0f);

    // Width becomes x and height becomes y; the line after the two checks goes the other way.
    const Vec2 v(s);
    EXPECT_EQ(v.x, 5.0f);
    EXPECT_EQ(v.y, 6.0f);
    EXPECT_TRUE(Size(Vec2(1.0f, 2.0f)).equals(Size(1.0f, 2.0f)));
}

// The pairs lie on both sides of the tolerance: 1e-7 still counts as equal and 2e-7 does not. The
// negative case shows that the size of the difference counts, not its sign.
TEST(SizeTest, FuzzyEquality) {
    EXPECT_TRUE(Size(0, 0).equals(Size(1e-7f, 0)));
    EXPECT_FALSE(Size(0, 0).equals(Size(2e-7f, 0)));
    EXPECT_FALSE(Size(0, 0).equals(Size(0, -2e-7f)));
    EXPECT_TRUE(Size(0, 0) == Size(0, 1e-7f));
    EXPECT_TRUE(Size(0, 0) != Size(0, 2e-7f));
}

TEST(RectTest, ConstructionAndEdges) {
    const Rect zero;
    EXPECT_TRUE(zero.equals(Rect(0, 0, 0, 0)));
    EXPECT_TRUE(Rect::ZERO.equals(Rect(0, 0, 0, 0)));

    Rect r(1, 2, 3, 4);
    EXPECT_EQ(r.origin.x, 1.0f);
    EXPECT_EQ(r.origin.y, 2.0f);
    EXPECT_EQ(r.size.width, 3.0f);
    EXPECT_EQ(r.size.height, 4.0f);
    EXPECT_EQ(r.getMinX(), 1.0f);
    // Edges derive from origin and size: 1 + 3 = 4 here, and the middle is 1 + 3 / 2 = 2.5.
    EXPECT_EQ(r.getMaxX(), 4.0f);
    EXPECT_EQ(r.getMidX(), 2.5f);
    EXPECT_EQ(r.getMinY(), 2.0f);
    EXPECT_EQ(r.getMaxY(), 6.0f);
    EXPECT_EQ(r.getMidY(), 4.0f);
    r.setRect(5, 6, 7, 8);
    EXPECT_TRUE(r.equals(Rect(Vec2(5, 6), Size(7, 8))));
    Rect copy;
    copy = r;
    EXPECT_TRUE(copy == r);

    // Never normalised.
    const Rect negative(10, 10, -5, -5);
    EXPECT_EQ(negative.size.width, -5.0f);
    // 10 + (-5) = 5, so with a negative width the maximum lies below the minimum. Code that needs
    // ordered edges cannot rely on these names.
    EXPECT_EQ(negative.getMaxX(), 5.0f);
    EXPECT_EQ(negative.getMinX(), 10.0f);
}

// Origin and size are both compared with the tolerance, and one component out of range is enough
// to make the rectangles unequal.
TEST(RectTest, FuzzyEquality) {
    const Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.equals(Rect(1e-7f, 0, 10, 10)));
    EXPECT_FALSE(r.equals(Rect(2e-7f, 0, 10, 10)));
    EXPECT_FALSE(r.equals(Rect(0, 2e-7f, 10, 10)));
    EXPECT_FALSE(r.equals(Rect(0, 0, 10.001f, 10)));
    EXPECT_FALSE(r.equals(Rect(0, 0, 10, 10.001f)));
    EXPECT_TRUE(r != Rect(0, 0, 10, 10.001f));
}

// A point and whether the rectangle must contain it.
struct ContainsCase {
    Vec2 point;
    bool inside;
};

// The range is closed at both ends, so a point on the border shared by two adjacent rectangles is
// inside both. The points 0.001 outside show that no wider margin is given.
TEST(RectTest, ContainsPointIncludesAllEdges) {
    const Rect r(0, 0, 10, 10);
    const ContainsCase cases[] = {
        {{10, 10}, true},      {{0, 0}, true},        {{0, 10}, true},       {{10, 0}, true},
        {{5, 5}, true},        {{5, 10}, true},       {{10.001f, 5}, false}, {{-0.001f, 5}, false},
        {{5, 10.001f}, false}, {{5, -0.001f}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(r.containsPoint(c.point), c.inside) << c.point.x << "," << c.point.y;
}

// A second rectangle and whether it must meet the first.
struct IntersectsCase {
    Rect other;
    bool intersects;
};

// Sharing an edge or a single corner counts as meeting. For example, a box at x = -5 with width 5
// ends at 0 and touches, while one at -5.5 ends at -0.5 and misses.
TEST(RectTest, IntersectsRectIncludesTouching) {
    const Rect r(0, 0, 10, 10);
    const IntersectsCase cases[] = {
        {{10, 0, 5, 5}, true},                             // touching the right edge
        {{10.5f, 0, 5, 5}, false},                         // a gap to the right
        {{-5, 0, 5, 5}, true},                             // touching the left edge
        {{-5.5f, 0, 5, 5}, false}, {{0, 10, 5, 5}, true},  // touching the top edge
        {{0, 10.5f, 5, 5}, false}, {{0, -5, 5, 5}, true},  // touching the bottom edge
        {{0, -5.5f, 5, 5}, false}, {{10, 10, 1, 1}, true}, // corner
        {{2, 2, 1, 1}, true},                              // inside
        {{-1, -1, 20, 20}, true},                          // around
    };
    for (const auto& c : cases) {
        EXPECT_EQ(r.intersectsRect(c.other), c.intersects) << c.other.origin.x << "," << c.other.origin.y;
        // The answer must not depend on which rectangle is asked.
        EXPECT_EQ(c.other.intersectsRect(r), c.intersects);
    }
}

} // namespace
} // namespace kite
