/*
 * Forwards text, font, alignment and area settings to one Label and keeps the widget's size and
 * the label's scale in step with it. Setters that can alter the label's measured size end in
 * labelChanged, which hands that size to the widget and raises a dirty flag. adaptRenderers
 * answers the flag by fitting the label, and the scales it records are the base for the press
 * handlers. The label is null until initRenderer has run, so setters need a completed init.
 */
#include "ui/Text.h"

#include "base/CreateAutoreleased.h"
#include "ui/LabelFont.h"
#include "ui/PictureRenderer.h"

namespace kite::ui {

Text* Text::create() {
    return createAutoreleased<Text>([](Text* text) { return text->init(); });
}

Text* Text::create(const std::string& textContent, const std::string& fontName, int fontSize) {
    return createAutoreleased<Text>([&](Text* text) { return text->init(textContent, fontName, fontSize); });
}

Ref* Text::createInstance() {
    return create();
}

Text::Text() = default;

Text::~Text() = default;

bool Text::init() {
    return Widget::init();
}

bool Text::init(const std::string& textContent, const std::string& fontName, int fontSize) {
    // The base init goes first because the label must exist before the next line uses it.
    if (!Widget::init()) return false;
    _labelRenderer->setString(textContent);
    labelChanged();
    // Name before size: setFontName decides _type, which setFontSize passes on. For a size of 24,
    // the name is first applied at the default 10, then the size is raised to 24.
    setFontName(fontName);
    setFontSize(fontSize);
    return true;
}

void Text::initRenderer() {
    _labelRenderer = Label::create();
    addProtectedChild(_labelRenderer, -1, -1);
}

void Text::labelChanged() {
    updateContentSizeWithTextureSize(_labelRenderer->getContentSize());
    _labelRendererDirty = true;
}

void Text::setString(const std::string& text) {
    _labelRenderer->setString(text);
    labelChanged();
}

const std::string& Text::getString() const {
    return _labelRenderer->getString();
}

int Text::getStringLength() const {
    return _labelRenderer->getStringLength();
}

void Text::setFontName(const std::string& name) {
    _type = labelfont::applyName(_labelRenderer, name, _fontSize);
    _fontName = name;
    labelChanged();
}

void Text::setFontSize(int size) {
    labelfont::applySize(_labelRenderer, _type, static_cast<float>(size));
    _fontSize = size;
    labelChanged();
}

void Text::setTextAreaSize(const Size& size) {
    // The casts drop fractions, so 120.9 becomes 120. Sides of -1 or less have no defined
    // conversion to unsigned and must not be passed.
    _labelRenderer->setDimensions(static_cast<unsigned>(size.width), static_cast<unsigned>(size.height));
    labelChanged();
}

const Size& Text::getTextAreaSize() const {
    return _labelRenderer->getDimensions();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
    _labelRenderer->setHorizontalAlignment(alignment);
    labelChanged();
}

TextHAlignment Text::getTextHorizontalAlignment() const {
    return _labelRenderer->getHorizontalAlignment();
}

void Text::setTextVerticalAlignment(TextVAlignment alignment) {
    _labelRenderer->setVerticalAlignment(alignment);
    labelChanged();
}

TextVAlignment Text::getTextVerticalAlignment() const {
    return _labelRenderer->getVerticalAlignment();
}

void Text::enableShadow(const Color4B& shadowColor, const Size& offset, int blurRadius) {
    _labelRenderer->enableShadow(shadowColor, offset, blurRadius);
}

void Text::enableOutline(const Color4B& outlineColor, int outlineSize) {
    _labelRenderer->enableOutline(outlineColor, outlineSize);
}

void Text::enableGlow(const Color4B& glowColor) {
    // _type comes from the last setFontName, so choose the font first; a call made under a system
    // font is not remembered.
    if (_type == labelfont::kFontFile) _labelRenderer->enableGlow(glowColor);
}

void Text::disableEffect() {
    _labelRenderer->disableEffect();
}

Size Text::getVirtualRendererSize() const {
    return _labelRenderer ? _labelRenderer->getContentSize() : Size();
}

void Text::onSizeChanged() {
    Widget::onSizeChanged();
    _labelRendererDirty = true;
}

void Text::adaptRenderers() {
    if (!_labelRendererDirty) return;
    const Size& size = getContentSize();
    if (isIgnoreContentAdaptWithSize()) {
        _normalScaleValueX = _normalScaleValueY = 1.0f;
    } else {
        // Must precede the fit, which measures the label's content size after the new dimensions
        // are in place.
        _labelRenderer->setDimensions(static_cast<unsigned>(size.width), static_cast<unsigned>(size.height));
    }
    picture::Fit fit = picture::fit(_labelRenderer, false, isIgnoreContentAdaptWithSize(), size,
                                    _labelRenderer->getContentSize());
    // Keeps the fitted scales for the press handlers. When nothing was placed, the earlier values
    // stay.
    if (!isIgnoreContentAdaptWithSize() && fit.placed) {
        _normalScaleValueX = fit.scaleX;
        _normalScaleValueY = fit.scaleY;
    }
    _labelRendererDirty = false;
}

void Text::onPressStateChangedToNormal() {
    if (!_touchScaleChangeEnabled) return;
    _labelRenderer->setScaleX(_normalScaleValueX);
    _labelRenderer->setScaleY(_normalScaleValueY);
}

void Text::onPressStateChangedToPressed() {
    if (!_touchScaleChangeEnabled) return;
    // The offset is added, not multiplied: a fitted scale of 0.8 becomes 1.3 with the default 0.5.
    _labelRenderer->setScaleX(_normalScaleValueX + _onSelectedScaleOffset);
    _labelRenderer->setScaleY(_normalScaleValueY + _onSelectedScaleOffset);
}

void Text::updateFlippedX() {
    _labelRenderer->setScaleX(isFlippedX() ? -1.0f : 1.0f);
}

void Text::updateFlippedY() {
    _labelRenderer->setScaleY(isFlippedY() ? -1.0f : 1.0f);
}

void Text::copySpecialProperties(Widget* widget) {
    // A null widget or one of another class gives null here, and this widget is left as it was.
    auto* model = dynamic_cast<Text*>(widget);
    if (!model) return;
    setFontName(model->_fontName);
    setFontSize(model->_fontSize);
    setString(model->getString());
    _touchScaleChangeEnabled = model->_touchScaleChangeEnabled;
    setTextHorizontalAlignment(model->getTextHorizontalAlignment());
    setTextVerticalAlignment(model->getTextVerticalAlignment());
    setTextAreaSize(model->getTextAreaSize());
}

} // namespace kite::ui
