/*
 * Shows one picture through a renderer that is either a plain sprite or a nine-slice one, with
 * _scale9Enabled telling the helpers in picture which kind it is. The flag and the renderer must
 * therefore change together, as setScale9Enabled does. Loading records the source, measures the
 * picture and offers that size to the widget. Fitting to the content size waits until
 * adaptRenderers finds the dirty flag set.
 */
#include "ui/ImageView.h"

#include "2d/sprites/Sprite.h"
#include "base/CreateAutoreleased.h"
#include "ui/PictureRenderer.h"

namespace kite::ui {

ImageView* ImageView::create() {
    return createAutoreleased<ImageView>([](ImageView* view) { return view->init(); });
}

ImageView* ImageView::create(const std::string& imageFileName, TextureResType texType) {
    return createAutoreleased<ImageView>([&](ImageView* view) { return view->init(imageFileName, texType); });
}

Ref* ImageView::createInstance() {
    return create();
}

ImageView::ImageView() = default;

ImageView::~ImageView() = default;

bool ImageView::init() {
    if (!Widget::init()) return false;
    _imageTexType = TextureResType::LOCAL;
    return true;
}

bool ImageView::init(const std::string& imageFileName, TextureResType texType) {
    if (!Widget::init()) return false;
    loadTexture(imageFileName, texType);
    return true;
}

void ImageView::initRenderer() {
    // Starts plain, matching the initial false of _scale9Enabled.
    _imageRenderer = picture::create(false);
    addProtectedChild(_imageRenderer, -1, -1);
}

void ImageView::loadTexture(const std::string& fileName, TextureResType texType) {
    if (fileName.empty()) return;
    _textureFile = fileName;
    _imageTexType = texType;
    picture::load(_imageRenderer, _scale9Enabled, fileName, static_cast<int>(texType), _capInsets);
    // Measured right after loading; this is the size getVirtualRendererSize reports until the next
    // load.
    _imageTextureSize = _imageRenderer->getContentSize();
    updateFlippedX();
    updateFlippedY();
    updateContentSizeWithTextureSize(_imageTextureSize);
    _imageRendererDirty = true;
}

void ImageView::setTextureRect(const Rect& rect) {
    if (_scale9Enabled) return;
    // The cast is valid only because nine-slice mode returned above, leaving a plain sprite as the
    // renderer.
    static_cast<Sprite*>(_imageRenderer)->setTextureRect(rect);
}

// Switching kinds replaces the renderer, so the recorded file has to be loaded again into the new
// one. The flag is set first because the helpers and loadTexture read it. With no file recorded,
// loadTexture returns early and the new renderer stays empty.
void ImageView::setScale9Enabled(bool enabled) {
    if (_scale9Enabled == enabled) return;
    _scale9Enabled = enabled;
    _imageRenderer = picture::replace(this, _imageRenderer, _scale9Enabled, -1);
    loadTexture(_textureFile, _imageTexType);
    picture::followModeSwitch(this, _scale9Enabled, _prevIgnoreSize);
    setCapInsets(_capInsets);
}

void ImageView::setCapInsets(const Rect& capInsets) {
    // Stored in either mode, so insets set on a plain picture are still there when nine-slice is
    // turned on.
    _capInsets = capInsets;
    picture::setCapInsets(_imageRenderer, _scale9Enabled, capInsets);
}

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
    picture::ignoreContentAdaptWithSize(this, _scale9Enabled, ignore, _prevIgnoreSize);
}

void ImageView::onSizeChanged() {
    Widget::onSizeChanged();
    _imageRendererDirty = true;
}

void ImageView::adaptRenderers() {
    if (!_imageRendererDirty) return;
    picture::fit(_imageRenderer, _scale9Enabled, isIgnoreContentAdaptWithSize(), getContentSize(),
                 _imageRenderer->getContentSize());
    _imageRendererDirty = false;
}

void ImageView::updateFlippedX() {
    picture::flip(_imageRenderer, _scale9Enabled, true, isFlippedX());
}

void ImageView::updateFlippedY() {
    picture::flip(_imageRenderer, _scale9Enabled, false, isFlippedY());
}

void ImageView::copySpecialProperties(Widget* widget) {
    auto* model = dynamic_cast<ImageView*>(widget);
    if (!model) return;
    // Copied before the mode switch, because setScale9Enabled passes this value to
    // followModeSwitch.
    _prevIgnoreSize = model->_prevIgnoreSize;
    setScale9Enabled(model->_scale9Enabled);
    loadTexture(model->_textureFile, model->_imageTexType);
    // Comes last because the load above still used the clone's own insets.
    setCapInsets(model->_capInsets);
}

} // namespace kite::ui
