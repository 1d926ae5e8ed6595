// Document units: positions, sizes and scales by their unit types, in single precision.
#include "builder/KBUnits.h"
#include "core/Node.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace kite::test {
namespace {

using builder::getAbsolutePosition;
using builder::getAbsoluteSize;

// Every case runs with the resolution scale 2 and restores 1.
class UnitsTest : public ::testing::Test {
protected:
    // The scale is global state shared by the whole test program, so TearDown has to put 1 back or
    // later tests would compute with 2.
    void SetUp() override { builder::setResolutionScale(2.0f); }
    void TearDown() override { builder::setResolutionScale(1.0f); }
};

// Uses no fixture on purpose of the check: it reads the scale as it stands outside UnitsTest, so
// it also depends on each of those tests restoring 1.
TEST(ResolutionScaleTest, StartsAtOne) {
    EXPECT_FLOAT_EQ(builder::resolutionScale(), 1.0f);
}

// Types 1 to 3 measure from other corners: with type 2 in a 200 x 100 container, (10, 20) becomes
// (200 - 10, 100 - 20) = (190, 80). Type 4 takes percentages, so 50 of 201 is 100.5 and is cut to
// 100, and -100.5 to -100, towards zero. Type 5 multiplies by the resolution scale, and the
// unlisted types 7 and -1 give the origin.
TEST_F(UnitsTest, PositionsByType) {
    struct Case {
        Vec2 point;
        int type;
        Size container;
        Vec2 expected;
    } cases[] = {
        {{10, 20}, 0, {200, 100}, {10, 20}},
        {{10, 20}, 1, {200, 100}, {10, 80}},
        {{10, 20}, 2, {200, 100}, {190, 80}},
        {{10, 20}, 3, {200, 100}, {190, 20}},
        // Truncated, not rounded, in single precision.
        {{50, 50}, 4, {201, 101}, {100, 50}},
        {{-50, 50}, 4, {201, 101}, {-100, 50}},
        {{33.3f, 0}, 4, {3, 0}, {0, 0}},
        {{3, 4}, 5, {200, 100}, {6, 8}},
        {{10, 20}, 7, {200, 100}, {0, 0}},
        {{10, 20}, -1, {200, 100}, {0, 0}},
    };
    for (const Case& c : cases) {
        Vec2 got = getAbsolutePosition(c.point, c.type, c.container, "position");
        EXPECT_EQ(got, c.expected) << "type " << c.type << " (" << c.point.x << ", " << c.point.y << ")";
    }
}

// Type 2 subtracts the size from the container, 300 - 20 = 280. Type 1 takes both sides as
// percentages, type 3 only the width and type 4 only the height, leaving the other side as given.
TEST_F(UnitsTest, SizesByType) {
    struct Case {
        Size size;
        int type;
        Size container;
        Size expected;
    } cases[] = {
        {{20, 10}, 0, {300, 200}, {20, 10}},   {{50, 50}, 1, {201, 101}, {100, 50}},
        {{20, 10}, 2, {300, 200}, {280, 190}}, {{50, 10}, 3, {201, 101}, {100, 10}},
        {{20, 50}, 4, {201, 101}, {20, 50}},   {{20, 10}, 5, {300, 200}, {40, 20}},
    };
    for (const Case& c : cases) {
        Size got = getAbsoluteSize(c.size, c.type, c.container);
        EXPECT_EQ(got.width, c.expected.width) << "type " << c.type;
        EXPECT_EQ(got.height, c.expected.height) << "type " << c.type;
    }
}

TEST_F(UnitsTest, AnUnknownSizeTypeIsLoggedAndKeepsTheSize) {
    LogCapture capture;
    Size got = getAbsoluteSize(Size(20, 10), 6, Size(300, 200));
    EXPECT_EQ(capture.logLines(), std::vector<std::string>{"Unknown KB type."});
    EXPECT_EQ(got.width, 20.0f);
    EXPECT_EQ(got.height, 10.0f);
}

// A float beyond the int range has no defined conversion in C++, so the result must clamp to the
// nearest limit and NaN must become 0. Each axis is handled alone: y is still 1 percent of 100
// beside a NaN x.
TEST_F(UnitsTest, PercentagesOutsideTheIntRangeSaturate) {
    // The products come from documents: no undefined conversion whatever they hold.
    Vec2 huge = getAbsolutePosition(Vec2(1e30f, -1e30f), 4, Size(100, 100), "position");
    EXPECT_EQ(huge.x, static_cast<float>(INT_MAX));
    EXPECT_EQ(huge.y, static_cast<float>(INT_MIN));
    Vec2 nan = getAbsolutePosition(Vec2(NAN, 1), 4, Size(100, 100), "position");
    EXPECT_EQ(nan.x, 0.0f);
    EXPECT_EQ(nan.y, 1.0f);
}

TEST_F(UnitsTest, RelativeScaleMultipliesOnlyTypeOne) {
    struct Case {
        int type;
        float x, y;
    } cases[] = {{0, 1.5f, 1.0f}, {1, 3.0f, 2.0f}, {2, 1.5f, 1.0f}, {-1, 1.5f, 1.0f}};
    // With the scale at 2, type 1 turns 1.5 and 1.0 into 3.0 and 2.0, and the other types pass
    // them through. getAbsoluteScale must agree with what the node received.
    for (const Case& c : cases) {
        Node* node = Node::create();
        builder::setRelativeScale(node, 1.5f, 1.0f, c.type, "scale");
        EXPECT_FLOAT_EQ(node->getScaleX(), c.x) << "type " << c.type;
        EXPECT_FLOAT_EQ(node->getScaleY(), c.y) << "type " << c.type;
        EXPECT_FLOAT_EQ(builder::getAbsoluteScale(1.5f, c.type), c.x) << "type " << c.type;
    }
    // A null node must be accepted without a crash; there is nothing to read back.
    builder::setRelativeScale(nullptr, 1, 1, 1, "scale");
}

} // namespace
} // namespace kite::test
