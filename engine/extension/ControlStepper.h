/*
 * Declares a control that holds one number with a lower bound, an upper bound and a step, shown
 * through a sprite and a label for each half. The protected fields carry the gesture between
 * calls: which half is touched, whether the touch is inside, and the repeat count. Both bounds and
 * the step start at 0, so a bare object has no usable range until they are set.
 */
#pragma once

#include "extension/Control.h"

namespace kite {
class Label;
class Sprite;
} // namespace kite

namespace kite::extension {

// A "-" half and a "+" half that lower or raise a value by a step; holding a half repeats.
class ControlStepper : public Control {
public:
    // The values are explicit, so MINUS and PLUS can serve as 0 and 1, with NONE outside that
    // pair.
    enum class Part : int { MINUS = 0, PLUS = 1, NONE = 2 };

    static constexpr float kAutorepeatDelta = 0.15f;
    static constexpr float kAutorepeatDelay = 0.45f;
    static constexpr int kAutorepeatIncreaseTimeIncrement = 12;
    static const Color3B kEnabledLabelColor;  // (55, 55, 55)
    static const Color3B kDisabledLabelColor; // (147, 147, 147)

    static ControlStepper* create(Sprite* minusSprite, Sprite* plusSprite);
    ~ControlStepper() override;
    std::string getDescription() const override { return "ControlStepper"; }

    virtual void setWraps(bool wraps);
    virtual void setMinimumValue(double minimum);
    virtual void setMaximumValue(double maximum);
    virtual void setValue(double value);
    virtual double getValue() const { return _value; }
    // Stores the step as given, with no check of sign or size, and leaves the current value alone.
    virtual void setStepValue(double step) { _stepValue = step; }
    virtual void setValueWithSendingEvent(double value, bool send);
    virtual bool isContinuous() const { return _continuous; }
    // The sprite and label getters hand out the stored pointer, which is null on a bare control.
    virtual Sprite* getMinusSprite() const { return _minusSprite; }
    virtual void setMinusSprite(Sprite* sprite);
    virtual Sprite* getPlusSprite() const { return _plusSprite; }
    virtual void setPlusSprite(Sprite* sprite);
    virtual Label* getMinusLabel() const { return _minusLabel; }
    virtual void setMinusLabel(Label* label);
    virtual Label* getPlusLabel() const { return _plusLabel; }
    virtual void setPlusLabel(Label* label);

    void update(float dt) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    // Stops the autorepeat; no step.
    void onTouchCancelled(Touch* touch, Event* event) override;

    bool initWithMinusSpriteAndPlusSprite(Sprite* minusSprite, Sprite* plusSprite);
    void startAutorepeat();
    void stopAutorepeat();
    void updateLayoutUsingTouchLocation(const Vec2& location);

    bool isWraps() const { return _wraps; }
    bool isAutorepeat() const { return _autorepeat; }
    // Changes the flag and nothing else: a repeat is neither started nor stopped here.
    void setAutorepeat(bool autorepeat) { _autorepeat = autorepeat; }
    void setContinuous(bool continuous) { _continuous = continuous; }
    double getMinimumValue() const { return _minimumValue; }
    double getMaximumValue() const { return _maximumValue; }
    double getStepValue() const { return _stepValue; }
    Part getTouchedPart() const { return _touchedPart; }

public:
    // A bare control: nothing built until an init.
    ControlStepper() = default;

protected:
    double _value = 0;
    bool _continuous = false;
    bool _autorepeat = false;
    bool _wraps = false;
    double _minimumValue = 0;
    double _maximumValue = 0;
    double _stepValue = 0;
    bool _touchInsideFlag = false;
    // NONE stands for no half being touched, which is the state before the first touch.
    Part _touchedPart = Part::NONE;
    int _autorepeatCount = 0;
    Sprite* _minusSprite = nullptr;
    Sprite* _plusSprite = nullptr;
    Label* _minusLabel = nullptr;
    Label* _plusLabel = nullptr;
};

} // namespace kite::extension
