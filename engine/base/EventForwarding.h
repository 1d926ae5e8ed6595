/*
 * Builds listeners that relay input events to handler methods on any target class, with no common
 * base required. Each template creates a listener, fills its callbacks with lambdas holding the
 * raw target pointer, and returns it unregistered, so the caller still has to register it. Cloning
 * such a listener copies those lambdas: the clone calls the same target and must also be removed
 * before the target goes.
 */
#pragma once

#include <vector>

#include "base/EventListenerAcceleration.h"
#include "base/EventListenerKeyboard.h"
#include "base/EventListenerTouch.h"

namespace kite {

// Listeners whose callbacks call the target's handlers of the same names (onTouchBegan …,
// onTouchesBegan …, onKeyPressed/onKeyReleased, onAcceleration). The listener does not hold the
// target: whoever keeps it removes it before the target goes.
template <class Target>
EventListenerTouchOneByOne* forwardTouchesOneByOne(Target* target, bool swallowsTouches) {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallowsTouches);
    // The handler's result is passed back because it decides the claim: on false, the touch's
    // moved, ended and cancelled calls do not reach the target.
    listener->onTouchBegan = [target](Touch* t, Event* e) { return target->onTouchBegan(t, e); };
    listener->onTouchMoved = [target](Touch* t, Event* e) { target->onTouchMoved(t, e); };
    listener->onTouchEnded = [target](Touch* t, Event* e) { target->onTouchEnded(t, e); };
    listener->onTouchCancelled = [target](Touch* t, Event* e) { target->onTouchCancelled(t, e); };
    return listener;
}

template <class Target>
EventListenerTouchAllAtOnce* forwardTouchesAllAtOnce(Target* target) {
    using Touches = const std::vector<Touch*>&;
    auto* listener = EventListenerTouchAllAtOnce::create();
    // Target must have all four handlers, even if some do nothing, because each lambda body is
    // compiled when the template is instantiated.
    listener->onTouchesBegan = [target](Touches t, Event* e) { target->onTouchesBegan(t, e); };
    listener->onTouchesMoved = [target](Touches t, Event* e) { target->onTouchesMoved(t, e); };
    listener->onTouchesEnded = [target](Touches t, Event* e) { target->onTouchesEnded(t, e); };
    listener->onTouchesCancelled = [target](Touches t, Event* e) { target->onTouchesCancelled(t, e); };
    return listener;
}

template <class Target>
EventListenerKeyboard* forwardKeys(Target* target) {
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [target](EventKeyboard::KeyCode key, Event* e) { target->onKeyPressed(key, e); };
    listener->onKeyReleased = [target](EventKeyboard::KeyCode key, Event* e) {
        target->onKeyReleased(key, e);
    };
    return listener;
}

template <class Target>
EventListenerAcceleration* forwardAcceleration(Target* target) {
    return EventListenerAcceleration::create(
        [target](Acceleration* acceleration, Event* e) { target->onAcceleration(acceleration, e); });
}

} // namespace kite
