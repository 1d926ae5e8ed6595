#pragma once

#include "2d/text/Font.h"
#include "math/Vec2.h"

#include <string>

namespace kite {

class BMFontConfiguration;

// The font of a bitmap-font descriptor: one page image and a table of letters
// read from the descriptor's configuration (which it retains).
class FontFNT : public Font {
public:
    // Null when the descriptor cannot be parsed or its page image cannot be
    // loaded. The image offset is in pixels. Autoreleased.
    static FontFNT* create(const std::string& fntFilePath, const Vec2& imageOffset = Vec2::ZERO);
    // Releases every cached configuration; fonts in use keep theirs.
    static void purgeCachedData();

    ~FontFNT() override;

    // Null for a configuration without characters or line height, or without its
    // page image.
    FontAtlas* createFontAtlas() override;
    // Each pair's kerning is stored at the pair's first letter; the last entry is
    // 0.
    int* getKernings(const std::u16string& text, int& outNumLetters) const override;

    BMFontConfiguration* getConfiguration() const { return _configuration; }
    const Vec2& getImageOffset() const { return _imageOffset; }

private:
    FontFNT(BMFontConfiguration* configuration, const Vec2& imageOffset);

    BMFontConfiguration* _configuration = nullptr; // retained
    Vec2 _imageOffset;                             // points
};

} // namespace kite
