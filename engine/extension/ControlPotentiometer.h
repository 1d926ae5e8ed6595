#pragma once

#include "extension/Control.h"

namespace kite {
class ProgressTimer;
class Sprite;
} // namespace kite

namespace kite::extension {

// A rotary knob: a drag around the centre changes the value in proportion to the angle swept,
// one full turn covering the range. Every setValue sends VALUE_CHANGED.
class ControlPotentiometer : public Control {
public:
    // Null when an image cannot be loaded.
    static ControlPotentiometer* create(const char* backgroundFile, const char* progressFile,
                                        const char* thumbFile);
    ~ControlPotentiometer() override;
    std::string getDescription() const override { return "ControlPotentiometer"; }

    virtual Sprite* getThumbSprite() const { return _thumbSprite; }
    virtual void setThumbSprite(Sprite* sprite);
    virtual ProgressTimer* getProgressTimer() const { return _progressTimer; }
    virtual void setProgressTimer(ProgressTimer* timer);
    virtual const Vec2& getPreviousLocation() const { return _previousLocation; }
    virtual void setPreviousLocation(const Vec2& location) { _previousLocation = location; }

    void setEnabled(bool enabled) override;
    // Inside the inscribed circle around the knob's centre.
    bool isTouchInside(Touch* touch) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    // Deselects without a value.
    void onTouchCancelled(Touch* touch, Event* event) override;

    bool initWithTrackSprite_ProgressTimer_ThumbSprite(Sprite* track, ProgressTimer* progressTimer,
                                                       Sprite* thumb);
    // Clamped into [minimum, maximum].
    void setValue(float value);
    float getValue() const { return _value; }
    // Both keep the value inside the new range.
    void setMinimumValue(float minimum);
    void setMaximumValue(float maximum);
    float getMinimumValue() const { return _minimumValue; }
    float getMaximumValue() const { return _maximumValue; }

    static float distanceBetweenPointAndPoint(const Vec2& p1, const Vec2& p2);
    // Degrees; 0 points up, angles grow clockwise.
    static float angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(const Vec2& beginA,
                                                                                    const Vec2& endA,
                                                                                    const Vec2& beginB,
                                                                                    const Vec2& endB);

public:
    // A bare control: nothing built until an init.
    ControlPotentiometer() = default;

    // The touch phases at a location in node space.
    void potentiometerBegan(const Vec2& location);
    void potentiometerMoved(const Vec2& location);
    void potentiometerEnded(const Vec2& location);

protected:
    float _value = 0;
    float _minimumValue = 0;
    float _maximumValue = 0;
    Sprite* _thumbSprite = nullptr;
    ProgressTimer* _progressTimer = nullptr;
    Vec2 _previousLocation;
};

} // namespace kite::extension
