/*
 * Computes values along a linear, S-shaped or exponential curve and applies them to a retained
 * target through hooks that subclasses override. The caller supplies t and so sets the pace.
 */
#include "audio/PropertyModifier.h"

#include <cmath>

namespace kite::sound {

float SXFloatInterpolator::interpolate(float t) const {
    if (t >= 1.0f || std::isnan(t)) return _end;
    switch (_type) {
    case INTERPOLATION_LINEAR:
        return _start + (_end - _start) * t;
    case INTERPOLATION_S_CURVE: {
        // t = 0.25 gives 0.0625 * 2.5 = 0.15625 of the way, t = 0.5 exactly half.
        double factor = static_cast<double>(t) * t * (3.0 - 2.0 * t);
        return static_cast<float>(_start + factor * (_end - _start));
    }
    case INTERPOLATION_EXPONENTIAL:
        if (_end > _start) {
            // At t = 0 the formula below gives 2^-10 - 0.001, about -0.00002, which would land
            // just short of the start.
            if (t == 0.0f) return _start;
            return _start + (std::pow(2.0f, 10.0f * (t - 1.0f)) - 0.001f) * (_end - _start);
        }
        // Falls fast at first: from 1 to 0, t = 0.5 gives 1 - 0.96875 = 0.03125.
        return _start + (1.0f - std::pow(2.0f, -10.0f * t)) * (_end - _start);
    default:
        return 0.0f;
    }
}

SXPropertyModifier::SXPropertyModifier(Ref* target, int interpolationType, float startValue, float endValue)
    : _interpolator(interpolationType, startValue, endValue), _startValue(startValue), _endValue(endValue),
      _target(target) {
    if (_target) _target->retain();
}

SXPropertyModifier::~SXPropertyModifier() {
    if (_target) _target->release();
}

void SXPropertyModifier::modify(float t) {
    // NaN fails this test too, so it completes the move.
    if (t < 1.0f) {
        _setTargetProperty(_interpolator.interpolate(t));
        return;
    }
    _setTargetProperty(_endValue);
    if (_stopTargetWhenComplete) _stopTarget();
}

void SXPropertyModifier::setStartValue(float value) {
    _startValue = value;
    _interpolator.setStart(value);
}

void SXPropertyModifier::setEndValue(float value) {
    // Both copies must change: the curve is computed from one, and modify finishes on the other.
    _endValue = value;
    _interpolator.setEnd(value);
}

} // namespace kite::sound
