#include "math/VertexHelpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace kite {
namespace {

void expectVertices(const std::vector<Vec2>& actual, const std::vector<Vec2>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-5f) << "vertex " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-5f) << "vertex " << i;
    }
}

TEST(VertexLineToPolygonTest, StraightLineWithUntwistSwap) {
    const Vec2 points[] = {{0, 0}, {10, 0}, {20, 0}};
    std::vector<Vec2> vertices(6, Vec2(99, 99));
    ccVertexLineToPolygon(points, 2.0f, vertices.data(), 0, 3);
    expectVertices(vertices, {{0, -1}, {0, 1}, {10, -1}, {10, 1}, {20, -1}, {20, 1}});
}

TEST(VertexLineToPolygonTest, FewerThanTwoPointsWritesNothing) {
    const Vec2 points[] = {{0, 0}, {10, 0}};
    std::vector<Vec2> vertices(4, Vec2(99, 99));
    ccVertexLineToPolygon(points, 2.0f, vertices.data(), 0, 1);
    ccVertexLineToPolygon(points, 2.0f, vertices.data(), 0, 0);
    expectVertices(vertices, {{99, 99}, {99, 99}, {99, 99}, {99, 99}});
}

TEST(VertexLineToPolygonTest, TwoPoints) {
    const Vec2 points[] = {{0, 0}, {0, 10}};
    std::vector<Vec2> vertices(4);
    ccVertexLineToPolygon(points, 4.0f, vertices.data(), 0, 2);
    // First: perpendicular of normalise((0,0) - (0,10)) = perp(0,-1) = (1,0).
    // Last: perpendicular of normalise((0,0) - (0,10)) = (1,0) as well; the quad is not crossed.
    expectVertices(vertices, {{2, 0}, {-2, 0}, {2, 10}, {-2, 10}});
}

TEST(VertexLineToPolygonTest, RightAngleUsesBisector) {
    // A 90-degree corner at (10, 0): between 70 and 170 degrees the bisector itself is the
    // offset direction.
    const Vec2 points[] = {{0, 0}, {10, 0}, {10, 10}};
    std::vector<Vec2> vertices(6);
    ccVertexLineToPolygon(points, 2.0f, vertices.data(), 0, 3);
    const float h = 0.70710677f;
    // Middle: a = (0,1), b = (-1,0), q = normalise((-0.5, 0.5)) = (-h, h), giving (10-h, h) and
    // (10+h, -h), which the untwisting pass swaps: the lines from (0,-1) to (10+h,-h) and from
    // (0,1) to (10-h,h) meet far beyond the quad. The last pair, (11,10) and (9,10), crosses the
    // middle pair's lines inside the quad and stays.
    expectVertices(vertices, {{0, -1}, {0, 1}, {10 + h, -h}, {10 - h, h}, {11, 10}, {9, 10}});
}

TEST(VertexLineToPolygonTest, SharpAngleUsesPerpendicularOfBisector) {
    // A 45-degree turn back at (10, 0): below 70 degrees the perpendicular of the bisector.
    const Vec2 points[] = {{0, 0}, {10, 0}, {0, 10}};
    std::vector<Vec2> vertices(6);
    ccVertexLineToPolygon(points, 2.0f, vertices.data(), 0, 3);
    const Vec2 a = (points[2] - points[1]).getNormalized();
    const Vec2 b = (points[0] - points[1]).getNormalized();
    const Vec2 q = ((a + b) * 0.5f).getNormalized().getPerp();
    EXPECT_NEAR(q.x, -0.38268343f, 1e-6f);
    EXPECT_NEAR(q.y, -0.92387953f, 1e-6f);
    // The first pair's quad with (p + q, p - q) is already uncrossed: kept in this order.
    expectVertices({vertices[0], vertices[1], vertices[2], vertices[3]},
                   {{0, -1}, {0, 1}, points[1] + q, points[1] - q});
}

TEST(VertexLineToPolygonTest, OffsetContinuesAnEarlierStrip) {
    const Vec2 points[] = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};
    std::vector<Vec2> full(8);
    ccVertexLineToPolygon(points, 2.0f, full.data(), 0, 4);
    expectVertices(full, {{0, -1}, {0, 1}, {10, -1}, {10, 1}, {20, -1}, {20, 1}, {30, -1}, {30, 1}});

    // Two points, then two more from offset 2: point 1 was an end point the first time, and
    // its pair takes part in the second call's untwisting (which starts at offset - 1).
    std::vector<Vec2> part(8, Vec2(99, 99));
    ccVertexLineToPolygon(points, 2.0f, part.data(), 0, 2);
    expectVertices({part.begin(), part.begin() + 4}, {{0, -1}, {0, 1}, {10, -1}, {10, 1}});
    EXPECT_TRUE(part[4].equals(Vec2(99, 99)));
    ccVertexLineToPolygon(points, 2.0f, part.data(), 2, 2);
    expectVertices(part, full);
}

struct IntersectCase {
    float ax, ay, bx, by, cx, cy, dx, dy;
    bool result;
    float t;
};

TEST(VertexLineIntersectTest, Cases) {
    const IntersectCase cases[] = {
        {0, 0, 2, 0, 1, -1, 1, 1, true, 0.5f},    // crossing in the middle of AB
        {0, 0, 2, 0, 3, -1, 3, 1, true, 1.5f},    // beyond B
        {0, 0, 2, 0, -1, -1, -1, 1, true, -0.5f}, // before A
        {0, 0, 0, 4, -1, 1, 1, 1, true, 0.25f},   // AB vertical
        {0, 0, 2, 0, 0, 1, 2, 1, false, 0},       // parallel
        {0, 0, 2, 0, 3, 0, 5, 0, false, 0},       // coincident
        {1, 1, 1, 1, 0, 0, 1, 1, false, 0},       // A == B
        {0, 0, 1, 1, 2, 2, 2, 2, false, 0},       // C == D
    };
    for (const auto& c : cases) {
        float t = 42.0f;
        EXPECT_EQ(ccVertexLineIntersect(c.ax, c.ay, c.bx, c.by, c.cx, c.cy, c.dx, c.dy, &t), c.result);
        if (c.result) {
            EXPECT_NEAR(t, c.t, 1e-6f);
        } else {
            EXPECT_EQ(t, 42.0f);
        }
    }
}

} // namespace
} // namespace kite
