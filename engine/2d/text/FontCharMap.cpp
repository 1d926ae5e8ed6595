/*
 * Turns a texture cut into equal cells into a font, one cell per character code. The create
 * overloads for a plist or an image file load the texture and end in the one that takes a texture;
 * createFontAtlas then fills the letter table in one pass, and the atlas shares the texture as
 * page 0.
 */
#include "2d/text/FontCharMap.h"

#include "2d/text/FontAtlas.h"
#include "base/FileUtils.h"
#include "base/Value.h"
#include "core/Director.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace kite {
namespace {

int intValue(const ValueMap& dict, const std::string& key) {
    auto found = dict.find(key);
    // A missing key counts as 0, so a plist without a cell size yields an atlas with no letters.
    return found == dict.end() ? 0 : found->second.asInt();
}

std::string stringValue(const ValueMap& dict, const std::string& key) {
    auto found = dict.find(key);
    return found == dict.end() ? std::string() : found->second.asString();
}

} // namespace

FontCharMap* FontCharMap::create(const std::string& plistFile) {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(plistFile);
    const size_t slash = fullPath.rfind('/');
    const std::string folder = slash == std::string::npos ? fullPath + "/" : fullPath.substr(0, slash + 1);
    const ValueMap dict = FileUtils::getInstance()->getValueMapFromFile(fullPath);

    const std::string textureFile = folder + stringValue(dict, "textureFilename");
    const float scale = Director::getInstance()->getContentScaleFactor();
    // The plist sizes are divided by the content scale and cut to whole numbers: 33 at scale 2
    // becomes 16.
    const auto width = static_cast<unsigned int>(static_cast<float>(intValue(dict, "itemWidth")) / scale);
    const auto height = static_cast<unsigned int>(static_cast<float>(intValue(dict, "itemHeight")) / scale);
    const int startChar = intValue(dict, "firstChar");

    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(textureFile);
    if (!texture) return nullptr;
    return create(texture, static_cast<int>(width), static_cast<int>(height), startChar);
}

FontCharMap* FontCharMap::create(const std::string& charMapFile, int itemWidth, int itemHeight,
                                 int startCharMap) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(charMapFile);
    if (!texture) return nullptr;
    return create(texture, itemWidth, itemHeight, startCharMap);
}

FontCharMap* FontCharMap::create(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    if (!texture) return nullptr;
    auto* font = new FontCharMap(texture, itemWidth, itemHeight, startCharMap);
    // The pool owns the font from here; an atlas made from it retains it, which keeps it alive.
    font->autorelease();
    return font;
}

FontAtlas* FontCharMap::createFontAtlas() {
    auto* atlas = new FontAtlas(*this);
    const Size size = _texture->getContentSize();
    // Cells must have a size to be counted.
    const int rows = _itemHeight > 0 ? static_cast<int>(size.height / static_cast<float>(_itemHeight)) : 0;
    // Only whole cells count: a width of 100 with cells of 16 gives 6 columns.
    const int columns = _itemWidth > 0 ? static_cast<int>(size.width / static_cast<float>(_itemWidth)) : 0;
    atlas->setLineHeight(static_cast<float>(_itemHeight));

    LetterDefinition definition;
    definition.page = 0;
    definition.offsetX = 0;
    definition.offsetY = 0;
    definition.valid = true;
    definition.width = static_cast<float>(_itemWidth);
    definition.height = static_cast<float>(_itemHeight);
    // The advance is in pixels, unlike the cell size: 16 points at scale 2 advance 32.
    definition.xAdvance =
        static_cast<int>(static_cast<float>(_itemWidth) * Director::getInstance()->getContentScaleFactor());

    // Codes run along each row, then down: from 48 with 16 columns, row 1, column 2 holds 48 + 16
    // + 2 = 66.
    int code = _mapStartChar;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            definition.letter = static_cast<uint16_t>(code);
            definition.U = static_cast<float>(_itemWidth * column);
            definition.V = static_cast<float>(_itemHeight * row);
            atlas->addLetterDefinition(definition);
            ++code;
        }
    }
    atlas->addTexture(_texture, 0);
    return atlas;
}

int* FontCharMap::getKernings(const std::u16string& text, int& outNumLetters) const {
    outNumLetters = static_cast<int>(text.size());
    if (outNumLetters == 0) return nullptr;
    // Cells have no kerning, so the offsets are all zero.
    return new int[static_cast<size_t>(outNumLetters)]();
}

} // namespace kite
