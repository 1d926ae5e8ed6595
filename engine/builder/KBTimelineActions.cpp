/*
 * Carries out what a timeline's keyframes ask for: turning an angle, changing a sprite's frame,
 * playing a sound, or jumping straight to an end state. The create functions pair an autoreleased
 * object with its init, and the clones go through create again, so a copy takes the settings but
 * not the progress of a run. The three rotations share one body and differ only in the getter and
 * setter they hand to it. They need startWithTarget before update, since that is where the start
 * angle is read.
 */
#include "builder/KBTimelineActions.h"

#include "2d/sprites/Sprite.h"
#include "2d/sprites/SpriteFrame.h"
#include "actions/RetainedSlot.h"
#include "audio/SimpleAudioEngine.h"
#include "base/CreateAutoreleased.h"
#include "core/Node.h"

namespace kite::builder {

void KBRotateAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start of the run rather than at creation, so the turn continues from wherever
    // earlier actions left the node.
    _startAngle = (target->*_getter)();
    _difference = _destinationAngle - _startAngle;
}

// Works from the stored start, not from the current angle, so repeated updates do not add up. From
// 30 to 90 the difference is 60, and t = 0.5 gives 60.
void KBRotateAction::update(float t) {
    if (_target) (_target->*_setter)(_startAngle + _difference * t);
}

bool KBRotateAction::initWithDuration(float duration, float angle) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _destinationAngle = angle;
    return true;
}

KBRotateTo::KBRotateTo() : KBRotateAction(&Node::getRotation, &Node::setRotation) {}
KBRotateXTo::KBRotateXTo() : KBRotateAction(&Node::getRotationSkewX, &Node::setRotationSkewX) {}
KBRotateYTo::KBRotateYTo() : KBRotateAction(&Node::getRotationSkewY, &Node::setRotationSkewY) {}

KBRotateTo* KBRotateTo::create(float duration, float angle) {
    return createAutoreleased<KBRotateTo>(
        [&](KBRotateTo* a) { return a->initWithDuration(duration, angle); });
}
KBRotateXTo* KBRotateXTo::create(float duration, float angle) {
    return createAutoreleased<KBRotateXTo>(
        [&](KBRotateXTo* a) { return a->initWithDuration(duration, angle); });
}
KBRotateYTo* KBRotateYTo::create(float duration, float angle) {
    return createAutoreleased<KBRotateYTo>(
        [&](KBRotateYTo* a) { return a->initWithDuration(duration, angle); });
}

KBRotateTo* KBRotateTo::clone() const {
    return create(_duration, _destinationAngle);
}
KBRotateXTo* KBRotateXTo::clone() const {
    return create(_duration, _destinationAngle);
}
KBRotateYTo* KBRotateYTo::clone() const {
    return create(_duration, _destinationAngle);
}

KBSetSpriteFrame* KBSetSpriteFrame::create(SpriteFrame* spriteFrame) {
    return createAutoreleased<KBSetSpriteFrame>(
        [&](KBSetSpriteFrame* a) { return a->initWithSpriteFrame(spriteFrame); });
}

KBSetSpriteFrame::~KBSetSpriteFrame() {
    if (_spriteFrame) _spriteFrame->release();
}

// A null frame is accepted and still counts as success; update then does nothing.
bool KBSetSpriteFrame::initWithSpriteFrame(SpriteFrame* spriteFrame) {
    assignRetained(_spriteFrame, spriteFrame);
    return true;
}

void KBSetSpriteFrame::update(float) {
    // The cast also gives null for a null target, so one test covers both cases.
    auto* sprite = dynamic_cast<Sprite*>(_target);
    if (sprite && _spriteFrame) sprite->setSpriteFrame(_spriteFrame);
}

KBSetSpriteFrame* KBSetSpriteFrame::clone() const {
    return create(_spriteFrame);
}

KBSoundEffect* KBSoundEffect::create(const std::string& soundFile) {
    return createAutoreleased<KBSoundEffect>(
        [&](KBSoundEffect* a) { return a->initWithSoundFile(soundFile); });
}

bool KBSoundEffect::initWithSoundFile(const std::string& soundFile) {
    _soundFile = soundFile;
    return true;
}

void KBSoundEffect::update(float) {
    sound::SimpleAudioEngine::getInstance()->playEffect(_soundFile.c_str(), false, 1.0f, 0.0f, 1.0f);
}

KBSoundEffect* KBSoundEffect::clone() const {
    return create(_soundFile);
}

KBEaseInstant* KBEaseInstant::create(ActionInterval* action) {
    return createAutoreleased<KBEaseInstant>([&](KBEaseInstant* a) { return a->initWithAction(action); });
}

// Time 0 already counts as the end: 0.0 and 0.3 both pass 1 to the inner action, and -0.1 passes
// 0.
void KBEaseInstant::update(float t) {
    _inner->update(t < 0.0f ? 0.0f : 1.0f);
}

KBEaseInstant* KBEaseInstant::clone() const {
    return create(_inner ? _inner->clone() : nullptr);
}

// Wraps the reverse of the inner action, so the reversed ease jumps at once too, to the end of
// that reverse.
KBEaseInstant* KBEaseInstant::reverse() const {
    return create(_inner ? _inner->reverse() : nullptr);
}

} // namespace kite::builder
