/*
 * Applies one-shot changes to a node: the whole effect happens in update, which ignores its time
 * argument. The create functions pass their settings through an init method, or use createPlain
 * when there are none. Except for the flips, update uses _target directly, so a target must be set
 * before it runs.
 */
#include "actions/InstantActions.h"

#include "actions/SpriteTarget.h"
#include "base/CreateAutoreleased.h"
#include "core/Node.h"

namespace kite {

namespace {

template <class A>
A* createPlain() {
    return createAutoreleased<A>([](A*) { return true; });
}

} // namespace

Show* Show::create() {
    return createPlain<Show>();
}

void Show::update(float) {
    _target->setVisible(true);
}

// Defined here because Hide is declared after Show in the header, where an inline body could not
// yet call it.
ActionInstant* Show::reverse() const {
    return Hide::create();
}

Hide* Hide::create() {
    return createPlain<Hide>();
}

void Hide::update(float) {
    _target->setVisible(false);
}

ActionInstant* Hide::reverse() const {
    return Show::create();
}

ToggleVisibility* ToggleVisibility::create() {
    return createPlain<ToggleVisibility>();
}

void ToggleVisibility::update(float) {
    // Reads the state at the moment it runs, so two toggles in a row cancel out and a toggle can
    // serve as its own reverse.
    _target->setVisible(!_target->isVisible());
}

RemoveSelf* RemoveSelf::create(bool cleanUp) {
    return createAutoreleased<RemoveSelf>([&](RemoveSelf* a) { return a->init(cleanUp); });
}

bool RemoveSelf::init(bool cleanUp) {
    _cleanUp = cleanUp;
    return true;
}

void RemoveSelf::update(float) {
    _target->removeFromParentAndCleanup(_cleanUp);
}

FlipX* FlipX::create(bool x) {
    return createAutoreleased<FlipX>([&](FlipX* a) { return a->initWithFlipX(x); });
}

bool FlipX::initWithFlipX(bool x) {
    _flipX = x;
    return true;
}

void FlipX::update(float) {
    // The sprite is looked up on each run, and a null result skips the flip.
    if (Sprite* sprite = spriteTarget(_target)) sprite->setFlippedX(_flipX);
}

FlipY* FlipY::create(bool y) {
    return createAutoreleased<FlipY>([&](FlipY* a) { return a->initWithFlipY(y); });
}

bool FlipY::initWithFlipY(bool y) {
    _flipY = y;
    return true;
}

void FlipY::update(float) {
    if (Sprite* sprite = spriteTarget(_target)) sprite->setFlippedY(_flipY);
}

Place* Place::create(const Vec2& position) {
    return createAutoreleased<Place>([&](Place* a) { return a->initWithPosition(position); });
}

bool Place::initWithPosition(const Vec2& position) {
    _position = position;
    return true;
}

void Place::update(float) {
    // The previous position is not saved, so the reverse places the node at this same point.
    _target->setPosition(_position);
}

} // namespace kite
