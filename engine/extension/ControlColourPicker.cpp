/*
 * Implements a colour picker made of a hue ring and a saturation and brightness square, joined by
 * a parent panel that holds the chosen colour as HSV. A touch on a sub-picker updates its own
 * value and sends VALUE_CHANGED; the panel's handler copies that value into its HSV, sets its RGB
 * colour and sends the event on to its own listeners. In the other direction, setting a colour on
 * the panel converts it to HSV and moves both sliders without any sub-picker event. The panel
 * loads the sprite sheet before it builds the sub-pickers.
 */
#include "extension/ControlColourPicker.h"

#include "2d/sprites/Sprite.h"
#include "2d/sprites/SpriteBatchNode.h"
#include "2d/sprites/SpriteFrameCache.h"
#include "base/FileUtils.h"
#include "extension/RetainedSetter.h"

#include <cmath>
#include <numbers>

namespace kite::extension {

namespace {

// Channels must lie between 0 and 1, since converting a value outside the range of a byte is
// undefined. Fractions are cut off, not rounded: 0.5 gives 127.5 and becomes 127.
Color3B bytesOf(const RGBA& rgb) {
    return Color3B(static_cast<uint8_t>(rgb.r * 255.0), static_cast<uint8_t>(rgb.g * 255.0),
                   static_cast<uint8_t>(rgb.b * 255.0));
}

// Takes a freshly allocated picker and either deletes it and returns null or hands it to the
// autorelease pool.
template <class Picker>
Picker* initPicker(Picker* picker, Node* target, Vec2 position) {
    if (!picker->initWithTargetAndPos(target, position)) {
        delete picker;
        return nullptr;
    }
    picker->autorelease();
    return picker;
}

} // namespace

// --- hue ring ---

ControlHuePicker* ControlHuePicker::create(Node* target, Vec2 position) {
    return initPicker(new ControlHuePicker(), target, position);
}

ControlHuePicker::~ControlHuePicker() {
    removeAllChildrenWithCleanup(true);
    releaseRetained(_background);
    releaseRetained(_slider);
}

bool ControlHuePicker::initWithTargetAndPos(Node* target, Vec2 position) {
    if (!Control::init()) return false;
    setBackground(ControlUtils::addSpriteToTarget("huePickerBackground.png", target, position, Vec2::ZERO));
    setSlider(ControlUtils::addSpriteToTarget("colourPicker.png", target, position, Vec2(0.5f, 0.5f)));
    if (!_background || !_slider) return failInit();
    // The left middle of the background stands for hue 0, matching the angle of -180 degrees that
    // setHuePercentage works out for it.
    _slider->setPosition(position.x, position.y + _background->getBoundingBox().size.height * 0.5f);
    _startPos = position;
    _hue = 0;
    _huePercentage = 0;
    return true;
}

void ControlHuePicker::setBackground(Sprite* sprite) {
    setRetained(_background, sprite);
}

void ControlHuePicker::setSlider(Sprite* sprite) {
    setRetained(_slider, sprite);
}

// Takes degrees and passes them on as a fraction of a full turn; 90 becomes 0.25. No event is
// sent, so the panel can call this from its own handler without a loop.
void ControlHuePicker::setHue(float hue) {
    _hue = hue;
    setHuePercentage(hue / 360.0f);
}

// Takes a fraction from 0 to 1, despite the name. The values are stored even when there are no
// sprites to move.
void ControlHuePicker::setHuePercentage(float percentage) {
    _huePercentage = percentage;
    _hue = percentage * 360.0f;
    if (!_background || !_slider) return;
    const Rect bounds = _background->getBoundingBox();
    const Vec2 centre(_startPos.x + bounds.size.width * 0.5f, _startPos.y + bounds.size.height * 0.5f);
    // The slider travels on a circle 15 units inside the background's edge: a width of 150 gives a
    // radius of 60.
    const float limit = bounds.size.width * 0.5f - 15.0f;
    // Hue 0 points left and the angle grows anticlockwise. A fraction of 0.25 gives 90 - 180 = -90
    // degrees, straight down, and 0.5 gives 0 degrees, to the right.
    const double angle = (percentage * 360.0 - 180.0) * std::numbers::pi / 180.0;
    _slider->setPosition(centre.x + limit * static_cast<float>(std::cos(angle)),
                         centre.y + limit * static_cast<float>(std::sin(angle)));
}

void ControlHuePicker::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    if (_slider) _slider->setOpacity(enabled ? 255 : 128);
}

void ControlHuePicker::updateSliderPosition(Vec2 location) {
    const Rect bounds = _background->getBoundingBox();
    const Vec2 centre(_startPos.x + bounds.size.width * 0.5f, _startPos.y + bounds.size.height * 0.5f);
    // The inverse of the angle in setHuePercentage. atan2 covers -180 to 180 degrees, so adding
    // 180 gives a hue from 0 to 360; a touch directly right of the centre gives 0 + 180 = 180.
    const double angle =
        std::atan2(location.y - centre.y, location.x - centre.x) * 180.0 / std::numbers::pi + 180.0;
    setHue(static_cast<float>(angle));
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

// Accepts a touch only within a band around the fixed point (-10, 0). A touch at (60, 0) is 70
// away and moves the slider, while one at (0, 0) is 10 away and is ignored.
bool ControlHuePicker::checkSliderPosition(Vec2 location) {
    const float distance = std::sqrt((location.x + 10) * (location.x + 10) + location.y * location.y);
    if (distance > 59 && distance < 80) {
        updateSliderPosition(location);
        return true;
    }
    return false;
}

bool ControlHuePicker::onTouchBegan(Touch* touch, Event*) {
    if (!isEnabled() || !isVisible() || !_background) return false;
    return checkSliderPosition(getTouchLocation(touch));
}

// Moves that stray off the band leave the hue as it was, and the drag picks up again when the
// finger returns.
void ControlHuePicker::onTouchMoved(Touch* touch, Event*) {
    checkSliderPosition(getTouchLocation(touch));
}

// --- saturation and brightness square ---

ControlSaturationBrightnessPicker* ControlSaturationBrightnessPicker::create(Node* target, Vec2 position) {
    return initPicker(new ControlSaturationBrightnessPicker(), target, position);
}

ControlSaturationBrightnessPicker::~ControlSaturationBrightnessPicker() {
    removeAllChildrenWithCleanup(true);
    // These pointers are assigned directly and never retained, unlike those of the hue ring, so
    // there is nothing to release.
    _background = _overlay = _shadow = _slider = nullptr;
}

bool ControlSaturationBrightnessPicker::initWithTargetAndPos(Node* target, Vec2 position) {
    if (!Control::init()) return false;
    _background = ControlUtils::addSpriteToTarget("colourPickerBackground.png", target, position, Vec2::ZERO);
    _overlay = ControlUtils::addSpriteToTarget("colourPickerOverlay.png", target, position, Vec2::ZERO);
    _shadow = ControlUtils::addSpriteToTarget("colourPickerShadow.png", target, position, Vec2::ZERO);
    _slider = ControlUtils::addSpriteToTarget("colourPicker.png", target, position, Vec2(0.5f, 0.5f));
    if (!_background || !_overlay || !_shadow || !_slider) return failInit();
    _startPos = position;
    _boxPos = 35;
    // The box is half as wide as the background; a background 200 wide gives 100.
    _boxSize = static_cast<int>(_background->getContentSize().width / 2);
    return true;
}

// Tints the background with the hue at full saturation and brightness, so its colour depends on
// the hue alone.
void ControlSaturationBrightnessPicker::updateHueColour(HSV hsv) {
    HSV pure = hsv;
    pure.s = 1;
    pure.v = 1;
    if (_background) _background->setColor(bytesOf(ControlUtils::rgbFromHsv(pure)));
}

// Saturation falls from left to right and brightness rises from bottom to top. With a start of (0,
// 0), a box position of 35 and a box size of 100, s = 0.25 and v = 0.5 give x = 35 + 75 = 110 and
// y = 35 + 50 = 85.
void ControlSaturationBrightnessPicker::placeSliderForHsv(HSV hsv) {
    const float x = _startPos.x + _boxPos + _boxSize * (1.0f - static_cast<float>(hsv.s));
    const float y = _startPos.y + _boxPos + _boxSize * static_cast<float>(hsv.v);
    updateSliderPosition(Vec2(x, y));
}

void ControlSaturationBrightnessPicker::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    if (_slider) _slider->setOpacity(enabled ? 255 : 128);
}

// Moves the slider and works out saturation and brightness from its place. It sends no event, so
// placing the slider from code stays silent; checkSliderPosition sends the event for touches.
void ControlSaturationBrightnessPicker::updateSliderPosition(Vec2 p) {
    // The box size is a divisor below, so zero must not get through.
    if (!_background || !_slider || _boxSize <= 0) return;
    const Rect bounds = _background->getBoundingBox();
    const Vec2 centre(_startPos.x + bounds.size.width * 0.5f, _startPos.y + bounds.size.height * 0.5f);
    const float limit = bounds.size.width * 0.5f;
    const float dx = p.x - centre.x;
    const float dy = p.y - centre.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // A point beyond the circle is pulled back along the line to the centre. With a radius of 100,
    // a point 150 to the right ends up 100 to the right.
    if (distance > limit && distance > 0.0f) {
        p = Vec2(centre.x + dx / distance * limit, centre.y + dy / distance * limit);
    }
    _slider->setPosition(p);

    // The slider is already placed, so this clamp affects only the values. The slider may sit in
    // the circle outside the box while saturation and brightness stay between 0 and 1.
    const float left = _startPos.x + _boxPos;
    const float bottom = _startPos.y + _boxPos;
    if (p.x < left) {
        p.x = left;
    } else if (p.x > left + _boxSize - 1) {
        p.x = left + _boxSize - 1;
    }
    if (p.y < bottom) {
        p.y = bottom;
    } else if (p.y > bottom + _boxSize) {
        p.y = bottom + _boxSize;
    }
    _saturation = 1.0f - std::fabs((left - p.x) / static_cast<float>(_boxSize));
    _brightness = std::fabs((bottom - p.y) / static_cast<float>(_boxSize));
}

bool ControlSaturationBrightnessPicker::checkSliderPosition(Vec2 location) {
    if (!_background) return false;
    const Rect bounds = _background->getBoundingBox();
    const Vec2 centre(_startPos.x + bounds.size.width * 0.5f, _startPos.y + bounds.size.height * 0.5f);
    const float dx = location.x - centre.x;
    const float dy = location.y - centre.y;
    // The touch area is the whole circle around the box, so touches near its rim count and take
    // the nearest box values.
    if (std::sqrt(dx * dx + dy * dy) <= bounds.size.width * 0.5f) {
        updateSliderPosition(location);
        sendActionsForControlEvents(EventType::VALUE_CHANGED);
        return true;
    }
    return false;
}

bool ControlSaturationBrightnessPicker::onTouchBegan(Touch* touch, Event*) {
    if (!isEnabled() || !isVisible()) return false;
    return checkSliderPosition(getTouchLocation(touch));
}

void ControlSaturationBrightnessPicker::onTouchMoved(Touch* touch, Event*) {
    checkSliderPosition(getTouchLocation(touch));
}

// --- colour picker ---

ControlColourPicker* ControlColourPicker::create() {
    auto* picker = new ControlColourPicker();
    if (!picker->init()) {
        delete picker;
        return nullptr;
    }
    picker->autorelease();
    return picker;
}

ControlColourPicker::~ControlColourPicker() {
    releaseRetained(_background);
    releaseRetained(_huePicker);
    releaseRetained(_colourPicker);
}

bool ControlColourPicker::init() {
    if (!Control::init()) return false;
    // Checked first so that a missing sheet makes init fail before anything tries to load it.
    if (!FileUtils::getInstance()->isFileExist(kSpriteSheet)) return failInit();
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSpriteSheet);
    SpriteBatchNode* spriteSheet = SpriteBatchNode::create(kSpriteSheetImage, 29);
    if (spriteSheet == nullptr) return failInit();
    addChild(spriteSheet);

    _hsv = HSV();
    setBackground(ControlUtils::addSpriteToTarget("menuColourPanelBackground.png", spriteSheet, Vec2::ZERO,
                                                  Vec2(0.5f, 0.5f)));
    if (_background == nullptr) return failInit();
    const Size panel = _background->getContentSize();
    // The background is anchored at its middle, so half its size is taken off to reach the lower
    // left corner, from which both sub-pickers are placed.
    const Vec2 origin(_background->getPositionX() - panel.width / 2,
                      _background->getPositionY() - panel.height / 2);

    ControlHuePicker* hue = ControlHuePicker::create(spriteSheet, Vec2(origin.x + 8, origin.y + 8));
    ControlSaturationBrightnessPicker* square =
        ControlSaturationBrightnessPicker::create(spriteSheet, Vec2(origin.x + 28, origin.y + 28));
    if (!hue || !square) return failInit();
    // Retained here because the sub-pickers come back autoreleased and are added as children only
    // at the end.
    setHuePicker(hue);
    setcolourPicker(square);

    _huePicker->addTargetWithActionForControlEvents(
        this, controlHandler(&ControlColourPicker::hueSliderValueChanged), EventType::VALUE_CHANGED);
    _colourPicker->addTargetWithActionForControlEvents(
        this, controlHandler(&ControlColourPicker::colourSliderValueChanged), EventType::VALUE_CHANGED);

    // Puts both sliders in line with the starting HSV. The handlers are already attached, but
    // these updates send no events.
    updateSubPickers();
    addChild(_huePicker);
    addChild(_colourPicker);
    setContentSize(_background->getContentSize());
    return true;
}

void ControlColourPicker::setcolourPicker(ControlSaturationBrightnessPicker* picker) {
    setRetained(_colourPicker, picker);
}

void ControlColourPicker::setHuePicker(ControlHuePicker* picker) {
    setRetained(_huePicker, picker);
}

void ControlColourPicker::setBackground(Sprite* sprite) {
    setRetained(_background, sprite);
}

// Keeps the HSV in step with a colour set from outside. Channels are divided by 255.0 to avoid
// integer division, so 51 becomes 0.2. Before the sub-pickers exist, only the stored values
// change.
void ControlColourPicker::setColor(const Color3B& colour) {
    Control::setColor(colour);
    RGBA rgba;
    rgba.r = colour.r / 255.0;
    rgba.g = colour.g / 255.0;
    rgba.b = colour.b / 255.0;
    rgba.a = 1.0;
    _hsv = ControlUtils::hsvFromRgb(rgba);
    updateSubPickers();
}

void ControlColourPicker::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    if (_huePicker) _huePicker->setEnabled(enabled);
    if (_colourPicker) _colourPicker->setEnabled(enabled);
}

void ControlColourPicker::updateSubPickers() {
    if (!_huePicker || !_colourPicker) return;
    _huePicker->setHue(static_cast<float>(_hsv.h));
    _colourPicker->updateHueColour(_hsv);
    _colourPicker->placeSliderForHsv(_hsv);
}

// Unlike updateSubPickers, leaves the slider of the square alone, because a change of hue does not
// alter saturation or brightness.
void ControlColourPicker::updateControlPicker() {
    if (!_huePicker || !_colourPicker) return;
    _huePicker->setHue(static_cast<float>(_hsv.h));
    _colourPicker->updateHueColour(_hsv);
}

void ControlColourPicker::hueSliderValueChanged(Ref* sender, Control::EventType) {
    // Only from a hue picker, on a picker that has both of its own.
    auto* picker = dynamic_cast<ControlHuePicker*>(sender);
    if (!picker || !_huePicker || !_colourPicker) return;
    _hsv.h = picker->getHue();
    // Calls the base version on purpose: this class's setColor would work out the HSV again from
    // RGB bytes. Black and greys carry no hue, so the hue just chosen would be lost.
    Control::setColor(bytesOf(ControlUtils::rgbFromHsv(_hsv)));
    // Listeners run before the square is tinted again, but the panel's colour is already the new
    // one.
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
    updateControlPicker();
}

// Takes saturation and brightness from the square and keeps the stored hue, so dragging through
// black or grey does not reset the ring.
void ControlColourPicker::colourSliderValueChanged(Ref* sender, Control::EventType) {
    auto* picker = dynamic_cast<ControlSaturationBrightnessPicker*>(sender);
    if (!picker || !_huePicker || !_colourPicker) return;
    _hsv.s = picker->getSaturation();
    _hsv.v = picker->getBrightness();
    Control::setColor(bytesOf(ControlUtils::rgbFromHsv(_hsv)));
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

// The panel claims no touches itself; the two sub-pickers handle their own.
bool ControlColourPicker::onTouchBegan(Touch*, Event*) {
    return false;
}

} // namespace kite::extension
