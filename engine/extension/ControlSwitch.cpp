/*
 * Builds a sliding switch and turns touches into its on/off state. ControlSwitchSprite keeps a
 * single offset and derives the place of both images, the labels and the thumb from it, clipped to
 * the mask's shape. ControlSwitch owns the boolean, and its touch handlers either drag that offset
 * directly or end in setOn, which slides the strip and sends the event. Drags, tweens and jumps
 * all pass through setSliderXPosition, so the clamp and the layout apply to each of them.
 */
#include "extension/ControlSwitch.h"

#include "2d/nodes/ClippingNode.h"
#include "2d/text/Label.h"
#include "base/Touch.h"
#include "extension/RetainedSetter.h"
#include "renderer/Texture2D.h"

namespace kite::extension {

namespace {
// Marks the slide tween so that it can be stopped by tag without touching other actions on the
// sprite.
constexpr int kSlideActionTag = 0x5317C4;
} // namespace

// --- sprite ---

ControlSwitchSprite* ControlSwitchSprite::create(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb,
                                                 Label* onLabel, Label* offLabel) {
    auto* sprite = new ControlSwitchSprite();
    if (!sprite->initWithMaskSprite(mask, on, off, thumb, onLabel, offLabel)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

ControlSwitchSprite::~ControlSwitchSprite() {
    releaseRetained(_onSprite);
    releaseRetained(_offSprite);
    releaseRetained(_thumbSprite);
    releaseRetained(_onLabel);
    releaseRetained(_offLabel);
    releaseRetained(_maskTexture);
    releaseRetained(_clipperStencil);
}

// The mask lends its texture and is not added as a child. Both labels may be null, but a missing
// image or a mask without a texture fails before anything is stored.
bool ControlSwitchSprite::initWithMaskSprite(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb,
                                             Label* onLabel, Label* offLabel) {
    if (!mask || !on || !off || !thumb || !mask->getTexture()) return false;
    if (!Sprite::initWithTexture(mask->getTexture())) return false;
    _onPosition = 0;
    // At this offset the thumb's left edge meets x = 0. With an on image 100 wide and a thumb 40
    // wide it is 20 - 100 = -80, so the strip travels between -80 and 0.
    _offPosition = thumb->getContentSize().width / 2 - on->getContentSize().width;
    _sliderXPosition = _onPosition;
    setOnSprite(on);
    setOffSprite(off);
    setThumbSprite(thumb);
    setOnLabel(onLabel);
    setOffLabel(offLabel);

    ClippingNode* clipper = ClippingNode::create();
    Sprite* stencil = Sprite::createWithTexture(mask->getTexture());
    if (!clipper || !stencil) return false;
    // Kept in a field as well as in the clipper, because needsLayout has to centre it on the mask.
    setRetained(_clipperStencil, stencil);
    clipper->setAlphaThreshold(0.1f);
    clipper->setStencil(stencil);
    clipper->addChild(on);
    clipper->addChild(off);
    if (onLabel) clipper->addChild(onLabel);
    if (offLabel) clipper->addChild(offLabel);
    // Added after the images and labels so that the thumb lies over the seam; keep it last.
    clipper->addChild(thumb);
    addChild(clipper);

    setMaskTexture(mask->getTexture());
    setContentSize(_maskTexture->getContentSize());
    // Must follow the setters and setMaskTexture, since the layout returns early while one of the
    // three sprites or the mask texture is null.
    needsLayout();
    return true;
}

void ControlSwitchSprite::setMaskTexture(Texture2D* texture) {
    setRetained(_maskTexture, texture);
}
// Like the other sprite and label setters, this swaps the retained reference; initWithMaskSprite
// is what places the node in the clipper and works out the offsets.
void ControlSwitchSprite::setOnSprite(Sprite* sprite) {
    setRetained(_onSprite, sprite);
}
void ControlSwitchSprite::setOffSprite(Sprite* sprite) {
    setRetained(_offSprite, sprite);
}
void ControlSwitchSprite::setThumbSprite(Sprite* sprite) {
    setRetained(_thumbSprite, sprite);
}
void ControlSwitchSprite::setOnLabel(Label* label) {
    setRetained(_onLabel, label);
}
void ControlSwitchSprite::setOffLabel(Label* label) {
    setRetained(_offLabel, label);
}

void ControlSwitchSprite::setSliderXPosition(float x) {
    if (x <= _offPosition) {
        x = _offPosition;
    } else if (x >= _onPosition) {
        x = _onPosition;
    }
    _sliderXPosition = x;
    needsLayout();
}

// Called by the tween with each new value. The key is ignored because the slider offset is the one
// property animated here.
void ControlSwitchSprite::updateTweenAction(float value, const std::string&) {
    setSliderXPosition(value);
}

// Places everything from the offset s. With both images 100 wide, a thumb 40 wide and s = -80, the
// on image is centred at -30, the off image at 70 and the thumb at 20.
void ControlSwitchSprite::needsLayout() {
    if (!_onSprite || !_offSprite || !_thumbSprite || !_maskTexture) return;
    const float s = _sliderXPosition;
    const Size onSize = _onSprite->getContentSize();
    const Size offSize = _offSprite->getContentSize();
    const Size maskSize = _maskTexture->getContentSize();
    const float thumbWidth = _thumbSprite->getContentSize().width;
    _onSprite->setPosition(onSize.width / 2 + s, onSize.height / 2);
    _offSprite->setPosition(onSize.width + offSize.width / 2 + s, offSize.height / 2);
    // The thumb is centred on the seam between the two images, which sits at the on image's width
    // plus s.
    _thumbSprite->setPosition(onSize.width + s, maskSize.height / 2);
    if (_clipperStencil) _clipperStencil->setPosition(maskSize.width / 2, maskSize.height / 2);
    if (_onLabel) {
        _onLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
        // Shifted a sixth of the thumb's width away from the seam, because the thumb covers that
        // end of the image. The off label shifts the other way.
        _onLabel->setPosition(_onSprite->getPosition().x - thumbWidth / 6, onSize.height / 2);
    }
    if (_offLabel) {
        _offLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
        _offLabel->setPosition(_offSprite->getPosition().x + thumbWidth / 6, offSize.height / 2);
    }
    setFlippedY(true);
}

// --- switch ---

ControlSwitch* ControlSwitch::create(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb) {
    return create(mask, on, off, thumb, nullptr, nullptr);
}

ControlSwitch* ControlSwitch::create(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb, Label* onLabel,
                                     Label* offLabel) {
    auto* control = new ControlSwitch();
    if (!control->initWithMaskSprite(mask, on, off, thumb, onLabel, offLabel)) {
        delete control;
        return nullptr;
    }
    control->autorelease();
    return control;
}

ControlSwitch::~ControlSwitch() {
    releaseRetained(_switchSprite);
}

bool ControlSwitch::initWithMaskSprite(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb) {
    return initWithMaskSprite(mask, on, off, thumb, nullptr, nullptr);
}

bool ControlSwitch::initWithMaskSprite(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb, Label* onLabel,
                                       Label* offLabel) {
    if (!Control::init()) return false;
    ControlSwitchSprite* sprite = ControlSwitchSprite::create(mask, on, off, thumb, onLabel, offLabel);
    if (sprite == nullptr) return failInit();
    // Set directly rather than through setOn, so building sends no event. It matches the sprite,
    // which starts at its on position.
    _on = true;
    setRetained(_switchSprite, sprite);
    const Size size = sprite->getContentSize();
    sprite->setPosition(size.width / 2, size.height / 2);
    addChild(sprite);
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(size);
    return true;
}

void ControlSwitch::setOn(bool isOn) {
    setOn(isOn, false);
}

// The event goes out even when the state is unchanged, and for an animated change it goes out as
// the slide starts, not when it ends. Listeners already read the new value from isOn().
void ControlSwitch::setOn(bool isOn, bool animated) {
    _on = isOn;
    if (_switchSprite) {
        const float target = _on ? _switchSprite->getOnPosition() : _switchSprite->getOffPosition();
        // Stops a slide still running, or it would keep overwriting the offset set below.
        _switchSprite->stopActionByTag(kSlideActionTag);
        if (animated) {
            Action* slide = ActionTween::create(kSlideSeconds, "sliderXPosition",
                                                _switchSprite->getSliderXPosition(), target);
            slide->setTag(kSlideActionTag);
            _switchSprite->runAction(slide);
        } else {
            _switchSprite->setSliderXPosition(target);
        }
    }
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

void ControlSwitch::setEnabled(bool enabled) {
    _enabled = enabled;
    // 128 of 255 shows a disabled switch at about half opacity.
    if (_switchSprite) _switchSprite->setOpacity(enabled ? 255 : 128);
}

Vec2 ControlSwitch::locationFromTouch(Touch* touch) {
    return convertToNodeSpace(touch->getLocation());
}

bool ControlSwitch::onTouchBegan(Touch* touch, Event*) {
    if (!isTouchInside(touch) || !isEnabled() || !isVisible() || !_switchSprite) return false;
    _moved = false;
    const Vec2 location = locationFromTouch(touch);
    // Remembers where the strip was grabbed, so it doesn't jump under the finger. A touch at 70
    // with the offset at 0 stores 70; moving to 40 then gives an offset of -30.
    _initialTouchXPosition = location.x - _switchSprite->getSliderXPosition();
    if (Sprite* thumb = _switchSprite->getThumbSprite()) thumb->setColor(Color3B::GRAY);
    _switchSprite->needsLayout();
    return true;
}

void ControlSwitch::onTouchMoved(Touch* touch, Event*) {
    if (!_switchSprite) return;
    const Vec2 location = locationFromTouch(touch);
    // A single move event, however small, makes this gesture a drag instead of a tap.
    _moved = true;
    // The touch may have begun during a slide, which would otherwise fight the finger.
    _switchSprite->stopActionByTag(kSlideActionTag);
    _switchSprite->setSliderXPosition(location.x - _initialTouchXPosition);
}

void ControlSwitch::onTouchEnded(Touch* touch, Event*) {
    if (!_switchSprite) return;
    const Vec2 location = locationFromTouch(touch);
    if (Sprite* thumb = _switchSprite->getThumbSprite()) thumb->setColor(Color3B::WHITE);
    if (hasMoved()) {
        // After a drag the finger's position decides, not the thumb's: on a switch 120 wide,
        // releasing at 60 gives on and at 59 gives off.
        setOn(location.x >= _switchSprite->getContentSize().width / 2, true);
    } else {
        setOn(!_on, true);
    }
}

void ControlSwitch::onTouchCancelled(Touch*, Event*) {
    if (!_switchSprite) return;
    if (Sprite* thumb = _switchSprite->getThumbSprite()) thumb->setColor(Color3B::WHITE);
    _moved = false;
    _switchSprite->stopActionByTag(kSlideActionTag);
    // _on did not change during the drag, so it still tells which end to return to.
    _switchSprite->setSliderXPosition(_on ? _switchSprite->getOnPosition() : _switchSprite->getOffPosition());
}

} // namespace kite::extension
