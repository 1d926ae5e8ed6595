/*
 * Checks the three colour types, the conversions between them and their named constants. Float
 * channels become bytes by scaling with 255 and cutting off the fraction, and bytes become floats
 * by dividing by 255. Conversions from a colour without alpha yield an opaque one unless an alpha
 * is passed. The last test covers the shared empty string from the same header.
 */
#include "math/Color.h"

#include <gtest/gtest.h>

namespace kite {
namespace {

void expect4B(const Color4B& c, int r, int g, int b, int a) {
    EXPECT_EQ(c.r, r);
    EXPECT_EQ(c.g, g);
    EXPECT_EQ(c.b, b);
    EXPECT_EQ(c.a, a);
}

TEST(ColorTest, DefaultsAndFieldConstructors) {
    const Color3B c3;
    EXPECT_EQ(c3.r, 0);
    EXPECT_EQ(c3.g, 0);
    EXPECT_EQ(c3.b, 0);
    expect4B(Color4B(), 0, 0, 0, 0);
    const Color4F c4f;
    EXPECT_EQ(c4f.r, 0.0f);
    EXPECT_EQ(c4f.a, 0.0f);
    expect4B(Color4B(1, 2, 3, 4), 1, 2, 3, 4);
    const Color4F f(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(f.g, 0.2f);
    EXPECT_EQ(f.a, 0.4f);
}

TEST(ColorTest, ByteConversions) {
    const Color3B fromFour(Color4B(10, 20, 30, 40));
    EXPECT_TRUE(fromFour == Color3B(10, 20, 30));
    // With no alpha given the result is opaque; the next line passes its own.
    expect4B(Color4B(Color3B(10, 20, 30)), 10, 20, 30, 255);
    expect4B(Color4B(Color3B(10, 20, 30), 7), 10, 20, 30, 7);
}

// A float channel and the byte it must become.
struct FloatToByteCase {
    float channel;
    int byte;
};

TEST(ColorTest, Color4BFromColor4FTruncates) {
    // 0.5 * 255 = 127.5 gives 127, where rounding would give 128.
    expect4B(Color4B(Color4F(1.0f, 0.5f, 0.0f, 1.0f)), 255, 127, 0, 255);
    // Values in 0..1 are cut, as in 0.65 * 255 = 165.75 to 165. Outside that range nothing is
    // clamped: 510 - 256 = 254 and -127 + 256 = 129.
    const FloatToByteCase cases[] = {
        {1.0f, 255},  {0.999f, 254},      {0.5f, 127}, {0.0f, 0},
        {0.65f, 165}, {1.0f / 255.0f, 1}, {2.0f, 254}, // 510: low 8 bits
        {-0.5f, 129},                                  // -127: low 8 bits
    };
    for (const auto& c : cases) {
        // The same value goes through red, alpha and the three-byte type, so that alpha and
        // Color3B are held to the same rule as the colour channels.
        EXPECT_EQ(Color4B(Color4F(c.channel, 0, 0, 0)).r, c.byte) << c.channel;
        EXPECT_EQ(Color4B(Color4F(0, 0, 0, c.channel)).a, c.byte) << c.channel;
        EXPECT_EQ(Color3B(Color4F(0, c.channel, 0, 0)).g, c.byte) << c.channel;
    }
}

TEST(ColorTest, Color4FFromBytes) {
    const Color4F f(Color4B(255, 0, 51, 255));
    EXPECT_EQ(f.r, 1.0f);
    EXPECT_EQ(f.g, 0.0f);
    // 51 / 255 is 0.2, which has no exact float form, hence the tolerant comparison.
    EXPECT_FLOAT_EQ(f.b, 0.2f);
    EXPECT_EQ(f.a, 1.0f);
    const Color4F g(Color3B(255, 255, 0));
    EXPECT_TRUE(g == Color4F::YELLOW);
}

// A Color3B compares with a Color4B as if its own alpha were 255, so a difference in alpha alone
// makes them unequal.
TEST(ColorTest, Color3BComparedWithColor4B) {
    const Color3B c(1, 2, 3);
    EXPECT_FALSE(c != Color4B(1, 2, 3, 255));
    EXPECT_TRUE(c == Color4B(1, 2, 3, 255));
    EXPECT_TRUE(c != Color4B(1, 2, 3, 254));
    EXPECT_TRUE(c != Color4B(9, 2, 3, 255));
    EXPECT_TRUE(c != Color4B(1, 9, 3, 255));
    EXPECT_TRUE(c != Color4B(1, 2, 9, 255));
    EXPECT_TRUE(Color4B(1, 2, 3, 4) != Color4B(1, 2, 3, 5));
    EXPECT_TRUE(Color4F(0, 0, 0, 1) != Color4F(0, 0, 0, 0.5f));
}

// One constant in its three forms. Bytes and floats are listed separately because one does not
// always convert to the other: GRAY has byte 166, while its float 0.65 would convert to 165.
struct ConstantCase {
    const char* name;
    Color3B bytes;
    Color4B bytes4;
    Color4F floats;
    int r, g, b;
    float fr, fg, fb;
};

TEST(ColorTest, NamedConstants) {
    const ConstantCase cases[] = {
        {"WHITE", Color3B::WHITE, Color4B::WHITE, Color4F::WHITE, 255, 255, 255, 1, 1, 1},
        {"YELLOW", Color3B::YELLOW, Color4B::YELLOW, Color4F::YELLOW, 255, 255, 0, 1, 1, 0},
        {"GREEN", Color3B::GREEN, Color4B::GREEN, Color4F::GREEN, 0, 255, 0, 0, 1, 0},
        {"BLUE", Color3B::BLUE, Color4B::BLUE, Color4F::BLUE, 0, 0, 255, 0, 0, 1},
        {"RED", Color3B::RED, Color4B::RED, Color4F::RED, 255, 0, 0, 1, 0, 0},
        {"MAGENTA", Color3B::MAGENTA, Color4B::MAGENTA, Color4F::MAGENTA, 255, 0, 255, 1, 0, 1},
        {"BLACK", Color3B::BLACK, Color4B::BLACK, Color4F::BLACK, 0, 0, 0, 0, 0, 0},
        {"ORANGE", Color3B::ORANGE, Color4B::ORANGE, Color4F::ORANGE, 255, 127, 0, 1, 0.5f, 0},
        {"GRAY", Color3B::GRAY, Color4B::GRAY, Color4F::GRAY, 166, 166, 166, 0.65f, 0.65f, 0.65f},
    };
    for (const auto& c : cases) {
        // Adds the constant's name to a failure message, since the checks below are shared by the
        // whole table.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.bytes.r, c.r);
        EXPECT_EQ(c.bytes.g, c.g);
        EXPECT_EQ(c.bytes.b, c.b);
        expect4B(c.bytes4, c.r, c.g, c.b, 255);
        EXPECT_EQ(c.floats.r, c.fr);
        EXPECT_EQ(c.floats.g, c.fg);
        EXPECT_EQ(c.floats.b, c.fb);
        EXPECT_EQ(c.floats.a, 1.0f);
    }
}

TEST(ColorTest, SharedEmptyString) {
    EXPECT_TRUE(STD_STRING_EMPTY.empty());
    const std::string& a = STD_STRING_EMPTY;
    const std::string& b = STD_STRING_EMPTY;
    // Compares addresses, not texts: both references must name one object.
    EXPECT_EQ(&a, &b);
}

} // namespace
} // namespace kite
