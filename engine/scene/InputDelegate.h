#pragma once

#include "base/EventKeyboard.h"

#include <vector>

namespace kite {
class Acceleration;
class Event;
class EventListener;
class Touch;
} // namespace kite

namespace kite::studio {

// Touch, keypad and accelerometer input for an object that is not a node: switching an input
// on registers a listener at a fixed priority on the Director's event dispatcher whose callbacks
// call the handlers below; switching it off removes it. The device accelerometer stays on while
// any delegate has it on.
class InputDelegate {
public:
    // Touches of one event together.
    static constexpr int kTouchesAllAtOnce = 0;
    // One touch at a time, swallowed when claimed (any value other than 0).
    static constexpr int kTouchesOneByOne = 1;

    InputDelegate();
    // Removes its listeners; switches the device accelerometer off when it was the last user.
    virtual ~InputDelegate();
    InputDelegate(const InputDelegate&) = delete;
    InputDelegate& operator=(const InputDelegate&) = delete;

    virtual bool isTouchEnabled() const;
    virtual void setTouchEnabled(bool enabled);
    virtual bool isAccelerometerEnabled() const;
    virtual void setAccelerometerEnabled(bool enabled);
    virtual bool isKeypadEnabled() const;
    virtual void setKeypadEnabled(bool enabled);
    // Changing the mode or the priority while touch is on rebuilds the touch listener.
    virtual void setTouchMode(int mode);
    virtual int getTouchMode() const;
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority() const;

    // Kept for callers of the older handler names; never called here.
    virtual void legacyAccelerationHook(Acceleration* acceleration);
    virtual bool legacyTouchBegan(Touch* touch, Event* event);
    virtual void legacyTouchMoved(Touch* touch, Event* event);
    virtual void legacyTouchEnded(Touch* touch, Event* event);
    virtual void legacyTouchCancelled(Touch* touch, Event* event);
    virtual void legacyTouchesBegan(const std::vector<Touch*>& touches, Event* event);
    virtual void legacyTouchesMoved(const std::vector<Touch*>& touches, Event* event);
    virtual void legacyTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    virtual void legacyTouchesCancelled(const std::vector<Touch*>& touches, Event* event);

    virtual void onAcceleration(Acceleration* acceleration, Event* event);
    virtual void onKeyPressed(EventKeyboard::KeyCode keyCode, Event* event);
    virtual void onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event);
    // Claims every touch: true.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event);

    // How many delegates have the accelerometer on.
    static int accelerometerUsers();

private:
    static constexpr int kInputPriority = -1;

    void addTouchListener();
    // Switches touch off and on again when it is on.
    void rebuildTouchListener();

    bool _touchEnabled = false;
    EventListener* _touchListener = nullptr; // retained
    bool _accelerometerEnabled = false;
    EventListener* _accelerometerListener = nullptr; // retained
    bool _keypadEnabled = false;
    EventListener* _keyboardListener = nullptr; // retained
    int _touchPriority = -1;
    int _touchMode = kTouchesAllAtOnce;
};

} // namespace kite::studio
