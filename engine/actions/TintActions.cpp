/*
 * Moves a node's colour over time, either to a fixed colour or by signed amounts per channel. Both
 * kinds read the node's colour at start and work out each update from that stored value, not from
 * the last frame, so rounding does not add up and a repeated t gives the same colour.
 */
#include "actions/TintActions.h"

#include "actions/ByteLevel.h"
#include "base/CreateAutoreleased.h"
#include "core/Node.h"

namespace kite {

namespace {

// The signed delta lets a channel fall as well as rise: from 200 by -100, t = 0.5 gives 150 before
// byteLevel turns it into a byte.
uint8_t channel(int from, int delta, float t) {
    return byteLevel(static_cast<float>(from) + static_cast<float>(delta) * t);
}

} // namespace

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return createAutoreleased<TintTo>(
        [&](TintTo* a) { return a->initWithDuration(duration, red, green, blue); });
}

bool TintTo::initWithDuration(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    ActionInterval::initWithDuration(duration);
    _to = Color3B(red, green, blue);
    return true;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _from = target->getColor();
}

void TintTo::update(float t) {
    if (!_target) return;
    _target->setColor(Color3B(channel(_from.r, _to.r - _from.r, t), channel(_from.g, _to.g - _from.g, t),
                              channel(_from.b, _to.b - _from.b, t)));
}

TintTo* TintTo::clone() const {
    return create(_duration, _to.r, _to.g, _to.b);
}

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    return createAutoreleased<TintBy>(
        [&](TintBy* a) { return a->initWithDuration(duration, deltaRed, deltaGreen, deltaBlue); });
}

bool TintBy::initWithDuration(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    ActionInterval::initWithDuration(duration);
    _deltaR = deltaRed;
    _deltaG = deltaGreen;
    _deltaB = deltaBlue;
    return true;
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    const Color3B& color = target->getColor();
    _fromR = color.r;
    _fromG = color.g;
    _fromB = color.b;
}

void TintBy::update(float t) {
    if (!_target) return;
    _target->setColor(
        Color3B(channel(_fromR, _deltaR, t), channel(_fromG, _deltaG, t), channel(_fromB, _deltaB, t)));
}

TintBy* TintBy::reverse() const {
    // The negated amounts apply to the colour found when the reverse starts, so a channel that was
    // cut at the limit does not return to its first value: 200 plus 100 ends at 255, and minus 100
    // then gives 155.
    return create(_duration, static_cast<int16_t>(-_deltaR), static_cast<int16_t>(-_deltaG),
                  static_cast<int16_t>(-_deltaB));
}

TintBy* TintBy::clone() const {
    return create(_duration, _deltaR, _deltaG, _deltaB);
}

} // namespace kite
