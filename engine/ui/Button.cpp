/*
 * Draws a button from three stacked pictures (normal, pressed and disabled) and a title, and
 * switches between them as the press state changes. Loading a picture records its name, type and
 * natural size, so the pictures can be loaded again when scale-9 mode is switched. Loads and size
 * changes only mark pictures dirty; adaptRenderers later fits them and records the scales of the
 * normal and pressed ones. The press handlers start from those recorded scales when they zoom, and
 * return to them on release.
 */
#include "ui/Button.h"

#include "2d/nodes/Scale9Sprite.h"
#include "2d/sprites/Sprite.h"
#include "2d/text/Label.h"
#include "actions/ScaleActions.h"
#include "base/CreateAutoreleased.h"
#include "ui/LabelFont.h"
#include "ui/PictureRenderer.h"

namespace kite::ui {

namespace {
constexpr float kZoomSeconds = 0.05f;
// Added to the fitted scale, not multiplied: a scale of 1 grows to 1.1, and one of 0.5 grows to
// 0.6.
constexpr float kPressedScaleOffset = 0.1f;
const Color3B kPressedTint(166, 166, 166);
} // namespace

Button* Button::create() {
    return createAutoreleased<Button>([](Button* button) { return button->init(); });
}

Button* Button::create(const std::string& normalImage, const std::string& selectedImage,
                       const std::string& disableImage, TextureResType texType) {
    return createAutoreleased<Button>(
        [&](Button* button) { return button->init(normalImage, selectedImage, disableImage, texType); });
}

Ref* Button::createInstance() {
    return create();
}

Button::Button() {
    setTouchEnabled(true);
}

Button::~Button() = default;

bool Button::init() {
    return Widget::init();
}

bool Button::init(const std::string& normalImage, const std::string& selectedImage,
                  const std::string& disableImage, TextureResType texType) {
    // Has to succeed before any loading, because loadPicture dereferences the renderers that
    // initRenderer creates.
    if (!Widget::init()) return false;
    loadTextures(normalImage, selectedImage, disableImage, texType);
    return true;
}

void Button::initRenderer() {
    for (auto& renderer : _renderers) renderer = Sprite::create();
    _titleRenderer = Label::create();
    _titleRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The pictures share the order -2 and the title gets -1, so the title is drawn above them.
    for (Node* renderer : _renderers) addProtectedChild(renderer, -2, -1);
    addProtectedChild(_titleRenderer, -1, -1);
}

// Switches all three pictures between plain and scale-9 drawing. The new mode must be stored
// before the loop, which passes it on. The replacements then need their pictures loaded again from
// the recorded names, and their cap insets set again.
void Button::setScale9Enabled(bool enable) {
    if (_scale9Enabled == enable) return;
    // Forgets the style applied to the old renderers. Until a new one is set, getVirtualRenderer
    // returns null for a bright button.
    _brightStyle = BrightStyle::NONE;
    _scale9Enabled = enable;
    for (auto& renderer : _renderers) renderer = picture::replace(this, renderer, _scale9Enabled, -2);
    loadTextureNormal(_fileNames[kNormal], _textureTypes[kNormal]);
    loadTexturePressed(_fileNames[kPressed], _textureTypes[kPressed]);
    loadTextureDisabled(_fileNames[kDisabled], _textureTypes[kDisabled]);
    picture::followModeSwitch(this, _scale9Enabled, _prevIgnoreSize);
    setCapInsetsNormalRenderer(_capInsets[kNormal]);
    setCapInsetsPressedRenderer(_capInsets[kPressed]);
    setCapInsetsDisabledRenderer(_capInsets[kDisabled]);
    // Comes last, so that the bright state is applied to the new renderers with their pictures
    // already loaded.
    setBright(isBright());
}

void Button::ignoreContentAdaptWithSize(bool ignore) {
    picture::ignoreContentAdaptWithSize(this, _scale9Enabled, ignore, _prevIgnoreSize);
}

void Button::loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                          TextureResType texType) {
    loadTextureNormal(normal, texType);
    loadTexturePressed(selected, texType);
    loadTextureDisabled(disabled, texType);
}

void Button::loadPicture(Picture picture, const std::string& name, TextureResType texType) {
    // An empty name keeps the present picture rather than clearing it, so loadTextures can be
    // given names for only some of the pictures.
    if (name.empty()) return;
    _fileNames[picture] = name;
    _textureTypes[picture] = texType;
    Node* renderer = _renderers[picture];
    picture::load(renderer, _scale9Enabled, name, static_cast<int>(texType), _capInsets[picture]);
    // Taken right after loading, as the natural size that fitPicture works from later.
    _textureSizes[picture] = renderer->getContentSize();
    updateFlippedX();
    updateFlippedY();
    // Only the normal picture influences the widget's own size; the other two are fitted to
    // whatever size results.
    if (picture == kNormal) updateContentSizeWithTextureSize(_textureSizes[kNormal]);
    // From here on, the press handlers swap pictures instead of altering the normal one.
    if (picture == kPressed) _pressedTextureLoaded = true;
    _rendererDirty[picture] = true;
}

void Button::loadTextureNormal(const std::string& normal, TextureResType texType) {
    loadPicture(kNormal, normal, texType);
}

void Button::loadTexturePressed(const std::string& selected, TextureResType texType) {
    loadPicture(kPressed, selected, texType);
}

void Button::loadTextureDisabled(const std::string& disabled, TextureResType texType) {
    loadPicture(kDisabled, disabled, texType);
}

void Button::setPictureCapInsets(Picture picture, const Rect& capInsets) {
    // Kept whatever the mode, so that setScale9Enabled can apply the insets after a switch.
    _capInsets[picture] = capInsets;
    picture::setCapInsets(_renderers[picture], _scale9Enabled, capInsets);
}

void Button::setCapInsets(const Rect& capInsets) {
    setCapInsetsNormalRenderer(capInsets);
    setCapInsetsPressedRenderer(capInsets);
    setCapInsetsDisabledRenderer(capInsets);
}

void Button::setCapInsetsNormalRenderer(const Rect& capInsets) {
    setPictureCapInsets(kNormal, capInsets);
}

void Button::setCapInsetsPressedRenderer(const Rect& capInsets) {
    setPictureCapInsets(kPressed, capInsets);
}

void Button::setCapInsetsDisabledRenderer(const Rect& capInsets) {
    setPictureCapInsets(kDisabled, capInsets);
}

void Button::onSizeChanged() {
    Widget::onSizeChanged();
    const Size& size = getContentSize();
    // Keeps the title centred: a size of 200 by 80 puts it at (100, 40). The title must therefore
    // exist before the size first changes.
    _titleRenderer->setPosition(size.width * 0.5f, size.height * 0.5f);
    for (bool& dirty : _rendererDirty) dirty = true;
}

// Fits one picture to the widget and records the scale at which it rests. That is 1 when the
// widget ignores the adapted size or scale-9 is on, and otherwise the scale from the fit. If the
// fit placed nothing, the earlier scale is kept.
void Button::fitPicture(Picture picture) {
    Node* renderer = _renderers[picture];
    bool ignore = isIgnoreContentAdaptWithSize();
    picture::Fit fit =
        picture::fit(renderer, _scale9Enabled, ignore, getContentSize(), _textureSizes[picture]);
    // The press handlers do not use a resting scale for the disabled picture, so none is recorded.
    if (picture == kDisabled) return;
    if (ignore || _scale9Enabled || !fit.placed) {
        if (ignore || _scale9Enabled) _scaleInSize[picture] = Vec2(1.0f, 1.0f);
        return;
    }
    _scaleInSize[picture] = Vec2(fit.scaleX, fit.scaleY);
}

void Button::adaptRenderers() {
    for (int picture = kNormal; picture < kPictureCount; ++picture) {
        if (!_rendererDirty[picture]) continue;
        fitPicture(static_cast<Picture>(picture));
        _rendererDirty[picture] = false;
    }
}

void Button::onPressStateChangedToNormal() {
    Node* normal = _renderers[kNormal];
    Node* pressed = _renderers[kPressed];
    normal->setVisible(true);
    pressed->setVisible(false);
    _renderers[kDisabled]->setVisible(false);
    const Vec2& normalScale = _scaleInSize[kNormal];
    if (_pressedTextureLoaded) {
        // Without the press action no zoom was applied to these pictures, so switching visibility
        // is enough.
        if (!_pressedActionEnabled) return;
        normal->stopAllActions();
        pressed->stopAllActions();
        // The press handler left the hidden normal picture at the zoomed scale, so this shrinks it
        // smoothly from there, while the now hidden pressed picture jumps back to rest.
        normal->runAction(ScaleTo::create(kZoomSeconds, normalScale.x, normalScale.y));
        pressed->setScaleX(_scaleInSize[kPressed].x);
        pressed->setScaleY(_scaleInSize[kPressed].y);
    } else if (_scale9Enabled) {
        for (Node* renderer : _renderers) {
            // Undoes the tint of the pressed state by restoring the widget's own colour and
            // opacity.
            renderer->setColor(getColor());
            renderer->setOpacity(getOpacity());
        }
    } else {
        normal->stopAllActions();
        normal->setScaleX(normalScale.x);
        normal->setScaleY(normalScale.y);
    }
}

void Button::onPressStateChangedToPressed() {
    Node* normal = _renderers[kNormal];
    Node* pressed = _renderers[kPressed];
    _renderers[kDisabled]->setVisible(false);
    if (_pressedTextureLoaded) {
        normal->setVisible(false);
        pressed->setVisible(true);
        if (!_pressedActionEnabled) return;
        // A zoom still running from a quick earlier press would go on overwriting the scales set
        // below.
        normal->stopAllActions();
        pressed->stopAllActions();
        Vec2 zoomed = _scaleInSize[kPressed] + Vec2(kPressedScaleOffset, kPressedScaleOffset);
        pressed->runAction(ScaleTo::create(kZoomSeconds, zoomed.x, zoomed.y));
        // Gives the hidden normal picture the scale the pressed one is growing to, so that the
        // release animation starts from the same size.
        normal->setScaleX(zoomed.x);
        normal->setScaleY(zoomed.y);
        return;
    }
    // No pressed picture is loaded, so the normal one stays visible and shows the press itself: by
    // a tint in scale-9 mode, by an immediate growth of 0.1 otherwise. This happens whether or not
    // the press action is enabled.
    normal->setVisible(true);
    pressed->setVisible(true);
    if (_scale9Enabled) {
        normal->setColor(kPressedTint);
    } else {
        normal->stopAllActions();
        normal->setScaleX(_scaleInSize[kNormal].x + kPressedScaleOffset);
        normal->setScaleY(_scaleInSize[kNormal].y + kPressedScaleOffset);
    }
}

void Button::onPressStateChangedToDisabled() {
    _renderers[kNormal]->setVisible(false);
    _renderers[kPressed]->setVisible(false);
    _renderers[kDisabled]->setVisible(true);
    for (int picture : {kNormal, kPressed}) {
        // Puts the hidden pictures back to their fitted scales; the disabled picture keeps what
        // fitPicture gave it.
        _renderers[picture]->setScaleX(_scaleInSize[picture].x);
        _renderers[picture]->setScaleY(_scaleInSize[picture].y);
    }
}

void Button::flipPictures(bool xAxis, bool flipped) {
    float scale = flipped ? -1.0f : 1.0f;
    if (xAxis) {
        // Sets the title's scale outright to 1 or -1. As loadPicture runs both flips, any other
        // title scale is lost with each load.
        _titleRenderer->setScaleX(scale);
    } else {
        _titleRenderer->setScaleY(scale);
    }
    for (Node* renderer : _renderers) picture::flip(renderer, _scale9Enabled, xAxis, flipped);
}

void Button::updateFlippedX() {
    flipPictures(true, isFlippedX());
}

void Button::updateFlippedY() {
    flipPictures(false, isFlippedY());
}

// The disabled state takes precedence over the style. The result is null while no style is set, so
// callers must check it.
Node* Button::getVirtualRenderer() {
    if (!isBright()) return _renderers[kDisabled];
    switch (_brightStyle) {
    case BrightStyle::NORMAL:
        return _renderers[kNormal];
    case BrightStyle::HIGHLIGHT:
        return _renderers[kPressed];
    default:
        return nullptr;
    }
}

// Reports the natural size of the normal picture, whichever picture is showing.
Size Button::getVirtualRendererSize() const {
    return _textureSizes[kNormal];
}

void Button::setTitleText(const std::string& text) {
    _titleRenderer->setString(text);
}

const std::string& Button::getTitleText() const {
    return _titleRenderer->getString();
}

void Button::setTitleColor(const Color3B& color) {
    _titleRenderer->setColor(color);
}

const Color3B& Button::getTitleColor() const {
    return _titleRenderer->getColor();
}

void Button::setTitleFontSize(float size) {
    labelfont::applySize(_titleRenderer, _titleFontKind, size);
    // The stored size loses its fraction: 18.5 reaches the label as given, but 18 is what later
    // font changes and copies use.
    _titleFontSize = static_cast<int>(size);
}

void Button::setTitleFontName(const std::string& fontName) {
    // The returned kind has to be kept, since setTitleFontSize passes it along with the new size.
    _titleFontKind = labelfont::applyName(_titleRenderer, fontName, _titleFontSize);
    _titleFontName = fontName;
}

void Button::copySpecialProperties(Widget* widget) {
    auto* model = dynamic_cast<Button*>(widget);
    if (!model) return;
    // Set before the mode switch, which hands this value to followModeSwitch.
    _prevIgnoreSize = model->_prevIgnoreSize;
    // Comes before the pictures and insets, so that these go to renderers of the right kind.
    setScale9Enabled(model->_scale9Enabled);
    loadTextureNormal(model->_fileNames[kNormal], model->_textureTypes[kNormal]);
    loadTexturePressed(model->_fileNames[kPressed], model->_textureTypes[kPressed]);
    loadTextureDisabled(model->_fileNames[kDisabled], model->_textureTypes[kDisabled]);
    setCapInsetsNormalRenderer(model->_capInsets[kNormal]);
    setCapInsetsPressedRenderer(model->_capInsets[kPressed]);
    setCapInsetsDisabledRenderer(model->_capInsets[kDisabled]);
    setTitleText(model->getTitleText());
    // The name goes before the size, because the size is applied according to the font kind that
    // the name determines.
    setTitleFontName(model->_titleFontName);
    setTitleFontSize(static_cast<float>(model->_titleFontSize));
    setTitleColor(model->getTitleColor());
    _pressedActionEnabled = model->_pressedActionEnabled;
}

} // namespace kite::ui
