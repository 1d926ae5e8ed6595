/*
 * Shows a string as one row of equal-sized cells cut from a single texture, with one quad per byte
 * of the text. The create functions build a label and run one of the initWithString overloads; the
 * two that take file names work out the texture and hand over to the one that takes a texture.
 * That one sets up the atlas and ends in setString, which makes room for the quads and has
 * updateAtlasValues fill in their corners, texture coordinates and colours. A later colour change
 * goes through updateColor, which leaves the geometry alone.
 */
#include "2d/text/LabelAtlas.h"

#include "base/FileUtils.h"
#include "base/StringUtils.h"
#include "base/Value.h"
#include "core/Director.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"
#include "renderer/TexturedQuad.h"

#include <algorithm>

namespace kite {

namespace {

// Owns the new label until init has run: on success it goes to the autorelease pool, on failure it
// is deleted and the caller gets null.
template <class Init>
LabelAtlas* createWith(Init init) {
    auto* label = new LabelAtlas();
    if (init(label)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

// A missing key reads as 0 or an empty text.
Value valueFor(const ValueMap& map, const char* key) {
    const auto found = map.find(key);
    return found == map.end() ? Value() : found->second;
}

} // namespace

// Runs no initWithString, so the caller has to call one to give the label its character map.
LabelAtlas* LabelAtlas::create() {
    auto* label = new LabelAtlas();
    label->autorelease();
    return label;
}

LabelAtlas* LabelAtlas::create(const std::string& string, const std::string& charMapFile, int itemWidth,
                               int itemHeight, int startCharMap) {
    return createWith([&](LabelAtlas* label) {
        return label->initWithString(string, charMapFile, itemWidth, itemHeight, startCharMap);
    });
}

LabelAtlas* LabelAtlas::create(const std::string& string, const std::string& fntFile) {
    return createWith([&](LabelAtlas* label) { return label->initWithString(string, fntFile); });
}

bool LabelAtlas::initWithString(const std::string& string, const std::string& charMapFile, int itemWidth,
                                int itemHeight, int startCharMap) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* texture = cache ? cache->addImage(charMapFile) : nullptr;
    return initWithString(string, texture, itemWidth, itemHeight, startCharMap);
}

bool LabelAtlas::initWithString(const std::string& string, Texture2D* texture, int itemWidth, int itemHeight,
                                int startCharMap) {
    if (!AtlasNode::initWithTexture(texture, itemWidth, itemHeight, static_cast<int>(string.size())))
        return false;
    // Must be set before setString, because updateAtlasValues subtracts it from every byte to find
    // the cell.
    _mapStartChar = startCharMap;
    setString(string);
    return true;
}

bool LabelAtlas::initWithString(const std::string& string, const std::string& fntFile) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(fntFile);
    const size_t slash = path.find_last_of('/');
    const std::string directory = (slash == std::string::npos ? path : path.substr(0, slash)) + "/";

    const ValueMap map = files->getValueMapFromFile(path);
    const std::string textureFile = directory + valueFor(map, "textureFilename").asString();
    const float scale = Director::getInstance()->getContentScaleFactor();
    // The property list gives the cell size in pixels and the label keeps it in points: 32 at a
    // scale factor of 2 becomes 16. The cast drops any fraction.
    const int width = static_cast<int>(static_cast<float>(valueFor(map, "itemWidth").asInt()) / scale);
    const int height = static_cast<int>(static_cast<float>(valueFor(map, "itemHeight").asInt()) / scale);
    const int startChar = valueFor(map, "firstChar").asInt();
    return initWithString(string, textureFile, width, height, startChar);
}

// Length is counted in bytes, so a character that takes two bytes in UTF-8 takes up two cells and
// widens the content size by two.
void LabelAtlas::setString(const std::string& label) {
    const ssize_t length = static_cast<ssize_t>(label.size());
    // Has to come before updateAtlasValues, which writes no further than the atlas capacity.
    if (_textureAtlas && length > _textureAtlas->getTotalQuads()) _textureAtlas->resizeCapacity(length);
    _string = label;
    updateAtlasValues();
    setContentSize(Size(static_cast<float>(length * _itemWidth), static_cast<float>(_itemHeight)));
    _quadsToDraw = length;
}

void LabelAtlas::updateAtlasValues() {
    // Zero items per row would make the modulo and division below divide by zero.
    if (_itemsPerRow == 0 || !_textureAtlas) return;
    Texture2D* texture = _textureAtlas->getTexture();
    if (!texture) return;

    const float textureWide = static_cast<float>(texture->getPixelsWide());
    const float textureHigh = static_cast<float>(texture->getPixelsHigh());
    const float scale = _ignoreContentScaleFactor ? 1.0f : Director::getInstance()->getContentScaleFactor();
    // Back from points to texture pixels, since the coordinates below are fractions of the pixel
    // size. A 16 point cell at scale 2 covers 32 pixels; in a texture 256 wide, column 3 runs from
    // 0.375 to 0.5.
    const float itemWide = static_cast<float>(_itemWidth) * scale;
    const float itemHigh = static_cast<float>(_itemHeight) * scale;
    const Color4B color(getDisplayedColor().r, getDisplayedColor().g, getDisplayedColor().b,
                        getDisplayedOpacity());

    // A text longer than the atlas could grow to shows what fits.
    const ssize_t length = std::min(static_cast<ssize_t>(_string.size()), _textureAtlas->getCapacity());
    TexturedQuad* quads = _textureAtlas->getQuads();
    for (ssize_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(_string[static_cast<size_t>(i)]);
        // The mask keeps the code within 0 to 255 when the byte lies below the first character:
        // with a start of 48, byte 55 gives 7 and byte 32 gives 240. With 10 items per row, code
        // 12 is column 2 of row 1.
        const int code = (byte - _mapStartChar) & 0xFF;
        const int column = code % _itemsPerRow;
        const int row = code / _itemsPerRow;

        const float left = static_cast<float>(column) * itemWide / textureWide;
        const float right = left + itemWide / textureWide;
        const float top = static_cast<float>(row) * itemHigh / textureHigh;
        const float bottom = top + itemHigh / textureHigh;

        const float x0 = static_cast<float>(i * _itemWidth);
        const float x1 = x0 + static_cast<float>(_itemWidth);
        const float y1 = static_cast<float>(_itemHeight);

        TexturedQuad& quad = quads[i];
        // Texture rows count down from the top while label space counts up from the bottom, so the
        // upper corners at y1 take the smaller coordinate, top.
        quad.tl = {Vec3(x0, y1, 0.0f), color, {left, top}};
        quad.bl = {Vec3(x0, 0.0f, 0.0f), color, {left, bottom}};
        quad.tr = {Vec3(x1, y1, 0.0f), color, {right, top}};
        quad.br = {Vec3(x1, 0.0f, 0.0f), color, {right, bottom}};
    }
    // The count is only raised here. After a change from five letters to three it stays at five,
    // and setString records the shorter length in _quadsToDraw.
    if (length > 0 && _textureAtlas->getTotalQuads() < length)
        _textureAtlas->increaseTotalQuadsWith(length - _textureAtlas->getTotalQuads());
}

void LabelAtlas::updateColor() {
    if (!_textureAtlas) return;
    const Color4B color(getDisplayedColor().r, getDisplayedColor().g, getDisplayedColor().b,
                        getDisplayedOpacity());
    const ssize_t length = std::min(static_cast<ssize_t>(_string.size()), _textureAtlas->getCapacity());
    TexturedQuad* quads = _textureAtlas->getQuads();
    for (ssize_t i = 0; i < length; ++i) {
        // Works on a copy, so positions and texture coordinates return unchanged when updateQuad
        // stores it with the new corner colours.
        TexturedQuad quad = quads[i];
        quad.tl.colors = quad.bl.colors = quad.tr.colors = quad.br.colors = color;
        _textureAtlas->updateQuad(&quad, i);
    }
}

std::string LabelAtlas::getDescription() const {
    return StringUtils::format("<LabelAtlas | Tag = %d, Label = '%s'>", getTag(), _string.c_str());
}

} // namespace kite
