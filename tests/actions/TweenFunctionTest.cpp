/*
 * Compares the easing curves with known values, then checks that the numbered lookup curveByType
 * reaches the right curve. The table of CurveCase rows feeds one parameterised test, which allows
 * a few float steps of rounding. The two later tests compare exactly: one because both sides run
 * the same function, the other because it pins the rounding itself. The curves are plain functions
 * of the time, so the cases share no state and may run in any order.
 */
#include "actions/TweenFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace kite::easing {
namespace {

// Within `steps` float steps of the expected value.
::testing::AssertionResult withinSteps(float actual, double expected, int steps) {
    // The expected value is rounded to float once, here, so that a table entry can be written in
    // full double precision.
    const float e = static_cast<float>(expected);
    // The gap to the next float grows with the value: 2^-24 at 0.5, 2^-23 at 1. At 0 it is the
    // smallest subnormal, so an expected 0 leaves practically no room. A NaN result fails, since
    // the comparison below is false for it.
    const float step = std::nextafter(std::fabs(e), INFINITY) - std::fabs(e);
    if (std::fabs(actual - e) <= step * static_cast<float>(steps)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << actual << " is more than " << steps << " float steps from " << expected;
}

// The elastic curves take the sine of a single-precision angle near 4π: its rounding moves the
// value by a few steps from the exact one.
constexpr int kElasticSteps = 8;

// One row of the table. The curve is a std::function so that a row can hold either a plain curve
// or a lambda that fixes the second argument. The name becomes part of the test's name, so it must
// be unique and made of letters and digits only.
struct CurveCase {
    const char* name;
    std::function<float(float)> curve;
    float t;
    double expected;
    // One step covers the last rounding of a curve; the elastic rows that go through the sine ask
    // for more.
    int steps = 1;
};

class Curves : public ::testing::TestWithParam<CurveCase> {};

TEST_P(Curves, GiveTheTabledValue) {
    const CurveCase& c = GetParam();
    EXPECT_TRUE(withinSteps(c.curve(c.t), c.expected, c.steps));
}

// Only positions 1, 3, 5 and 7 count: 0, 0, 1, 1. As Bézier ordinates they give 3t² − 2t³, so t =
// 0.25 yields 0.1875 − 0.03125 = 0.15625.
const float kCustomParams[] = {0, 0, 0, 0, 0, 1, 0, 1};
// A period of 0 handed over as a parameter must end in the same default as a period of 0 passed to
// the curve directly.
const float kZeroPeriod[] = {0};

// Some rows pin values that look like slips but are kept: exponentialIn ends at 0.999,
// exponentialInOut misses both ends by 1/2048, and quadraticIn does not clamp a time of 2. For
// elasticIn at 0.5 with period 0.3 the value is −2^-5 · sin(−23π/6) = −0.03125 · 0.5 = −0.015625.
// For rateInOut at 0.75 with rate 2 it is 1 − 0.5 · 0.5² = 0.875. Type numbers outside the table,
// 31 and −2, give sineInOut, while 0 is linear and −1 is the custom curve.
INSTANTIATE_TEST_SUITE_P(
    Table, Curves,
    ::testing::Values(
        CurveCase{"ExponentialInAtOneIsShort", exponentialIn, 1, 0.999},
        CurveCase{"ExponentialInAtZero", exponentialIn, 0, 0},
        CurveCase{"ExponentialInOutAtZero", exponentialInOut, 0, 1.0 / 2048},
        CurveCase{"ExponentialInOutAtOne", exponentialInOut, 1, 1 - 1.0 / 2048},
        CurveCase{"ExponentialOutAtOne", exponentialOut, 1, 1},
        CurveCase{"ExponentialOutAtHalf", exponentialOut, 0.5f, 0.96875},
        CurveCase{"SineInOutQuarter", sineInOut, 0.25f, 0.1464466094067262},
        CurveCase{"SineInHalf", sineIn, 0.5f, 1 - std::sqrt(0.5)},
        CurveCase{"QuadraticInUnclamped", quadraticIn, 2, 4},
        CurveCase{"QuadraticInOutHalf", quadraticInOut, 0.5f, 0.5},
        CurveCase{"CubicInOutHalf", cubicInOut, 0.5f, 0.5},
        CurveCase{"QuarticInOutHalf", quarticInOut, 0.5f, 0.5},
        CurveCase{"QuinticInOutHalf", quinticInOut, 0.5f, 0.5},
        CurveCase{"QuinticOutQuarter", quinticOut, 0.25f, 1 - std::pow(0.75, 5)},
        CurveCase{"CircleInHalf", circleIn, 0.5f, 1 - std::sqrt(0.75)},
        CurveCase{"CircleInOutQuarter", circleInOut, 0.25f, 0.0669872981077807},
        CurveCase{"BackInHalfUndershoots", backIn, 0.5f, 0.25 * (2.70158 * 0.5 - 1.70158)},
        CurveCase{"BackOutHalfOvershoots", backOut, 0.5f, 1.0876975},
        CurveCase{"BounceOutHalf", bounceOut, 0.5f, 0.765625}, CurveCase{"BounceOutAtOne", bounceOut, 1, 1},
        CurveCase{"BounceInAtZero", bounceIn, 0, 0},
        CurveCase{"BounceInOutHalfTakesTheSecondBranch", bounceInOut, 0.5f, 0.5},
        CurveCase{"ElasticInKeepsZero", [](float t) { return elasticIn(t, 0.3f); }, 0, 0},
        CurveCase{"ElasticOutKeepsOne", [](float t) { return elasticOut(t, 0.3f); }, 1, 1},
        CurveCase{"ElasticInOutKeepsOne", [](float t) { return elasticInOut(t, 0.3f); }, 1, 1},
        CurveCase{"ElasticInHalf", [](float t) { return elasticIn(t, 0.3f); }, 0.5f, -0.015625,
                  kElasticSteps},
        CurveCase{"ElasticInZeroPeriodUses03", [](float t) { return elasticIn(t, 0); }, 0.5f, -0.015625,
                  kElasticSteps},
        CurveCase{"ElasticOutZeroPeriodUses03", [](float t) { return elasticOut(t, 0); }, 0.25f,
                  0.9116116523516815, kElasticSteps},
        CurveCase{"ElasticInOutZeroPeriodUses045", [](float t) { return elasticInOut(t, 0); }, 0.25f,
                  0.011969444423734025, kElasticSteps},
        CurveCase{"RateIn", [](float t) { return rateIn(t, 2); }, 0.25f, 0.0625},
        CurveCase{"RateOut", [](float t) { return rateOut(t, 2); }, 0.25f, 0.5},
        CurveCase{"RateInOut", [](float t) { return rateInOut(t, 2); }, 0.75f, 0.875},
        CurveCase{"CustomReadsOddPositions", [](float t) { return customCurve(t, kCustomParams); }, 0.25f,
                  0.15625},
        CurveCase{"CustomWithoutParams", [](float t) { return customCurve(t, nullptr); }, 0.3f, 0.3f},
        CurveCase{"TypeZeroIsLinear", [](float t) { return curveByType(t, 0, nullptr); }, 0.3f, 0.3f},
        CurveCase{"TypeMinusOneWithoutParams", [](float t) { return curveByType(t, -1, nullptr); }, 0.3f,
                  0.3f},
        CurveCase{"TypeMinusOneCustom", [](float t) { return curveByType(t, -1, kCustomParams); }, 0.25f,
                  0.15625},
        CurveCase{"Type31IsSineInOut", [](float t) { return curveByType(t, 31, nullptr); }, 0.25f,
                  0.1464466094067262},
        CurveCase{"TypeMinus2IsSineInOut", [](float t) { return curveByType(t, -2, nullptr); }, 0.25f,
                  0.1464466094067262},
        CurveCase{"Type22DefaultPeriod", [](float t) { return curveByType(t, 22, nullptr); }, 0.5f, -0.015625,
                  kElasticSteps},
        CurveCase{"Type24ZeroPeriod", [](float t) { return curveByType(t, 24, kZeroPeriod); }, 0.25f,
                  0.011969444423734025, kElasticSteps},
        CurveCase{"Type16", [](float t) { return curveByType(t, 16, nullptr); }, 1, 0.999},
        CurveCase{"Type30", [](float t) { return curveByType(t, 30, nullptr); }, 0.5f, 0.5}),
    [](const auto& info) { return std::string(info.param.name); });

// Every numbered type picks the curve of its place in the table.
TEST(CurveByType, FollowsTheTypeTable) {
    using Curve = float (*)(float);
    // Indexed by type − 1. Types 22 to 24 are the elastic curves, whose extra period argument does
    // not fit the Curve pointer; their entries are null and the loop must branch off before it
    // calls them.
    const Curve plain[] = {sineIn,         sineOut,        sineInOut,        quadraticIn, quadraticOut,
                           quadraticInOut, cubicIn,        cubicOut,         cubicInOut,  quarticIn,
                           quarticOut,     quarticInOut,   quinticIn,        quinticOut,  quinticInOut,
                           exponentialIn,  exponentialOut, exponentialInOut, circleIn,    circleOut,
                           circleInOut,    nullptr,        nullptr,          nullptr,     backIn,
                           backOut,        backInOut,      bounceIn,         bounceOut,   bounceInOut};
    // Differs from the default periods 0.3 and 0.45, so a lookup that ignored the parameter would
    // not match. The other types get it too and must not be affected by it.
    const float period[] = {0.6f};
    for (int type = 1; type <= 30; ++type) {
        // Times on both sides of 0.5, so that each half of the in-out curves is reached.
        for (float t : {0.1f, 0.35f, 0.8f}) {
            float expected = 0;
            if (type == 22)
                expected = elasticIn(t, 0.6f);
            else if (type == 23)
                expected = elasticOut(t, 0.6f);
            else if (type == 24)
                expected = elasticInOut(t, 0.6f);
            else
                expected = plain[type - 1](t);
            // Exact equality holds because both sides evaluate the same function with the same
            // arguments.
            EXPECT_EQ(curveByType(t, type, period), expected) << "type " << type << " at " << t;
        }
    }
}

// The circle curves take 1 - t² in single precision, its root and the subtraction of 1 in double:
// at small t the single-precision difference is coarse, and the root keeps it (circleIn of 0.0001
// is -0, of 0.0005 one float step of 1). Each value computed with that rounding outside the engine.
TEST(CircleCurves, RoundAsTheirMixedPrecisionFormula) {
    // Expected floats for one time, written in hexadecimal so that no decimal conversion can shift
    // the last bit.
    struct Row {
        float t;
        float in, inOut;
    };
    // Floats just below 1 are 2^-24 apart. For t = 0.0005, t² = 2.5e-7 is about 4.2 of these steps
    // and rounds to 4, so 1 − t² is 1 − 2^-22 and its root gives 2^-23. For t = 0.0001, t² is less
    // than half a step and vanishes. In the first half circleInOut(t) is circleIn(2t) / 2, as the
    // rows for 0.0005 and 0.001 show.
    const Row rows[] = {
        {0.0001f, -0.0f, 0x1p-26f},
        {0.0005f, 0x1p-23f, 0x1.100004p-22f},
        {0.001f, 0x1.100004p-21f, 0x1.0c0012p-20f},
        {0.003f, 0x1.2e002cp-18f, 0x1.2e00b2p-17f},
        {0.01f, 0x1.a382bp-15f, 0x1.a37abep-14f},
        {0.1f, 0x1.4880c6p-8f, 0x1.4b0632p-7f},
        {0.3f, 0x1.795488p-5f, 0x1.99999ap-4f},
        {0.7f, 0x1.24b7bep-2f, 0x1.ccccccp-1f},
        {0.9f, 0x1.20d308p-1f, 0x1.fad3e8p-1f},
        {0.9995f, 0x1.efcf8ap-1f, 0x1.fffff8p-1f},
    };
    for (const Row& row : rows) {
        // Compares by value, so the −0 of the first row also equals +0.
        EXPECT_EQ(circleIn(row.t), row.in) << "circleIn(" << row.t << ")";
        EXPECT_EQ(circleInOut(row.t), row.inOut) << "circleInOut(" << row.t << ")";
    }
}

} // namespace
} // namespace kite::easing
