/*
 * Fades opacity linearly from the level found at start to a target level. A fade-in and a fade-out
 * made by each other's reverse are linked by a small shared record, not by pointers to each other.
 * The first fade writes its start opacity there, and the partner reads it when it starts itself,
 * so the original should start before its reverse.
 */
#include "actions/FadeActions.h"

#include "actions/ByteLevel.h"
#include "base/CreateAutoreleased.h"
#include "core/Node.h"

namespace kite {

namespace {

// The start opacity of the partner fade when it has started, else `fallback`.
uint8_t partnerStart(const std::shared_ptr<const FadeTo::StartRecord>& record, uint8_t fallback) {
    return record && record->started ? record->opacity : fallback;
}

template <class Fade>
Fade* createFade(float duration, uint8_t opacity) {
    return createAutoreleased<Fade>([&](Fade* a) { return a->initWithDuration(duration, opacity); });
}

} // namespace

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createFade<FadeTo>(duration, opacity);
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    ActionInterval::initWithDuration(duration);
    _toOpacity = opacity;
    return true;
}

std::shared_ptr<const FadeTo::StartRecord> FadeTo::sharedStart() const {
    if (!_start) {
        // A partner may ask after this fade has started, so the new record is filled from the
        // current state instead of waiting for the next start.
        _start = std::make_shared<StartRecord>();
        _start->started = _originalTarget != nullptr;
        _start->opacity = _fromOpacity;
    }
    return _start;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    _fromOpacity = target->getOpacity();
    // Overwrites the shared record in place; a new record would leave partners reading the old
    // one.
    if (_start) *_start = StartRecord{true, _fromOpacity};
}

void FadeTo::update(float t) {
    if (!_target) return;
    const float from = _fromOpacity;
    // From 200 to 100 at t = 0.25 this gives 200 - 25 = 175.
    _target->setOpacity(byteLevel(from + (static_cast<float>(_toOpacity) - from) * t));
}

FadeTo* FadeTo::clone() const {
    return create(_duration, _toOpacity);
}

FadeIn* FadeIn::create(float duration) {
    return createFade<FadeIn>(duration, 255);
}

void FadeIn::setReverseAction(const FadeTo* action) {
    _reverseStart = action ? action->sharedStart() : nullptr;
}

void FadeIn::startWithTarget(Node* target) {
    // Chosen anew at each start: if the partner fade-out began at 180, this fade ends at 180
    // instead of 255.
    _toOpacity = partnerStart(_reverseStart, 255);
    FadeTo::startWithTarget(target);
}

FadeTo* FadeIn::reverse() const {
    FadeOut* out = FadeOut::create(_duration);
    out->setReverseAction(this);
    return out;
}

FadeIn* FadeIn::clone() const {
    return create(_duration);
}

FadeOut* FadeOut::create(float duration) {
    return createFade<FadeOut>(duration, 0);
}

void FadeOut::setReverseAction(const FadeTo* action) {
    _reverseStart = action ? action->sharedStart() : nullptr;
}

void FadeOut::startWithTarget(Node* target) {
    _toOpacity = partnerStart(_reverseStart, 0);
    FadeTo::startWithTarget(target);
}

FadeTo* FadeOut::reverse() const {
    FadeIn* in = FadeIn::create(_duration);
    in->setReverseAction(this);
    return in;
}

FadeOut* FadeOut::clone() const {
    return create(_duration);
}

} // namespace kite
