#pragma once

namespace kite::easing {

// Easing curves: a normalised time (0 at the start, 1 at the end) to an eased progress. None
// clamps its time. In the in-out curves the second half starts at exactly t = 0.5.

// The curve picked by an editor's type number: −1 custom, 0 linear, 1…30 the curves below in
// the order sine, quadratic, cubic, quartic, quintic, exponential, circle, elastic, back, bounce
// (in, out, in-out each); any other number gives sineInOut. The elastic types read their
// period from params[0] (0.3 without params).
float curveByType(float time, int type, const float* params);
// The cubic of cubicBezierAt over params[1], [3], [5] and [7]; t itself without params.
float customCurve(float time, const float* params);
float cubicBezierAt(float a, float b, float c, float d, float t);

float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float quadraticIn(float t);
float quadraticOut(float t);
float quadraticInOut(float t);
float cubicIn(float t);
float cubicOut(float t);
float cubicInOut(float t);
float quarticIn(float t);
float quarticOut(float t);
float quarticInOut(float t);
float quinticIn(float t);
float quinticOut(float t);
float quinticInOut(float t);
// 0.999 at t = 1.
float exponentialIn(float t);
float exponentialOut(float t);
float exponentialInOut(float t);
float circleIn(float t);
float circleOut(float t);
float circleInOut(float t);
// A period of 0 counts as 0.3 in the in and out curves, as 0.45 in the in-out curve.
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float bounceCurve(float t);
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);
float rateIn(float t, float rate);
float rateOut(float t, float rate);
float rateInOut(float t, float rate);

// The period of elastic curves that are given none.
inline constexpr float kDefaultPeriod = 0.3f;

} // namespace kite::easing
