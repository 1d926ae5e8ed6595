/*
 * Shows a picture up to a percentage of its length, anchored at the end it grows from. loadTexture
 * puts the picture into the renderer and records its natural size, fitBar derives _totalLength
 * from that size or from the widget's own, and cutToPercent turns the percent into a narrower
 * texture rectangle or nine-slice width. A percent set while _totalLength is still 0 waits in
 * _percentPending until a fit gives a length. Size changes just mark the renderer dirty, and
 * adaptRenderers does the refit later.
 */
#include "ui/LoadingBar.h"

#include "2d/nodes/Scale9Sprite.h"
#include "2d/sprites/Sprite.h"
#include "base/CreateAutoreleased.h"
#include "ui/PictureRenderer.h"

namespace kite::ui {

LoadingBar* LoadingBar::create() {
    return createAutoreleased<LoadingBar>([](LoadingBar* bar) { return bar->init(); });
}

// A percentage outside 0..100 is dropped by setPercent, so the bar then keeps its default of 100.
LoadingBar* LoadingBar::create(const std::string& textureName, float percentage) {
    LoadingBar* bar = create();
    if (!bar) return nullptr;
    bar->loadTexture(textureName, TextureResType::LOCAL);
    bar->setPercent(percentage);
    return bar;
}

Ref* LoadingBar::createInstance() {
    return create();
}

LoadingBar::LoadingBar() = default;

LoadingBar::~LoadingBar() = default;

void LoadingBar::initRenderer() {
    _barRenderer = picture::create(false);
    addProtectedChild(_barRenderer, -1, -1);
    _barRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
}

void LoadingBar::loadTexture(const std::string& texture, TextureResType texType) {
    if (texture.empty()) return;
    _renderBarTexType = texType;
    _textureFile = texture;
    picture::load(_barRenderer, _scale9Enabled, texture, static_cast<int>(texType), _capInsets);
    // Taken right after loading, before any cut: fitBar and cutToPercent both measure against the
    // uncut picture.
    _barRendererTextureSize = _barRenderer->getContentSize();
    if (_direction == Direction::LEFT) {
        _barRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
        if (!_scale9Enabled) static_cast<Sprite*>(_barRenderer)->setFlippedX(false);
    } else if (_direction == Direction::RIGHT) {
        _barRenderer->setAnchorPoint(Vec2(1.0f, 0.5f));
        if (!_scale9Enabled) static_cast<Sprite*>(_barRenderer)->setFlippedX(true);
    }
    fitBar();
    updateContentSizeWithTextureSize(_barRendererTextureSize);
    // The size update above may change the content size that fitBar has just used, so another fit
    // is requested.
    _barRendererDirty = true;
}

void LoadingBar::setDirection(Direction direction) {
    if (_direction == direction) return;
    _direction = direction;
    bool right = _direction == Direction::RIGHT;
    if (!right && _direction != Direction::LEFT) return;
    _barRenderer->setAnchorPoint(Vec2(right ? 1.0f : 0.0f, 0.5f));
    placeForDirection();
    if (!_scale9Enabled) static_cast<Sprite*>(_barRenderer)->setFlippedX(right);
}

void LoadingBar::placeForDirection() {
    float y = getContentSize().height * 0.5f;
    if (_direction == Direction::LEFT) {
        _barRenderer->setPosition(0.0f, y);
    } else if (_direction == Direction::RIGHT) {
        // The renderer is anchored at its right edge here, so with a length of 200 it sits at x
        // 200 and grows leftwards.
        _barRenderer->setPosition(_totalLength, y);
    }
}

void LoadingBar::setPercent(float percent) {
    if (percent < 0.0f || percent > 100.0f) return;
    _percent = percent;
    if (_totalLength <= 0.0f) {
        _percentPending = true;
        return;
    }
    cutToPercent();
}

void LoadingBar::cutToPercent() {
    _percentPending = false;
    // At 25 percent, a plain picture 200 wide is cut to 50. If fitBar stretched it by 2 for a
    // widget 400 wide, 100 units show, a quarter of the length. A nine-slice bar gets that 100
    // directly as its preferred width.
    float share = _percent / 100.0f;
    if (_scale9Enabled) {
        static_cast<extension::Scale9Sprite*>(_barRenderer)
            ->setPreferredSize(Size(share * _totalLength, getContentSize().height));
    } else {
        picture::cutWidth(_barRenderer, _barRendererTextureSize.width * share);
    }
}

void LoadingBar::setScale9Enabled(bool enabled) {
    if (_scale9Enabled == enabled) return;
    // The flag and the renderer must change together, because the casts elsewhere pick the sprite
    // class by the flag. The new renderer starts empty, so texture, insets and percent are applied
    // to it again.
    _scale9Enabled = enabled;
    _barRenderer = picture::replace(this, _barRenderer, _scale9Enabled, -1);
    loadTexture(_textureFile, _renderBarTexType);
    picture::followModeSwitch(this, _scale9Enabled, _prevIgnoreSize);
    setCapInsets(_capInsets);
    setPercent(_percent);
}

void LoadingBar::setCapInsets(const Rect& capInsets) {
    _capInsets = capInsets;
    picture::setCapInsets(_barRenderer, _scale9Enabled, capInsets);
}

void LoadingBar::ignoreContentAdaptWithSize(bool ignore) {
    picture::ignoreContentAdaptWithSize(this, _scale9Enabled, ignore, _prevIgnoreSize);
}

void LoadingBar::onSizeChanged() {
    Widget::onSizeChanged();
    _barRendererDirty = true;
}

void LoadingBar::adaptRenderers() {
    if (!_barRendererDirty) return;
    fitBar();
    _barRendererDirty = false;
}

void LoadingBar::fitBar() {
    const Size& size = getContentSize();
    if (isIgnoreContentAdaptWithSize()) {
        if (!_scale9Enabled) {
            _totalLength = _barRendererTextureSize.width;
            _barRenderer->setScale(1.0f);
        }
    } else {
        _totalLength = size.width;
        if (_scale9Enabled) {
            static_cast<extension::Scale9Sprite*>(_barRenderer)
                ->setPreferredSize(Size(_percent / 100.0f * _totalLength, size.height));
        } else {
            float scaleX = 1.0f;
            float scaleY = 1.0f;
            // A picture without a usable natural size ends the fit here, so a pending percent
            // stays pending for a later one.
            if (!picture::stretch(size, _barRendererTextureSize, scaleX, scaleY)) {
                _barRenderer->setScale(1.0f);
                return;
            }
            _barRenderer->setScaleX(scaleX);
            _barRenderer->setScaleY(scaleY);
        }
    }
    if (_percentPending && _totalLength > 0.0f) cutToPercent();
    placeForDirection();
}

void LoadingBar::copySpecialProperties(Widget* widget) {
    auto* model = dynamic_cast<LoadingBar*>(widget);
    if (!model) return;
    _prevIgnoreSize = model->_prevIgnoreSize;
    setScale9Enabled(model->_scale9Enabled);
    loadTexture(model->_textureFile, model->_renderBarTexType);
    setCapInsets(model->_capInsets);
    setPercent(model->_percent);
    // Direction comes after the texture, since a bar growing from the right is placed at
    // _totalLength, which loading may set.
    setDirection(model->_direction);
}

} // namespace kite::ui
