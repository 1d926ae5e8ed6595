/*
 * Turns a normalised time into an eased progress with stateless functions, and lets curveByType
 * pick one by number. Most in-out curves double the time, run the in shape below 1 and shift the
 * rest so that a mirrored out shape ends at 1. The back and elastic curves leave the range 0 to 1
 * on their way, so callers must accept progress outside it.
 */
#include "actions/TweenFunction.h"
#include "math/MathBase.h"

#include <cmath>

namespace kite::easing {

namespace {

constexpr float kHalfPi = kPi / 2;
constexpr float kTwoPi = kPi * 2;

// Overshoot factors of the back curves. Each PlusOne value is its partner plus 1, which brings the
// curve to its end: backIn(1) is 2.70158 - 1.70158 = 1. Change both of a pair together.
constexpr float kBack = 1.70158f;
constexpr float kBackPlusOne = 2.70158f;
constexpr float kBackInOut = 2.5949094f;
constexpr float kBackInOutPlusOne = 3.5949094f;

float pow2(float exponent) {
    return std::pow(2.0f, exponent);
}

float periodOr(float period, float fallback) {
    // A period of 0 would be a divisor of zero in the elastic sines.
    return period == 0.0f ? fallback : period;
}

// The circle curves: 1 - t² in single precision, the root and what follows it in double.
double circleRoot(float t) {
    // Beyond -1 to 1 this is negative and the root is not a number.
    const float inside = 1 - t * t;
    return std::sqrt(static_cast<double>(inside));
}

} // namespace

float sineIn(float t) {
    return -1 * std::cos(t * kHalfPi) + 1;
}

float sineOut(float t) {
    return std::sin(t * kHalfPi);
}

float sineInOut(float t) {
    return -0.5f * (std::cos(kPi * t) - 1);
}

float quadraticIn(float t) {
    return t * t;
}

float quadraticOut(float t) {
    return -t * (t - 2);
}

float quadraticInOut(float t) {
    float u = t * 2;
    if (u < 1) return 0.5f * u * u;
    --u;
    return -0.5f * (u * (u - 2) - 1);
}

float cubicIn(float t) {
    return t * t * t;
}

float cubicOut(float t) {
    t -= 1;
    return t * t * t + 1;
}

float cubicInOut(float t) {
    float u = t * 2;
    if (u < 1) return 0.5f * u * u * u;
    // Shifts the second half to -1 to 0, where the cube climbs to 0: t = 0.75 gives u = -0.5 and
    // 0.5 * (-0.125 + 2) = 0.9375. The quartic, quintic, circle and back curves shift the same
    // way.
    u -= 2;
    return 0.5f * (u * u * u + 2);
}

float quarticIn(float t) {
    return t * t * t * t;
}

float quarticOut(float t) {
    t -= 1;
    // An even power stays positive for the negative t here, so its sign is turned, unlike in
    // cubicOut: 0.5 gives -(0.0625 - 1) = 0.9375.
    return -(t * t * t * t - 1);
}

float quarticInOut(float t) {
    float u = t * 2;
    if (u < 1) return 0.5f * u * u * u * u;
    u -= 2;
    return -0.5f * (u * u * u * u - 2);
}

float quinticIn(float t) {
    return t * t * t * t * t;
}

float quinticOut(float t) {
    t -= 1;
    return t * t * t * t * t + 1;
}

float quinticInOut(float t) {
    float u = t * 2;
    if (u < 1) return 0.5f * u * u * u * u * u;
    u -= 2;
    return 0.5f * (u * u * u * u * u + 2);
}

float exponentialIn(float t) {
    // The power starts at 2^-10, about 0.00098, so taking off 0.001 lets the curve leave from
    // almost 0.
    return t == 0 ? 0 : pow2(10 * (t - 1)) - 1 * 0.001f;
}

float exponentialOut(float t) {
    // The power never quite vanishes and would leave about 0.999 at the end, hence the exact
    // answer for t = 1.
    return t == 1 ? 1 : -pow2(-10 * t) + 1;
}

float exponentialInOut(float t) {
    const float u = t * 2;
    if (u < 1) return 0.5f * pow2(10 * (u - 1));
    return 0.5f * (-pow2(-10 * (u - 1)) + 2);
}

float circleIn(float t) {
    return static_cast<float>(-1 * (circleRoot(t) - 1));
}

float circleOut(float t) {
    t = t - 1;
    return std::sqrt(1 - t * t);
}

float circleInOut(float t) {
    float u = t * 2;
    if (u < 1) return static_cast<float>(-0.5 * (circleRoot(u) - 1));
    u -= 2;
    return static_cast<float>(0.5 * (circleRoot(u) + 1));
}

float elasticIn(float t, float period) {
    // The damping still leaves about a thousandth of the swing at its far end, so both ends are
    // answered exactly.
    if (t == 0 || t == 1) return t;
    const float p = periodOr(period, kDefaultPeriod);
    // A quarter period of shift puts the sine at -1 where the swing is largest. Here that is t =
    // 1, and -1 * -1 lands on 1.
    const float s = p / 4;
    t = t - 1;
    return -pow2(10 * t) * std::sin((t - s) * kTwoPi / p);
}

float elasticOut(float t, float period) {
    if (t == 0 || t == 1) return t;
    const float p = periodOr(period, kDefaultPeriod);
    const float s = p / 4;
    return pow2(-10 * t) * std::sin((t - s) * kTwoPi / p) + 1;
}

float elasticInOut(float t, float period) {
    if (t == 0 || t == 1) return t;
    const float p = periodOr(period, 0.3f * 1.5f);
    const float s = p / 4;
    // Time now runs from -1 to 1 with the largest swing in the middle, where both formulas give
    // 0.5.
    t = t * 2 - 1;
    if (t < 0) return -0.5f * pow2(10 * t) * std::sin((t - s) * kTwoPi / p);
    return pow2(-10 * t) * std::sin((t - s) * kTwoPi / p) * 0.5f + 1;
}

float backIn(float t) {
    return t * t * (kBackPlusOne * t - kBack);
}

float backOut(float t) {
    t -= 1;
    return t * t * (kBackPlusOne * t + kBack) + 1;
}

float backInOut(float t) {
    float u = t * 2;
    if (u < 1) return (u * u * (kBackInOutPlusOne * u - kBackInOut)) / 2;
    u -= 2;
    return (u * u * (kBackInOutPlusOne * u + kBackInOut)) / 2 + 1;
}

// Four pieces of one parabola. 7.5625 is 2.75 squared, so the first piece reaches 1 at 1 / 2.75.
// The second dips to 0.75 at 1.5 / 2.75 and regains 0.25 over 0.5 / 2.75 on either side, so the
// pieces meet at 1.
float bounceCurve(float t) {
    const double d = t;
    if (d < 1 / 2.75) return 7.5625f * t * t;
    if (d < 2 / 2.75) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (d < 2.5 / 2.75) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float bounceIn(float t) {
    // Time and progress both run backwards: 0.5 gives 1 - 0.765625 = 0.234375.
    return 1 - bounceCurve(1 - t);
}

float bounceOut(float t) {
    return bounceCurve(t);
}

float bounceInOut(float t) {
    if (t < 0.5f) return (1 - bounceCurve(1 - t * 2)) * 0.5f;
    return bounceCurve(t * 2 - 1) * 0.5f + 0.5f;
}

float rateIn(float t, float rate) {
    return std::pow(t, rate);
}

float rateOut(float t, float rate) {
    // The reciprocal exponent undoes rateIn: with rate 2, 0.5 becomes 0.25 there and 0.25 becomes
    // 0.5 here.
    return std::pow(t, 1 / rate);
}

float rateInOut(float t, float rate) {
    const float u = t * 2;
    if (u < 1) return 0.5f * std::pow(u, rate);
    return 1.0f - 0.5f * std::pow(2 - u, rate);
}

float cubicBezierAt(float a, float b, float c, float d, float t) {
    return std::pow(1 - t, 3.0f) * a + 3 * t * (1 - t) * (1 - t) * b + 3 * t * t * (1 - t) * c +
           std::pow(t, 3.0f) * d;
}

float customCurve(float time, const float* params) {
    if (!params) return time;
    // The time serves directly as the curve parameter. The even entries are not read, but the
    // array must hold at least eight floats.
    return cubicBezierAt(params[1], params[3], params[5], params[7], time);
}

float curveByType(float time, int type, const float* params) {
    using Plain = float (*)(float);
    // Indexed by type - 1. The three nulls are types 22 to 24, which need a period and are
    // answered in the switch, so the default case never calls a null.
    static constexpr Plain kPlain[] = {
        sineIn,    sineOut,    sineInOut,    quadraticIn,   quadraticOut,   quadraticInOut,
        cubicIn,   cubicOut,   cubicInOut,   quarticIn,     quarticOut,     quarticInOut,
        quinticIn, quinticOut, quinticInOut, exponentialIn, exponentialOut, exponentialInOut,
        circleIn,  circleOut,  circleInOut,  nullptr,       nullptr,        nullptr,
        backIn,    backOut,    backInOut,    bounceIn,      bounceOut,      bounceInOut,
    };
    if (type == -1) return customCurve(time, params);
    if (type == 0) return time;
    if (type < 1 || type > 30) return sineInOut(time);
    const float period = params ? params[0] : kDefaultPeriod;
    switch (type) {
    case 22:
        return elasticIn(time, period);
    case 23:
        return elasticOut(time, period);
    case 24:
        return elasticInOut(time, period);
    default:
        return kPlain[type - 1](time);
    }
}

} // namespace kite::easing
