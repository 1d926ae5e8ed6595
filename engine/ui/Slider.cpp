/*
 * Turns a percentage into a thumb position and a visible progress width, and touches on the thumb
 * back into a percentage. Loading a bar picture or resizing marks the bars dirty; adaptRenderers
 * later fits the track, which sets _barLength, and then the progress bar. Both fits normally end
 * in setPercent, which lays things out from _percent and _barLength. Touches run the other way,
 * through percentAt, setPercent and percentChangedEvent.
 */
#include "ui/Slider.h"

#include "2d/nodes/Scale9Sprite.h"
#include "2d/sprites/Sprite.h"
#include "base/CreateAutoreleased.h"
#include "base/Touch.h"
#include "ui/PictureRenderer.h"

namespace kite::ui {

using extension::Scale9Sprite;

Slider* Slider::create() {
    return createAutoreleased<Slider>([](Slider* slider) { return slider->init(); });
}

Ref* Slider::createInstance() {
    return create();
}

Slider::Slider() {
    setTouchEnabled(true);
}

Slider::~Slider() = default;

bool Slider::init() {
    return Widget::init();
}

// The renderers must exist before loading, setPercent or touches, which use them without null
// checks. Both bars start as plain pictures, in line with _scale9Enabled being false.
void Slider::initRenderer() {
    _barRenderer = picture::create(false);
    _progressBarRenderer = picture::create(false);
    // Anchored at the middle of the left edge, so a change of width moves only the right end.
    _progressBarRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
    addProtectedChild(_barRenderer, -2, -1);
    // Same order as the track, so being added second keeps it on top; the thumb's -1 draws above
    // both.
    addProtectedChild(_progressBarRenderer, -2, -1);
    _slidBallNormalRenderer = Sprite::create();
    _slidBallPressedRenderer = Sprite::create();
    _slidBallPressedRenderer->setVisible(false);
    _slidBallDisabledRenderer = Sprite::create();
    _slidBallDisabledRenderer->setVisible(false);
    _slidBallRenderer = Node::create();
    _slidBallRenderer->addChild(_slidBallNormalRenderer);
    _slidBallRenderer->addChild(_slidBallPressedRenderer);
    _slidBallRenderer->addChild(_slidBallDisabledRenderer);
    addProtectedChild(_slidBallRenderer, -1, -1);
}

void Slider::loadBarTexture(const std::string& fileName, TextureResType texType) {
    // An empty name keeps the current picture, so setScale9Enabled and copySpecialProperties can
    // pass stored names that were never set.
    if (fileName.empty()) return;
    _textureFile = fileName;
    _barTexType = texType;
    picture::fill(_barRenderer, _scale9Enabled, fileName, static_cast<int>(texType));
    _barRendererAdaptDirty = true;
    _progressBarRendererDirty = true;
    updateContentSizeWithTextureSize(_barRenderer->getContentSize());
}

void Slider::loadProgressBarTexture(const std::string& fileName, TextureResType texType) {
    if (fileName.empty()) return;
    _progressBarTextureFile = fileName;
    _progressBarTexType = texType;
    picture::fill(_progressBarRenderer, _scale9Enabled, fileName, static_cast<int>(texType));
    // Set again because setScale9Enabled may have just put a new node here.
    _progressBarRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
    // The uncut size, taken right after filling. setPercent works out each cut from it, so it must
    // not be read from a bar that is already cut.
    _progressBarTextureSize = _progressBarRenderer->getContentSize();
    _progressBarRendererDirty = true;
}

void Slider::loadBall(Sprite* ball, std::string& storedName, TextureResType& storedType,
                      const std::string& fileName, TextureResType texType) {
    if (fileName.empty()) return;
    storedName = fileName;
    storedType = texType;
    picture::fill(ball, false, fileName, static_cast<int>(texType));
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed,
                                  const std::string& disabled, TextureResType texType) {
    loadSlidBallTextureNormal(normal, texType);
    loadSlidBallTexturePressed(pressed, texType);
    loadSlidBallTextureDisabled(disabled, texType);
}

void Slider::loadSlidBallTextureNormal(const std::string& normal, TextureResType texType) {
    loadBall(_slidBallNormalRenderer, _slidBallNormalTextureFile, _ballNTexType, normal, texType);
}

void Slider::loadSlidBallTexturePressed(const std::string& pressed, TextureResType texType) {
    loadBall(_slidBallPressedRenderer, _slidBallPressedTextureFile, _ballPTexType, pressed, texType);
}

void Slider::loadSlidBallTextureDisabled(const std::string& disabled, TextureResType texType) {
    loadBall(_slidBallDisabledRenderer, _slidBallDisabledTextureFile, _ballDTexType, disabled, texType);
}

// Swaps both bar nodes for the other kind, then restores pictures, size mode and cap insets. The
// flag changes first because the loads read it and setPercent casts the progress bar by it: flag
// and node kind must agree whenever setPercent runs.
void Slider::setScale9Enabled(bool enabled) {
    if (_scale9Enabled == enabled) return;
    _scale9Enabled = enabled;
    _barRenderer = picture::replace(this, _barRenderer, _scale9Enabled, -2);
    _progressBarRenderer = picture::replace(this, _progressBarRenderer, _scale9Enabled, -2);
    loadBarTexture(_textureFile, _barTexType);
    loadProgressBarTexture(_progressBarTextureFile, _progressBarTexType);
    picture::followModeSwitch(this, _scale9Enabled, _prevIgnoreSize);
    setCapInsetsBarRenderer(_capInsetsBarRenderer);
    setCapInsetProgressBarRebderer(_capInsetsProgressBarRenderer);
}

void Slider::ignoreContentAdaptWithSize(bool ignore) {
    picture::ignoreContentAdaptWithSize(this, _scale9Enabled, ignore, _prevIgnoreSize);
}

void Slider::setCapInsets(const Rect& capInsets) {
    setCapInsetsBarRenderer(capInsets);
    setCapInsetProgressBarRebderer(capInsets);
}

// The insets are remembered even while nine-slice is off; setScale9Enabled applies them to the new
// node later.
void Slider::setCapInsetsBarRenderer(const Rect& capInsets) {
    _capInsetsBarRenderer = capInsets;
    picture::setCapInsets(_barRenderer, _scale9Enabled, capInsets);
}

void Slider::setCapInsetProgressBarRebderer(const Rect& capInsets) {
    _capInsetsProgressBarRenderer = capInsets;
    picture::setCapInsets(_progressBarRenderer, _scale9Enabled, capInsets);
}

// With _barLength 200 and percent 25 the thumb's x is 50. A nine-slice progress bar becomes 50
// wide, while a plain one with a 120 wide texture is cut to 30, in its own units, because
// fitProgressBar stretches it through the node's scale. Before the first fit _barLength is 0, so
// the thumb stays at x 0 until fitBar calls this again.
void Slider::setPercent(int percent) {
    if (percent > 100) percent = 100;
    if (percent < 0) percent = 0;
    _percent = percent;
    float share = static_cast<float>(percent) / 100.0f;
    float distance = _barLength * share;
    _slidBallRenderer->setPosition(distance, getContentSize().height * 0.5f);
    if (_scale9Enabled) {
        static_cast<Scale9Sprite*>(_progressBarRenderer)
            ->setPreferredSize(Size(distance, _progressBarTextureSize.height));
    } else {
        picture::cutWidth(_progressBarRenderer, _progressBarTextureSize.width * share);
    }
}

void Slider::addEventListener(Ref* target, Selector selector) {
    _eventTarget.reset(target);
    _eventSelector = selector;
}

bool Slider::hitTest(const Vec2& pt) const {
    // Converted into the thumb sprite's own space, so its place along the bar is already accounted
    // for; the edges count as inside.
    Vec2 local = _slidBallNormalRenderer->convertToNodeSpace(pt);
    const Size& size = _slidBallNormalRenderer->getContentSize();
    return local.x >= 0.0f && local.y >= 0.0f && local.x <= size.width && local.y <= size.height;
}

// The cast drops the fraction: x 59 on a bar of 200 gives 29.5, so 29. Results past either end,
// such as 110 or -5, are left for setPercent to clamp.
int Slider::percentAt(float x) const {
    if (_barLength <= 0.0f) return 0;
    return static_cast<int>(x / _barLength * 100.0f);
}

bool Slider::onTouchBegan(Touch* touch, Event* unusedEvent) {
    bool hit = Widget::onTouchBegan(touch, unusedEvent);
    if (hit) {
        Vec2 local = convertToNodeSpace(getTouchBeganPosition());
        setPercent(percentAt(local.x));
        percentChangedEvent();
    }
    return hit;
}

// Does not test the thumb again, so a drag may leave it and still move the value. Each call
// reports, even when the percent is unchanged.
void Slider::onTouchMoved(Touch* touch, Event* unusedEvent) {
    (void)unusedEvent;
    _touchMovePosition = touch->getLocation();
    Vec2 local = convertToNodeSpace(_touchMovePosition);
    setPercent(percentAt(local.x));
    percentChangedEvent();
}

// A handler may drop the last outside reference, so the slider holds itself through both calls.
// The release may then destroy it: nothing after it, here or in the touch handlers, may use
// members.
void Slider::percentChangedEvent() {
    retain();
    Ref* target = _eventTarget.get();
    if (target && _eventSelector) {
        (target->*_eventSelector)(this, static_cast<int>(EventType::PERCENT_CHANGED));
    }
    if (_eventCallback) _eventCallback(this, EventType::PERCENT_CHANGED);
    release();
}

void Slider::showBall(Sprite* shown) {
    for (Sprite* ball : {_slidBallNormalRenderer, _slidBallPressedRenderer, _slidBallDisabledRenderer}) {
        ball->setVisible(ball == shown);
    }
}

void Slider::onPressStateChangedToNormal() {
    showBall(_slidBallNormalRenderer);
}

void Slider::onPressStateChangedToPressed() {
    showBall(_slidBallPressedRenderer);
}

void Slider::onPressStateChangedToDisabled() {
    showBall(_slidBallDisabledRenderer);
}

Size Slider::getVirtualRendererSize() const {
    return _barRenderer ? _barRenderer->getContentSize() : Size();
}

void Slider::onSizeChanged() {
    Widget::onSizeChanged();
    _barRendererAdaptDirty = true;
    _progressBarRendererDirty = true;
}

// The track goes first: fitBar sets _barLength, which the setPercent at the end of fitProgressBar
// needs.
void Slider::adaptRenderers() {
    if (_barRendererAdaptDirty) {
        fitBar();
        _barRendererAdaptDirty = false;
    }
    if (_progressBarRendererDirty) {
        fitProgressBar();
        _progressBarRendererDirty = false;
    }
}

void Slider::fitBar() {
    const Size& size = getContentSize();
    // The thumb travels the whole widget width, not the width of the track's picture.
    _barLength = size.width;
    if (!isIgnoreContentAdaptWithSize()) {
        picture::Fit fit =
            picture::fit(_barRenderer, _scale9Enabled, false, size, _barRenderer->getContentSize());
        if (!fit.placed) return;
    } else {
        _barRenderer->setScale(1.0f);
    }
    _barRenderer->setPosition(size.width * 0.5f, size.height * 0.5f);
    // Same percent, new length: at 50 percent, going from 200 to 300 moves the thumb from x 100 to
    // 150.
    setPercent(_percent);
}

// Gives the progress bar its uncut size for the current mode, then lets setPercent cut it. Plain
// pictures are scaled; nine-slice ones are resized, and only when the widget's own size is in
// force.
void Slider::fitProgressBar() {
    const Size& size = getContentSize();
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    if (isIgnoreContentAdaptWithSize()) {
        if (!_scale9Enabled) {
            picture::stretch(size, _progressBarTextureSize, scaleX, scaleY);
            _progressBarRenderer->setScaleX(scaleX);
            _progressBarRenderer->setScaleY(scaleY);
        }
    } else if (_scale9Enabled) {
        static_cast<Scale9Sprite*>(_progressBarRenderer)->setPreferredSize(size);
        // Read back before setPercent narrows the bar, since setPercent takes the height from it.
        _progressBarTextureSize = _progressBarRenderer->getContentSize();
    } else {
        if (!picture::stretch(size, _progressBarTextureSize, scaleX, scaleY)) {
            _progressBarRenderer->setScale(1.0f);
            return;
        }
        _progressBarRenderer->setScaleX(scaleX);
        _progressBarRenderer->setScaleY(scaleY);
    }
    _progressBarRenderer->setPosition(0.0f, size.height * 0.5f);
    setPercent(_percent);
}

// The mode is copied first, so the pictures load into nodes of the right kind. A widget that is
// not a Slider is ignored. The percent is copied without sending an event.
void Slider::copySpecialProperties(Widget* widget) {
    auto* model = dynamic_cast<Slider*>(widget);
    if (!model) return;
    _prevIgnoreSize = model->_prevIgnoreSize;
    setScale9Enabled(model->_scale9Enabled);
    loadBarTexture(model->_textureFile, model->_barTexType);
    loadProgressBarTexture(model->_progressBarTextureFile, model->_progressBarTexType);
    loadSlidBallTextureNormal(model->_slidBallNormalTextureFile, model->_ballNTexType);
    loadSlidBallTexturePressed(model->_slidBallPressedTextureFile, model->_ballPTexType);
    loadSlidBallTextureDisabled(model->_slidBallDisabledTextureFile, model->_ballDTexType);
    setPercent(model->_percent);
    _eventTarget.reset(model->_eventTarget.get());
    _eventSelector = model->_eventSelector;
    _eventCallback = model->_eventCallback;
}

} // namespace kite::ui
