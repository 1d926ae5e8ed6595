#include "math/GeometryStrings.h"

#include <gtest/gtest.h>

namespace kite {
namespace {

struct PointCase {
    const char* text;
    float x, y;
};

TEST(GeometryStringsTest, PointFromString) {
    const PointCase cases[] = {
        {"{3.5,-2}", 3.5f, -2.0f},
        {"{3.5}", 0, 0},
        {"{3.5,}", 0, 0},
        {"{,3.5}", 0, 0},
        {"{1,2,3}", 0, 0},
        {"{{1,2}}", 0, 0},
        {"", 0, 0},
        {"x{1,2}y", 1, 2},
        {"a{1, 2}b", 1, 2}, // leading white space skipped by atof
        {"{1,2", 0, 0},     // no closing brace
        {"1,2}", 0, 0},     // no opening brace
        {"}{1,2}", 0, 0},   // first '}' before first '{'
        {"{}", 0, 0},
        {"{a,b}", 0, 0},                    // non-numeric pieces convert to 0
        {"{4px,5}", 4, 5},                  // conversion stops at the first bad character
        {"{1.123456789,0}", 1.1234567f, 0}, // at most 7 decimals
        {"{1,2}{3,4}", 1, 2},
        {"{ 7 , 8 }", 7, 8},
    };
    for (const auto& c : cases) {
        const Vec2 p = PointFromString(c.text);
        EXPECT_EQ(p.x, c.x) << '"' << c.text << '"';
        EXPECT_EQ(p.y, c.y) << '"' << c.text << '"';
    }
}

TEST(GeometryStringsTest, SizeFromString) {
    const PointCase cases[] = {
        {"{10,20}", 10, 20}, {"{10.5,-3}", 10.5f, -3}, {"{10}", 0, 0}, {"", 0, 0}, {"{{10,20}}", 0, 0},
    };
    for (const auto& c : cases) {
        const Size s = SizeFromString(c.text);
        EXPECT_EQ(s.width, c.x) << '"' << c.text << '"';
        EXPECT_EQ(s.height, c.y) << '"' << c.text << '"';
    }
}

struct RectCase {
    const char* text;
    float x, y, w, h;
};

TEST(GeometryStringsTest, RectFromString) {
    const RectCase cases[] = {
        {"{{1,2},{3,4}}", 1, 2, 3, 4},
        {"{{1,2},{3,4}", 0, 0, 0, 0}, // only two closing braces
        {"{{0,0},{10,20}}", 0, 0, 10, 20},
        {"{{0, 0}, {10, 20}}", 0, 0, 10, 20},
        {"{0,0},{10,20}", 0, 0, 0, 0},
        {"", 0, 0, 0, 0},
        {"{{1.5,-2},{3,4}} trailing", 1.5f, -2, 3, 4},
        {"{{1,2}{3,4}}", 0, 0, 0, 0}, // no comma after the point
        {"{{1,2},{3}}", 0, 0, 0, 0},  // bad size pair
        {"{{1},{3,4}}", 0, 0, 0, 0},  // bad point pair
        {"{{1,2},{3,4}}}", 1, 2, 3, 4},
        {"}}}{{1,2},{3,4}}", 0, 0, 0, 0}, // the third '}' comes before the '{'
    };
    for (const auto& c : cases) {
        const Rect r = RectFromString(c.text);
        EXPECT_EQ(r.origin.x, c.x) << '"' << c.text << '"';
        EXPECT_EQ(r.origin.y, c.y) << '"' << c.text << '"';
        EXPECT_EQ(r.size.width, c.w) << '"' << c.text << '"';
        EXPECT_EQ(r.size.height, c.h) << '"' << c.text << '"';
    }
}

TEST(GeometryStringsTest, SplitWithForm) {
    std::vector<std::string> pieces;
    EXPECT_TRUE(splitWithForm("a{1, 2}b", pieces));
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], "1");
    EXPECT_EQ(pieces[1], " 2"); // spaces are not trimmed

    // A bad split empties the list.
    pieces = {"keep"};
    EXPECT_FALSE(splitWithForm("{1,2,3}", pieces));
    EXPECT_TRUE(pieces.empty());
    pieces = {"keep"};
    EXPECT_FALSE(splitWithForm("{1,}", pieces));
    EXPECT_TRUE(pieces.empty());

    // An earlier failure leaves the list as it was.
    pieces = {"keep"};
    EXPECT_FALSE(splitWithForm("", pieces));
    EXPECT_FALSE(splitWithForm("{1,2", pieces));
    EXPECT_FALSE(splitWithForm("{}", pieces));
    EXPECT_FALSE(splitWithForm("{{1,2}}", pieces));
    EXPECT_EQ(pieces, std::vector<std::string>{"keep"});
}

} // namespace
} // namespace kite
