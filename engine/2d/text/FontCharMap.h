#pragma once

#include "2d/text/Font.h"

#include <string>

namespace kite {

class Texture2D;

// A font of equally sized cells of one image, standing for consecutive character codes from the
// first character on, row by row.
class FontCharMap : public Font {
public:
    // From a property list with "textureFilename" (relative to the list), "itemWidth",
    // "itemHeight" (pixels) and "firstChar"; null when the image cannot be loaded. Autoreleased.
    static FontCharMap* create(const std::string& plistFile);
    // From an image file; null when it cannot be loaded. Autoreleased.
    static FontCharMap* create(const std::string& charMapFile, int itemWidth, int itemHeight,
                               int startCharMap);
    // The texture is not retained. Autoreleased.
    static FontCharMap* create(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);

    FontAtlas* createFontAtlas() override;
    int* getKernings(const std::u16string& text, int& outNumLetters) const override;

    Texture2D* getTexture() const { return _texture; }
    int getMapStartChar() const { return _mapStartChar; }
    int getItemWidth() const { return _itemWidth; }
    int getItemHeight() const { return _itemHeight; }

private:
    FontCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
        : _texture(texture), _mapStartChar(startCharMap), _itemWidth(itemWidth), _itemHeight(itemHeight) {}

    Texture2D* _texture = nullptr;
    int _mapStartChar = 0;
    int _itemWidth = 0;  // points
    int _itemHeight = 0; // points
};

} // namespace kite
