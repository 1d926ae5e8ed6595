/*
 * Splits a switch into a look and a control. ControlSwitchSprite knows an offset and its two
 * limits but nothing of on or off, while ControlSwitch holds the state and picks the limit that
 * matches it. The sprite is also the tween's delegate, so an animated change feeds values back
 * into the same clamped setter a drag uses. An init has to succeed before touches are accepted,
 * since onTouchBegan refuses them without a switch sprite.
 */
#pragma once

#include "2d/sprites/Sprite.h"
#include "actions/ActionTween.h"
#include "extension/Control.h"

namespace kite {
class Label;
class Texture2D;
} // namespace kite

namespace kite::extension {

// The look of a switch: the mask image, and inside its shape a strip of the on image, the
// thumb and the off image (with optional labels) that slides between two offsets.
class ControlSwitchSprite : public Sprite, public ActionTweenDelegate {
public:
    // Null when the mask, an image or the thumb is missing, or when the mask has no texture. The
    // labels are optional.
    static ControlSwitchSprite* create(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb, Label* onLabel,
                                       Label* offLabel);
    ~ControlSwitchSprite() override;

    bool initWithMaskSprite(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb, Label* onLabel,
                            Label* offLabel);
    // Lays out at once, despite the name; it does not mark the sprite for later.
    void needsLayout();
    // Clamped to [offPosition, onPosition].
    void setSliderXPosition(float x);
    float getSliderXPosition() const { return _sliderXPosition; }

    void updateTweenAction(float value, const std::string& key) override;
    virtual float getOnPosition() const { return _onPosition; }
    // Moves the limit but not the strip: the new value takes effect at the next
    // setSliderXPosition. The same holds for setOffPosition.
    virtual void setOnPosition(float position) { _onPosition = position; }
    virtual float getOffPosition() const { return _offPosition; }
    virtual void setOffPosition(float position) { _offPosition = position; }
    virtual Texture2D* getMaskTexture() const { return _maskTexture; }
    virtual void setMaskTexture(Texture2D* texture);
    virtual unsigned int getTextureLocation() const { return _textureLocation; }
    virtual void setTextureLocation(unsigned int location) { _textureLocation = location; }
    virtual unsigned int getMaskLocation() const { return _maskLocation; }
    virtual void setMaskLocation(unsigned int location) { _maskLocation = location; }
    virtual Sprite* getOnSprite() const { return _onSprite; }
    virtual void setOnSprite(Sprite* sprite);
    virtual Sprite* getOffSprite() const { return _offSprite; }
    virtual void setOffSprite(Sprite* sprite);
    virtual Sprite* getThumbSprite() const { return _thumbSprite; }
    virtual void setThumbSprite(Sprite* sprite);
    virtual Label* getOnLabel() const { return _onLabel; }
    virtual void setOnLabel(Label* label);
    virtual Label* getOffLabel() const { return _offLabel; }
    virtual void setOffLabel(Label* label);

protected:
    ControlSwitchSprite() = default;

    // Horizontal shift of the whole strip: 0 shows the on side after an init, and smaller values
    // move it left towards the off side.
    float _sliderXPosition = 0;
    float _onPosition = 0;
    // Negative for usual sizes: half the thumb's width minus the on image's width.
    float _offPosition = 0;
    Texture2D* _maskTexture = nullptr;
    unsigned int _textureLocation = 0;
    unsigned int _maskLocation = 0;
    Sprite* _onSprite = nullptr;
    Sprite* _offSprite = nullptr;
    Sprite* _thumbSprite = nullptr;
    Label* _onLabel = nullptr;
    Label* _offLabel = nullptr;
    // A second sprite made from the mask texture, whose alpha shapes the clipping.
    Sprite* _clipperStencil = nullptr;
};

// An on/off switch: a tap toggles it, a drag moves the strip and the release point decides.
// Every setOn sends VALUE_CHANGED.
class ControlSwitch : public Control {
public:
    // Time for one slide, the same whether the strip has the full way or a few points to go.
    static constexpr float kSlideSeconds = 0.2f;

    static ControlSwitch* create(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb);
    static ControlSwitch* create(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb, Label* onLabel,
                                 Label* offLabel);
    ~ControlSwitch() override;
    std::string getDescription() const override { return "ControlSwitch"; }

    bool initWithMaskSprite(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb);
    bool initWithMaskSprite(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb, Label* onLabel,
                            Label* offLabel);

    // Jumps to the end position without a slide, but still sends the event.
    void setOn(bool isOn);
    void setOn(bool isOn, bool animated);
    bool isOn() const { return _on; }
    // Stays true after a drag has ended, until the next accepted touch or a cancel resets it.
    bool hasMoved() const { return _moved; }
    // In this control's own space, so x can be compared with the switch's width and offset.
    Vec2 locationFromTouch(Touch* touch);
    ControlSwitchSprite* getSwitchSprite() const { return _switchSprite; }

    void setEnabled(bool enabled) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    // Snaps back to the current state without an event.
    void onTouchCancelled(Touch* touch, Event* event) override;

public:
    // A bare control: nothing built until an init.
    ControlSwitch() = default;

protected:
    ControlSwitchSprite* _switchSprite = nullptr;
    // Touch x minus the slider offset at the start of the gesture; subtracting it from a later
    // touch x gives the new offset.
    float _initialTouchXPosition = 0;
    bool _moved = false;
    // False on a bare control; a successful init turns it on.
    bool _on = false;
};

} // namespace kite::extension
