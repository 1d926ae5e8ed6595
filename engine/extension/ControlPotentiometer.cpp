/*
 * Runs a rotary knob made of a track, a progress timer and a thumb stacked as children. A touch
 * that starts inside the knob's circle stores its location; a later move measures the angle swept
 * since the stored location, turns it into a share of the range and passes the new value to
 * setValue. That method clamps, redraws the timer and thumb, then sends the event, so a listener
 * sees finished state. The timer's position serves as the centre for hit testing and for angles.
 */
#include "extension/ControlPotentiometer.h"

#include "2d/nodes/ProgressTimer.h"
#include "2d/sprites/Sprite.h"
#include "extension/RetainedSetter.h"

#include <algorithm>
#include <cmath>

namespace kite::extension {

ControlPotentiometer* ControlPotentiometer::create(const char* backgroundFile, const char* progressFile,
                                                   const char* thumbFile) {
    if (!backgroundFile || !progressFile || !thumbFile) return nullptr;
    Sprite* track = Sprite::create(backgroundFile);
    Sprite* progress = Sprite::create(progressFile);
    Sprite* thumb = Sprite::create(thumbFile);
    if (!track || !progress || !thumb) return nullptr;
    ProgressTimer* timer = ProgressTimer::create(progress);
    auto* knob = new ControlPotentiometer();
    // Until autorelease the knob belongs to this function, so a failed init has to delete it here.
    if (!timer || !knob->initWithTrackSprite_ProgressTimer_ThumbSprite(track, timer, thumb)) {
        delete knob;
        return nullptr;
    }
    knob->autorelease();
    return knob;
}

ControlPotentiometer::~ControlPotentiometer() {
    releaseRetained(_thumbSprite);
    releaseRetained(_progressTimer);
}

bool ControlPotentiometer::initWithTrackSprite_ProgressTimer_ThumbSprite(Sprite* track,
                                                                         ProgressTimer* progressTimer,
                                                                         Sprite* thumb) {
    if (!track || !progressTimer || !thumb) return false;
    if (!Control::init()) return false;
    setProgressTimer(progressTimer);
    setThumbSprite(thumb);
    // Thumb and timer share one point, so the thumb turns about the same centre that the touch
    // angles use.
    thumb->setPosition(progressTimer->getPosition());
    // The z orders keep the thumb above the timer whatever the order of these calls.
    addChild(thumb, 2);
    addChild(progressTimer, 1);
    addChild(track);
    setContentSize(track->getContentSize());
    _minimumValue = 0;
    _maximumValue = 1;
    // The range has to be set first, because setValue clamps to it; this call also brings the
    // timer and thumb to their start position.
    setValue(_minimumValue);
    return true;
}

void ControlPotentiometer::setThumbSprite(Sprite* sprite) {
    setRetained(_thumbSprite, sprite);
}

void ControlPotentiometer::setProgressTimer(ProgressTimer* timer) {
    setRetained(_progressTimer, timer);
}

void ControlPotentiometer::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    if (_thumbSprite) _thumbSprite->setOpacity(enabled ? 255 : 128);
}

// With a range of 0 to 200, a value of 50 gives percent 0.25: the timer shows 25 and the thumb
// turns 90 degrees. The event goes out even when the value is unchanged.
void ControlPotentiometer::setValue(float value) {
    value = std::min(std::max(value, _minimumValue), _maximumValue);
    _value = value;
    const float range = _maximumValue - _minimumValue;
    const float percent = range != 0.0f ? (value - _minimumValue) / range : 0.0f;
    if (_progressTimer) _progressTimer->setPercentage(percent * 100.0f);
    if (_thumbSprite) _thumbSprite->setRotation(percent * 360.0f);
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

void ControlPotentiometer::setMinimumValue(float minimum) {
    _minimumValue = minimum;
    // Keeps the range from being empty or reversed: on 0 to 1, a minimum of 5 moves the maximum to
    // 6, and a value of 0 becomes 5.
    if (_minimumValue >= _maximumValue) _maximumValue = _minimumValue + 1.0f;
    setValue(_value);
}

void ControlPotentiometer::setMaximumValue(float maximum) {
    _maximumValue = maximum;
    if (_maximumValue <= _minimumValue) _minimumValue = _maximumValue - 1.0f;
    setValue(_value);
}

bool ControlPotentiometer::isTouchInside(Touch* touch) {
    if (!_progressTimer) return false;
    const float distance =
        distanceBetweenPointAndPoint(_progressTimer->getPosition(), getTouchLocation(touch));
    // A 100 by 60 knob has a radius of 30; a touch at exactly 30 is outside.
    return distance < std::min(_contentSize.width / 2, _contentSize.height / 2);
}

bool ControlPotentiometer::onTouchBegan(Touch* touch, Event*) {
    if (!isTouchInside(touch) || !isEnabled() || !isVisible()) return false;
    _previousLocation = getTouchLocation(touch);
    potentiometerBegan(_previousLocation);
    return true;
}

void ControlPotentiometer::onTouchMoved(Touch* touch, Event*) {
    potentiometerMoved(getTouchLocation(touch));
}

void ControlPotentiometer::onTouchEnded(Touch*, Event*) {
    potentiometerEnded(Vec2::ZERO);
}

// Moves have already applied their values, so a cancelled drag keeps the value it reached.
void ControlPotentiometer::onTouchCancelled(Touch*, Event*) {
    potentiometerEnded(Vec2::ZERO);
}

float ControlPotentiometer::distanceBetweenPointAndPoint(const Vec2& p1, const Vec2& p2) {
    const float dx = p1.x - p2.x;
    const float dy = p1.y - p2.y;
    return std::sqrt(dx * dx + dy * dy);
}

float ControlPotentiometer::angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(
    const Vec2& beginA, const Vec2& endA, const Vec2& beginB, const Vec2& endB) {
    // Passing x before y to atan2 measures from the upward axis: a point straight right of the
    // centre gives 90 degrees. The difference is not folded, so the caller has to do that.
    const float a = std::atan2(endA.x - beginA.x, endA.y - beginA.y);
    const float b = std::atan2(endB.x - beginB.x, endB.y - beginB.y);
    return (a - b) * 180.0f / static_cast<float>(M_PI);
}

void ControlPotentiometer::potentiometerBegan(const Vec2&) {
    setSelected(true);
    if (_thumbSprite) _thumbSprite->setColor(Color3B::GRAY);
}

void ControlPotentiometer::potentiometerMoved(const Vec2& location) {
    const Vec2 centre = _progressTimer ? _progressTimer->getPosition() : Vec2::ZERO;
    float angle = angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(centre, location, centre,
                                                                                     _previousLocation);
    // Takes the short way round when a move crosses the downward direction: from 170 to -170
    // degrees the raw difference is -340, which becomes 20.
    if (angle > 180) angle -= 360;
    if (angle < -180) angle += 360;
    setValue(_value + angle / 360.0f * (_maximumValue - _minimumValue));
    // The next move measures from here, so angle swept past a limit is dropped and turning back
    // changes the value at once.
    _previousLocation = location;
}

void ControlPotentiometer::potentiometerEnded(const Vec2&) {
    if (_thumbSprite) _thumbSprite->setColor(Color3B::WHITE);
    setSelected(false);
}

} // namespace kite::extension
