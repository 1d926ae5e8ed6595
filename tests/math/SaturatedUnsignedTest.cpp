/*
 * Checks the conversion from float to uint32_t: fractions are cut off, negatives and NaN give 0,
 * and values too large give the maximum.
 */
#include "math/MathBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kite {
namespace {

TEST(SaturatedUnsigned, ClampsToTheUnsignedRange) {
    const struct {
        float value;
        uint32_t expected;
    } cases[] = {
        {25.9f, 25u},
        {0.0f, 0u},
        {-0.5f, 0u},
        {-5.0f, 0u},
        {std::nanf(""), 0u},
        {-std::numeric_limits<float>::infinity(), 0u},
        {4294967040.0f, 4294967040u},
        {4294967296.0f, UINT32_MAX},
        {1e20f, UINT32_MAX},
        {std::numeric_limits<float>::infinity(), UINT32_MAX},
    };
    // 4294967040 is the largest float below 2^32, so it must still convert unclamped.
    for (const auto& c : cases) EXPECT_EQ(saturatedUnsigned(c.value), c.expected) << c.value;
}

} // namespace
} // namespace kite
