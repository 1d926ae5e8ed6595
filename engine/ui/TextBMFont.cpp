/*
 * Shows a string in a bitmap font, holding the string back until a font file has been set. Both
 * setters meet in setString, which updates the label, passes its size to the widget and marks it
 * for fitting by adaptRenderers.
 */
#include "ui/TextBMFont.h"

#include "2d/text/Label.h"
#include "base/CreateAutoreleased.h"
#include "ui/PictureRenderer.h"

namespace kite::ui {

TextBMFont* TextBMFont::create() {
    return createAutoreleased<TextBMFont>([](TextBMFont* text) { return text->init(); });
}

TextBMFont* TextBMFont::create(const std::string& text, const std::string& filename) {
    return createAutoreleased<TextBMFont>([&](TextBMFont* widget) {
        if (!widget->init()) return false;
        widget->setFntFile(filename);
        widget->setString(text);
        return true;
    });
}

Ref* TextBMFont::createInstance() {
    return create();
}

TextBMFont::TextBMFont() = default;

TextBMFont::~TextBMFont() = default;

void TextBMFont::initRenderer() {
    _labelBMFontRenderer = Label::create();
    addProtectedChild(_labelBMFontRenderer, -1, -1);
}

void TextBMFont::setFntFile(const std::string& fileName) {
    if (fileName.empty()) return;
    _fntFileName = fileName;
    _labelBMFontRenderer->setBMFontFilePath(fileName, Vec2::ZERO);
    _fntFileHasInit = true;
    // Sends the stored string through again, now that the flag is up, so waiting text appears and
    // text already shown is measured in the new font.
    setString(_stringValue);
}

void TextBMFont::setString(const std::string& value) {
    _stringValue = value;
    // Without a font file only the stored copy changes; the label and the widget's size stay
    // untouched.
    if (!_fntFileHasInit) return;
    _labelBMFontRenderer->setString(value);
    updateContentSizeWithTextureSize(_labelBMFontRenderer->getContentSize());
    _labelBMFontRendererDirty = true;
}

int TextBMFont::getStringLength() const {
    // Counts what the label holds, so a string still waiting for its font file is not included.
    return _labelBMFontRenderer->getStringLength();
}

Node* TextBMFont::getVirtualRenderer() {
    return _labelBMFontRenderer;
}

Size TextBMFont::getVirtualRendererSize() const {
    return _labelBMFontRenderer ? _labelBMFontRenderer->getContentSize() : Size();
}

void TextBMFont::onSizeChanged() {
    Widget::onSizeChanged();
    _labelBMFontRendererDirty = true;
}

void TextBMFont::adaptRenderers() {
    if (!_labelBMFontRendererDirty) return;
    picture::fit(_labelBMFontRenderer, false, isIgnoreContentAdaptWithSize(), getContentSize(),
                 _labelBMFontRenderer->getContentSize());
    _labelBMFontRendererDirty = false;
}

void TextBMFont::copySpecialProperties(Widget* widget) {
    auto* model = dynamic_cast<TextBMFont*>(widget);
    if (!model) return;
    // If the model has no font file this returns early, and the next call merely stores the
    // string.
    setFntFile(model->_fntFileName);
    setString(model->_stringValue);
}

} // namespace kite::ui
