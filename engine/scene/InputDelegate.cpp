/*
 * Turns touch, keypad and accelerometer input on and off by creating and dropping forwarding
 * listeners on the Director's event dispatcher. The three enabling setters share one pattern:
 * return early when nothing changes, store the flag, drop the old listener and, when switching on,
 * create and register a new one. The accelerometer also goes through a file-wide count of users,
 * so one delegate switching off does not silence the device for the others. The handlers at the
 * end are defaults for subclasses to override.
 */
#include "scene/InputDelegate.h"

#include "base/EventForwarding.h"
#include "base/EventListenerAcceleration.h"
#include "base/EventListenerKeyboard.h"
#include "base/EventListenerTouch.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "platform/Device.h"

namespace kite::studio {

namespace {

// Delegates with the accelerometer on: the device is switched off with the last of them.
int g_accelerometerUsers = 0;

// Takes a reference for the delegate, paired with the release in dropListener, so the stored
// pointer stays valid whatever the dispatcher does with its own.
void addListener(EventListener* listener, int priority) {
    listener->retain();
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, priority);
}

// Removes and forgets the listener. Without a Director its dispatcher already let it go.
void dropListener(EventListener*& listener) {
    if (!listener) return;
    if (Director::hasInstance()) Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
    // Runs with or without a Director, because this reference is the delegate's own.
    listener->release();
    listener = nullptr;
}

// With two users, the first switch-off takes the count from 2 to 1 and leaves the device on; the
// second reaches 0 and turns it off. The test for a positive count keeps it from going below zero.
void useAccelerometer(bool on) {
    if (on) {
        ++g_accelerometerUsers;
        Device::setAccelerometerEnabled(true);
    } else if (g_accelerometerUsers > 0 && --g_accelerometerUsers == 0) {
        Device::setAccelerometerEnabled(false);
    }
}

} // namespace

InputDelegate::InputDelegate() = default;

InputDelegate::~InputDelegate() {
    dropListener(_touchListener);
    dropListener(_keyboardListener);
    dropListener(_accelerometerListener);
    // The flag tells whether this delegate is still counted; without this step the count could not
    // return to 0 and the device would stay on.
    if (_accelerometerEnabled) useAccelerometer(false);
}

int InputDelegate::accelerometerUsers() {
    return g_accelerometerUsers;
}

bool InputDelegate::isTouchEnabled() const {
    return _touchEnabled;
}

void InputDelegate::setTouchEnabled(bool enabled) {
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    dropListener(_touchListener);
    if (enabled) addTouchListener();
}

void InputDelegate::addTouchListener() {
    if (_touchMode != kTouchesAllAtOnce) {
        _touchListener = forwardTouchesOneByOne(this, true);
    } else {
        _touchListener = forwardTouchesAllAtOnce(this);
    }
    // Mode and priority take effect only at this point, which is why changing either one calls for
    // a new listener.
    addListener(_touchListener, _touchPriority);
}

bool InputDelegate::isAccelerometerEnabled() const {
    return _accelerometerEnabled;
}

void InputDelegate::setAccelerometerEnabled(bool enabled) {
    if (enabled == _accelerometerEnabled) return;
    _accelerometerEnabled = enabled;
    dropListener(_accelerometerListener);
    // The early return above lets this run once per real change, which keeps the count in step
    // with the flag the destructor checks.
    useAccelerometer(enabled);
    if (!enabled) return;
    _accelerometerListener = forwardAcceleration(this);
    addListener(_accelerometerListener, kInputPriority);
}

bool InputDelegate::isKeypadEnabled() const {
    return _keypadEnabled;
}

void InputDelegate::setKeypadEnabled(bool enabled) {
    if (enabled == _keypadEnabled) return;
    _keypadEnabled = enabled;
    dropListener(_keyboardListener);
    if (!enabled) return;
    _keyboardListener = forwardKeys(this);
    addListener(_keyboardListener, kInputPriority);
}

void InputDelegate::setTouchMode(int mode) {
    if (mode == _touchMode) return;
    // Stored before the rebuild, since addTouchListener reads it.
    _touchMode = mode;
    rebuildTouchListener();
}

void InputDelegate::rebuildTouchListener() {
    if (!_touchEnabled) return;
    // Off comes first, because setTouchEnabled(true) alone would return early while touch is on.
    // Both calls are virtual, so an override sees the pair.
    setTouchEnabled(false);
    setTouchEnabled(true);
}

int InputDelegate::getTouchMode() const {
    return _touchMode;
}

void InputDelegate::setTouchPriority(int priority) {
    if (priority == _touchPriority) return;
    _touchPriority = priority;
    rebuildTouchListener();
}

int InputDelegate::getTouchPriority() const {
    return _touchPriority;
}

void InputDelegate::legacyAccelerationHook(Acceleration*) {}
bool InputDelegate::legacyTouchBegan(Touch*, Event*) {
    return false;
}
void InputDelegate::legacyTouchMoved(Touch*, Event*) {}
void InputDelegate::legacyTouchEnded(Touch*, Event*) {}
void InputDelegate::legacyTouchCancelled(Touch*, Event*) {}
void InputDelegate::legacyTouchesBegan(const std::vector<Touch*>&, Event*) {}
void InputDelegate::legacyTouchesMoved(const std::vector<Touch*>&, Event*) {}
void InputDelegate::legacyTouchesEnded(const std::vector<Touch*>&, Event*) {}
void InputDelegate::legacyTouchesCancelled(const std::vector<Touch*>&, Event*) {}

void InputDelegate::onAcceleration(Acceleration*, Event*) {}
void InputDelegate::onKeyPressed(EventKeyboard::KeyCode, Event*) {}
void InputDelegate::onKeyReleased(EventKeyboard::KeyCode, Event*) {}
// With touches one by one, true claims the touch, so a subclass that wants only some of them must
// override this.
bool InputDelegate::onTouchBegan(Touch*, Event*) {
    return true;
}
void InputDelegate::onTouchMoved(Touch*, Event*) {}
void InputDelegate::onTouchEnded(Touch*, Event*) {}
void InputDelegate::onTouchCancelled(Touch*, Event*) {}
void InputDelegate::onTouchesBegan(const std::vector<Touch*>&, Event*) {}
void InputDelegate::onTouchesMoved(const std::vector<Touch*>&, Event*) {}
void InputDelegate::onTouchesEnded(const std::vector<Touch*>&, Event*) {}
void InputDelegate::onTouchesCancelled(const std::vector<Touch*>&, Event*) {}

} // namespace kite::studio
