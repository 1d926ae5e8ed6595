/*
 * Shows a string through a Label that takes its glyphs from a character map, and keeps the map's
 * settings so that a clone can be rebuilt from them. setProperty loads the map and the string
 * together, while setString changes the string alone; both then pass the label's new size to the
 * widget and raise the dirty flag. adaptRenderers does the fitting once per raised flag.
 */
#include "ui/TextAtlas.h"

#include "2d/text/Label.h"
#include "base/CreateAutoreleased.h"
#include "ui/PictureRenderer.h"

namespace kite::ui {

TextAtlas* TextAtlas::create() {
    return createAutoreleased<TextAtlas>([](TextAtlas* atlas) { return atlas->init(); });
}

TextAtlas* TextAtlas::create(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startCharMap) {
    TextAtlas* atlas = create();
    // The blank widget is fully initialised by now, so setProperty has a label to work on; a
    // failed creation is returned as null.
    if (atlas) atlas->setProperty(stringValue, charMapFile, itemWidth, itemHeight, startCharMap);
    return atlas;
}

Ref* TextAtlas::createInstance() {
    return create();
}

TextAtlas::TextAtlas() = default;

TextAtlas::~TextAtlas() = default;

void TextAtlas::initRenderer() {
    _labelAtlasRenderer = Label::create();
    _labelAtlasRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
    addProtectedChild(_labelAtlasRenderer, -1, -1);
}

void TextAtlas::setProperty(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
                            int itemHeight, const std::string& startCharMap) {
    _stringValue = stringValue;
    _charMapFileName = charMapFile;
    _itemWidth = itemWidth;
    _itemHeight = itemHeight;
    _startCharMap = startCharMap;
    // '0' gives 48, while a byte of 0x80 gives -128 because of the signed cast.
    int first = startCharMap.empty() ? 0 : static_cast<int>(static_cast<signed char>(startCharMap[0]));
    // The map is set before the string, and the size is read after both, so the widget gets the
    // size of the new text in the new cells.
    _labelAtlasRenderer->setCharMap(charMapFile, itemWidth, itemHeight, first);
    _labelAtlasRenderer->setString(stringValue);
    updateContentSizeWithTextureSize(_labelAtlasRenderer->getContentSize());
    _labelAtlasRendererDirty = true;
}

void TextAtlas::setString(const std::string& value) {
    // Kept beside the label's own string because cloning reads this field; without it a clone
    // would show the string from the last setProperty.
    _stringValue = value;
    _labelAtlasRenderer->setString(value);
    updateContentSizeWithTextureSize(_labelAtlasRenderer->getContentSize());
    _labelAtlasRendererDirty = true;
}

const std::string& TextAtlas::getString() const {
    return _labelAtlasRenderer->getString();
}

int TextAtlas::getStringLength() const {
    return _labelAtlasRenderer->getStringLength();
}

Node* TextAtlas::getVirtualRenderer() {
    return _labelAtlasRenderer;
}

Size TextAtlas::getVirtualRendererSize() const {
    return _labelAtlasRenderer ? _labelAtlasRenderer->getContentSize() : Size();
}

void TextAtlas::onSizeChanged() {
    Widget::onSizeChanged();
    _labelAtlasRendererDirty = true;
}

void TextAtlas::adaptRenderers() {
    if (!_labelAtlasRendererDirty) return;
    picture::fit(_labelAtlasRenderer, false, isIgnoreContentAdaptWithSize(), getContentSize(),
                 _labelAtlasRenderer->getContentSize());
    _labelAtlasRendererDirty = false;
}

void TextAtlas::copySpecialProperties(Widget* widget) {
    auto* model = dynamic_cast<TextAtlas*>(widget);
    if (!model) return;
    setProperty(model->_stringValue, model->_charMapFileName, model->_itemWidth, model->_itemHeight,
                model->_startCharMap);
}

} // namespace kite::ui
