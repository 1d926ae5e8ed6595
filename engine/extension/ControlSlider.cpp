/*
 * Maps a horizontal drag to a value and a value back to sprite positions. Touch handlers convert
 * the touch to node space, valueFromLocation turns its x into a value within the allowed range,
 * and setValue clamps that to the full range, lays out the sprites and sends the event. The
 * background's width is the scale in both directions. While a drag lasts, the selected thumb is
 * shown in place of the normal one, and both are moved together so the swap does not jump.
 */
#include "extension/ControlSlider.h"

#include "2d/sprites/Sprite.h"
#include "base/Touch.h"
#include "extension/ControlUtils.h"
#include "extension/RetainedSetter.h"

#include <algorithm>

namespace kite::extension {

namespace {

Sprite* spriteOf(const char* file) {
    // A null name gives a null sprite, which the sprite overloads of create then reject.
    return file ? Sprite::create(file) : nullptr;
}

} // namespace

ControlSlider* ControlSlider::create(const char* bgFile, const char* progressFile, const char* thumbFile) {
    Sprite* thumb = spriteOf(thumbFile);
    return create(spriteOf(bgFile), spriteOf(progressFile), thumb);
}

ControlSlider* ControlSlider::create(const char* bgFile, const char* progressFile, const char* thumbFile,
                                     const char* selectedThumbFile) {
    return create(spriteOf(bgFile), spriteOf(progressFile), spriteOf(thumbFile), spriteOf(selectedThumbFile));
}

ControlSlider* ControlSlider::create(Sprite* background, Sprite* progress, Sprite* thumb) {
    if (!background || !progress || !thumb) return nullptr;
    auto* slider = new ControlSlider();
    // The slider is not yet autoreleased here, so a failed init has to delete it directly.
    if (!slider->initWithSprites(background, progress, thumb)) {
        delete slider;
        return nullptr;
    }
    slider->autorelease();
    return slider;
}

ControlSlider* ControlSlider::create(Sprite* background, Sprite* progress, Sprite* thumb,
                                     Sprite* selectedThumb) {
    if (!background || !progress || !thumb || !selectedThumb) return nullptr;
    auto* slider = new ControlSlider();
    if (!slider->initWithSprites(background, progress, thumb, selectedThumb)) {
        delete slider;
        return nullptr;
    }
    slider->autorelease();
    return slider;
}

ControlSlider::~ControlSlider() {
    releaseRetained(_thumbSprite);
    releaseRetained(_selectedThumbSprite);
    releaseRetained(_progressSprite);
    releaseRetained(_backgroundSprite);
}

bool ControlSlider::initWithSprites(Sprite* background, Sprite* progress, Sprite* thumb) {
    if (thumb == nullptr) return false;
    // Without a separate pressed image, the same texture area is drawn again in grey as the
    // selected thumb. The thumb is read here, which is why it is checked before the other overload
    // checks its arguments.
    Sprite* selected = Sprite::createWithTexture(thumb->getTexture(), thumb->getTextureRect(), false);
    if (selected == nullptr) return false;
    selected->setColor(Color3B::GRAY);
    return initWithSprites(background, progress, thumb, selected);
}

bool ControlSlider::initWithSprites(Sprite* background, Sprite* progress, Sprite* thumb,
                                    Sprite* selectedThumb) {
    if (!background || !progress || !thumb || !selectedThumb) return false;
    if (!Control::init()) return false;
    ignoreAnchorPointForPosition(false);
    setBackgroundSprite(background);
    setProgressSprite(progress);
    setThumbSprite(thumb);
    setSelectedThumbSprite(selectedThumb);

    // The union makes the control tall enough for a thumb higher than the track: a 200 by 10 track
    // and a 30 by 40 thumb centred on the same point give 200 by 40.
    const Rect box = ControlUtils::rectUnion(background->getBoundingBox(), thumb->getBoundingBox());
    setContentSize(box.size);
    background->setAnchorPoint(Vec2(0.5f, 0.5f));
    background->setPosition(_contentSize.width / 2, _contentSize.height / 2);
    addChild(background);
    // Anchored at its left edge, the progress sprite grows to the right when its width changes.
    progress->setAnchorPoint(Vec2(0.0f, 0.5f));
    progress->setPosition(0.0f, _contentSize.height / 2);
    addChild(progress);
    // This sets the thumb's height for good as far as layout goes, since needsLayout changes x and
    // keeps y.
    thumb->setPosition(0.0f, _contentSize.height / 2);
    addChild(thumb);
    selectedThumb->setPosition(0.0f, _contentSize.height / 2);
    selectedThumb->setVisible(false);
    addChild(selectedThumb);

    _minimumValue = 0;
    _maximumValue = 1;
    // A touch may reach the whole range until the allowed range is narrowed.
    _minimumAllowedValue = 0;
    _maximumAllowedValue = 1;
    // Comes after the limits, which setValue clamps to, and after the sprites, which its layout
    // moves.
    setValue(_minimumValue);
    return true;
}

void ControlSlider::setThumbSprite(Sprite* sprite) {
    // Swaps the held reference; placing the sprite in the node tree is a separate step, done in
    // initWithSprites.
    setRetained(_thumbSprite, sprite);
}
void ControlSlider::setSelectedThumbSprite(Sprite* sprite) {
    setRetained(_selectedThumbSprite, sprite);
}
void ControlSlider::setProgressSprite(Sprite* sprite) {
    setRetained(_progressSprite, sprite);
}
void ControlSlider::setBackgroundSprite(Sprite* sprite) {
    setRetained(_backgroundSprite, sprite);
}

void ControlSlider::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    if (_thumbSprite) _thumbSprite->setOpacity(enabled ? 255 : 128);
}

void ControlSlider::setValue(float value) {
    // Clamps to the full range, not the allowed one, so code may set a value that a drag could not
    // reach.
    value = std::min(std::max(value, _minimumValue), _maximumValue);
    _value = value;
    needsLayout();
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

void ControlSlider::setMinimumValue(float value) {
    _minimumValue = value;
    // Overwrites an allowed minimum set earlier, so narrow the allowed range after setting the
    // full one.
    _minimumAllowedValue = value;
    if (_minimumValue >= _maximumValue) _maximumValue = _minimumValue + 1.0f;
    setValue(_value);
}

void ControlSlider::setMaximumValue(float value) {
    _maximumValue = value;
    // Resets the allowed maximum too. With a range of 0 to 10 and a value of 8, a maximum of 5
    // brings the value down to 5.
    _maximumAllowedValue = value;
    if (_maximumValue <= _minimumValue) _minimumValue = _maximumValue - 1.0f;
    setValue(_value);
}

void ControlSlider::needsLayout() {
    // Lets setValue run on a control whose sprites are not set yet; the value is kept and nothing
    // is drawn.
    if (!_thumbSprite || !_selectedThumbSprite || !_progressSprite || !_backgroundSprite) return;
    const float range = _maximumValue - _minimumValue;
    const float percent = range != 0.0f ? (_value - _minimumValue) / range : 0.0f;
    Vec2 position = _thumbSprite->getPosition();
    // With a range of 0 to 10, a value of 4 and a track 200 wide, percent is 0.4 and both thumbs
    // go to x 80.
    position.x = percent * _backgroundSprite->getContentSize().width;
    _thumbSprite->setPosition(position);
    _selectedThumbSprite->setPosition(position);

    Rect textureRect = _progressSprite->getTextureRect();
    // The progress image is cropped to the thumb's x rather than scaled, so its picture is not
    // squeezed.
    textureRect.size.width = position.x;
    _progressSprite->setTextureRect(textureRect, _progressSprite->isTextureRectRotated(), textureRect.size);
}

bool ControlSlider::isTouchInside(Touch* touch) {
    Vec2 location = touch->getLocation();
    // The bounding box is in the parent's space, so the touch must be converted to that space, not
    // to the slider's own.
    if (_parent) location = _parent->convertToNodeSpace(location);
    Rect box = getBoundingBox();
    const float thumbWidth = _thumbSprite ? _thumbSprite->getContentSize().width : 0.0f;
    box.size.width += thumbWidth;
    // At either limit the thumb is centred on the track's end, so half of it sticks out and must
    // still be grabbable: 0 to 200 with a thumb 30 wide becomes -15 to 215.
    box.origin.x -= thumbWidth / 2;
    return box.containsPoint(location);
}

Vec2 ControlSlider::locationFromTouch(Touch* touch) {
    Vec2 location = convertToNodeSpace(touch->getLocation());
    const float width = _backgroundSprite ? _backgroundSprite->getContentSize().width : 0.0f;
    // A drag that runs past an end keeps holding that end's value.
    location.x = std::min(std::max(location.x, 0.0f), width);
    return location;
}

// The inverse of the layout: x 50 on a track 200 wide with a range of 0 to 10 gives 2.5, or 2 if
// the allowed maximum is 2. A track without width yields the minimum before the allowed limits
// apply.
float ControlSlider::valueFromLocation(const Vec2& location) const {
    const float width = _backgroundSprite ? _backgroundSprite->getContentSize().width : 0.0f;
    const float fraction = width > 0.0f ? location.x / width : 0.0f;
    float value = _minimumValue + fraction * (_maximumValue - _minimumValue);
    value = std::min(value, _maximumAllowedValue);
    value = std::max(value, _minimumAllowedValue);
    return value;
}

bool ControlSlider::onTouchBegan(Touch* touch, Event*) {
    if (!isTouchInside(touch) || !isEnabled() || !isVisible()) return false;
    sliderBegan(locationFromTouch(touch));
    return true;
}

void ControlSlider::onTouchMoved(Touch* touch, Event*) {
    sliderMoved(locationFromTouch(touch));
}

void ControlSlider::onTouchEnded(Touch*, Event*) {
    sliderEnded(Vec2::ZERO);
}

void ControlSlider::onTouchCancelled(Touch*, Event*) {
    // Does not go through sliderEnded, which would set the value and send another event; the value
    // from the last move stays.
    if (_thumbSprite) _thumbSprite->setVisible(true);
    if (_selectedThumbSprite) _selectedThumbSprite->setVisible(false);
    setSelected(false);
}

void ControlSlider::sliderBegan(const Vec2& location) {
    setSelected(true);
    _thumbSprite->setVisible(false);
    _selectedThumbSprite->setVisible(true);
    // The value jumps to the touched point at once, without waiting for a move.
    setValue(valueFromLocation(location));
}

void ControlSlider::sliderMoved(const Vec2& location) {
    setValue(valueFromLocation(location));
}

void ControlSlider::sliderEnded(const Vec2&) {
    // The end location carries no position, so the value is read back from where the last layout
    // left the thumb. This sends a closing event and must run before the slider is deselected.
    if (isSelected()) setValue(valueFromLocation(_thumbSprite->getPosition()));
    _thumbSprite->setVisible(true);
    _selectedThumbSprite->setVisible(false);
    setSelected(false);
}

} // namespace kite::extension
