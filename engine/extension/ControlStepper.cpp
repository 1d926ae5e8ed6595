/*
 * Steps a value up or down from a minus and a plus button laid side by side. A touch picks the
 * held part from its location and, with autorepeat on, starts a timer whose ticks step the value
 * in that direction; the release stops the timer and makes one more step. Steps from both paths
 * meet in setValueWithSendingEvent, which clamps or wraps, colours the labels and sends the event.
 * The held part, the inside flag and the tick count are shared between the touch handlers and the
 * timer.
 */
#include "extension/ControlStepper.h"

#include "2d/sprites/Sprite.h"
#include "2d/text/Label.h"
#include "base/Timer.h"
#include "extension/ControlUtils.h"
#include "extension/RetainedSetter.h"

namespace kite::extension {

namespace {
constexpr const char* kLabelFont = "CourierNewPSMT";
constexpr float kLabelFontSize = 40;
} // namespace

const Color3B ControlStepper::kEnabledLabelColor(55, 55, 55);
const Color3B ControlStepper::kDisabledLabelColor(147, 147, 147);

ControlStepper* ControlStepper::create(Sprite* minusSprite, Sprite* plusSprite) {
    auto* stepper = new ControlStepper();
    if (!stepper->initWithMinusSpriteAndPlusSprite(minusSprite, plusSprite)) {
        delete stepper;
        return nullptr;
    }
    stepper->autorelease();
    return stepper;
}

ControlStepper::~ControlStepper() {
    // Ends a running autorepeat so that no tick is left pointing at a destroyed stepper.
    unscheduleAllCallbacks();
    releaseRetained(_minusSprite);
    releaseRetained(_plusSprite);
    releaseRetained(_minusLabel);
    releaseRetained(_plusLabel);
}

bool ControlStepper::initWithMinusSpriteAndPlusSprite(Sprite* minusSprite, Sprite* plusSprite) {
    if (!minusSprite || !plusSprite) return false;
    if (!Control::init()) return false;
    _autorepeat = true;
    _continuous = true;
    _minimumValue = 0;
    _maximumValue = 100;
    // The fields are written directly, so building the stepper sends no event. The label colours
    // below match this start: minus is disabled because the value is at the minimum.
    _value = 0;
    _stepValue = 1;
    _wraps = false;
    ignoreAnchorPointForPosition(false);

    const Size minusSize = minusSprite->getContentSize();
    const Size plusSize = plusSprite->getContentSize();
    setMinusSprite(minusSprite);
    minusSprite->setPosition(minusSize.width / 2, minusSize.height / 2);
    addChild(minusSprite);
    setMinusLabel(Label::createWithSystemFont("-", kLabelFont, kLabelFontSize));
    _minusLabel->setColor(kDisabledLabelColor);
    _minusLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
    _minusLabel->setPosition(minusSize.width / 2, minusSize.height / 2);
    // As a child of the button, the label is placed in the button's own coordinates and moves with
    // it.
    minusSprite->addChild(_minusLabel);

    setPlusSprite(plusSprite);
    // Plus starts where minus ends: with both 60 wide, its centre is at x 90.
    plusSprite->setPosition(minusSize.width + plusSize.width / 2, minusSize.height / 2);
    addChild(plusSprite);
    setPlusLabel(Label::createWithSystemFont("+", kLabelFont, kLabelFontSize));
    _plusLabel->setColor(kEnabledLabelColor);
    _plusLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
    _plusLabel->setPosition(plusSize.width / 2, plusSize.height / 2);
    plusSprite->addChild(_plusLabel);

    const Rect maxRect = ControlUtils::rectUnion(minusSprite->getBoundingBox(), plusSprite->getBoundingBox());
    setContentSize(Size(minusSize.width + plusSize.width, maxRect.size.height));
    return true;
}

void ControlStepper::setMinusSprite(Sprite* sprite) {
    setRetained(_minusSprite, sprite);
}
void ControlStepper::setPlusSprite(Sprite* sprite) {
    setRetained(_plusSprite, sprite);
}
void ControlStepper::setMinusLabel(Label* label) {
    setRetained(_minusLabel, label);
}
void ControlStepper::setPlusLabel(Label* label) {
    setRetained(_plusLabel, label);
}

void ControlStepper::setWraps(bool wraps) {
    _wraps = wraps;
    if (_wraps) {
        // While wrapping, setValueWithSendingEvent leaves the label colours alone, so a label
        // greyed at a limit has to be restored here. Turning wrapping off needs no such step, as
        // the setValue below recolours both.
        if (_minusLabel) _minusLabel->setColor(kEnabledLabelColor);
        if (_plusLabel) _plusLabel->setColor(kEnabledLabelColor);
    }
    setValue(_value);
}

void ControlStepper::setMinimumValue(double minimum) {
    _minimumValue = minimum;
    // Passes the current value through the new limit: without wrapping, a value of 0 and a minimum
    // of 10 give 10. An event is sent even if the value stays the same.
    setValue(_value);
}

void ControlStepper::setMaximumValue(double maximum) {
    _maximumValue = maximum;
    setValue(_value);
}

void ControlStepper::setValue(double value) {
    setValueWithSendingEvent(value, true);
}

// On 0 to 100, a value of 101 becomes 100, or 0 when wrapping; -1 becomes 0, or 100 when wrapping.
// The overshoot is not carried over, so 105 also wraps to 0.
void ControlStepper::setValueWithSendingEvent(double value, bool send) {
    if (value < _minimumValue) {
        if (_wraps) {
            _value = _maximumValue;
            if (send) sendActionsForControlEvents(EventType::VALUE_CHANGED);
            return;
        }
        value = _minimumValue;
    } else if (value > _maximumValue) {
        value = _wraps ? _minimumValue : _maximumValue;
    }
    _value = value;
    if (!_wraps) {
        if (_minusLabel)
            _minusLabel->setColor(_value == _minimumValue ? kDisabledLabelColor : kEnabledLabelColor);
        if (_plusLabel)
            _plusLabel->setColor(_value == _maximumValue ? kDisabledLabelColor : kEnabledLabelColor);
    }
    if (send) sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

void ControlStepper::updateLayoutUsingTouchLocation(const Vec2& location) {
    const float minusWidth = _minusSprite->getContentSize().width;
    // A button whose limit is reached is neither shaded nor held, so ticks do nothing for it. A
    // touch exactly on the border belongs to plus.
    if (location.x < minusWidth && _value > _minimumValue) {
        _touchedPart = Part::MINUS;
        _minusSprite->setColor(Color3B::GRAY);
        _plusSprite->setColor(Color3B::WHITE);
    } else if (location.x >= minusWidth && _value < _maximumValue) {
        _touchedPart = Part::PLUS;
        _minusSprite->setColor(Color3B::WHITE);
        _plusSprite->setColor(Color3B::GRAY);
    } else {
        _touchedPart = Part::NONE;
        _minusSprite->setColor(Color3B::WHITE);
        _plusSprite->setColor(Color3B::WHITE);
    }
}

void ControlStepper::startAutorepeat() {
    // The first tick raises this to 0, which is divisible by 3, so it steps at once after the
    // initial delay.
    _autorepeatCount = -1;
    schedule(static_cast<SEL_SCHEDULE>(&ControlStepper::update), kAutorepeatDelta, kRepeatForever,
             kAutorepeatDelay);
}

void ControlStepper::stopAutorepeat() {
    unschedule(static_cast<SEL_SCHEDULE>(&ControlStepper::update));
}

void ControlStepper::update(float) {
    ++_autorepeatCount;
    // Repeats start slowly, stepping on counts 0, 3, 6 and so on; once the count reaches
    // kAutorepeatIncreaseTimeIncrement, each tick steps.
    if (_autorepeatCount < kAutorepeatIncreaseTimeIncrement && _autorepeatCount % 3 != 0) return;
    if (_touchedPart == Part::MINUS) {
        // With _continuous off, the value still changes while held, but its event is held back.
        setValueWithSendingEvent(_value - _stepValue, _continuous);
    } else if (_touchedPart == Part::PLUS) {
        setValueWithSendingEvent(_value + _stepValue, _continuous);
    }
}

bool ControlStepper::onTouchBegan(Touch* touch, Event*) {
    if (!isTouchInside(touch) || !isEnabled() || !isVisible()) return false;
    // Chooses the direction for the ticks; the value itself does not change until a tick or the
    // release.
    updateLayoutUsingTouchLocation(getTouchLocation(touch));
    _touchInsideFlag = true;
    if (_autorepeat) startAutorepeat();
    return true;
}

void ControlStepper::onTouchMoved(Touch* touch, Event*) {
    if (isTouchInside(touch)) {
        updateLayoutUsingTouchLocation(getTouchLocation(touch));
        // Sliding from one button to the other changes direction without restarting the timer.
        // Coming back from outside does restart it, with the delay and the slow phase.
        if (!_touchInsideFlag) {
            _touchInsideFlag = true;
            if (_autorepeat) startAutorepeat();
        }
    } else {
        _touchInsideFlag = false;
        _touchedPart = Part::NONE;
        _minusSprite->setColor(Color3B::WHITE);
        _plusSprite->setColor(Color3B::WHITE);
        if (_autorepeat) stopAutorepeat();
    }
}

void ControlStepper::onTouchEnded(Touch* touch, Event*) {
    _minusSprite->setColor(Color3B::WHITE);
    _plusSprite->setColor(Color3B::WHITE);
    // Stopped before the last step, so no tick can follow the release.
    if (_autorepeat) stopAutorepeat();
    if (isTouchInside(touch)) {
        const Vec2 location = getTouchLocation(touch);
        // Uses the release location rather than the held part, and sends the event whatever
        // _continuous says. Held on plus from 10 through two repeat steps, the value is 12 and the
        // release makes it 13.
        setValue(_value + ((location.x < _minusSprite->getContentSize().width) ? -_stepValue : _stepValue));
    }
}

void ControlStepper::onTouchCancelled(Touch*, Event*) {
    _touchInsideFlag = false;
    _touchedPart = Part::NONE;
    _minusSprite->setColor(Color3B::WHITE);
    _plusSprite->setColor(Color3B::WHITE);
    // Stops the timer without checking _autorepeat and makes no final step; steps already made by
    // ticks remain.
    stopAutorepeat();
}

} // namespace kite::extension
