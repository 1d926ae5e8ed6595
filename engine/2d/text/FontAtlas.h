#pragma once

#include "base/Ref.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace kite {

class Font;
class FontFreeType;
class Texture2D;

// Where one letter's image lies in its atlas page and how the letter is placed; copied by value.
struct LetterDefinition {
    uint16_t letter = 0; // UTF-16 code unit
    float U = 0;         // top-left of the image in the page, points
    float V = 0;
    float width = 0; // image size, points
    float height = 0;
    float offsetX = 0; // pen to the image's left edge, pixels
    float offsetY = 0; // line top down to the image's top, pixels
    int32_t page = 0;
    bool valid = false;
    int32_t xAdvance = 0;   // pixels
    int32_t clipBottom = 0; // pixels of the cell below the image down to the line's bottom
};
using GlyphDefinition = LetterDefinition;

// The pages of one font at one configuration and the table of its letters. TrueType atlases render
// glyphs into 512 x 512 pages on demand; other fonts fill the atlas when they create it.
class FontAtlas : public Ref {
public:
    static constexpr int kPageWidth = 512;
    static constexpr int kPageHeight = 512;
    // Dispatched (user data: the atlas) when purgeExtraPages drops pages.
    static const char* const CMD_PURGE_FONTATLAS;

    // Retains the font; a TrueType font also gets its first page.
    explicit FontAtlas(Font& font);
    ~FontAtlas() override;
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Stores the definition under its letter, replacing an earlier one.
    void addLetterDefinition(const LetterDefinition& definition);
    // Copies the letter's definition; without one only outDefinition.valid is set (false).
    bool getLetterDefinition(char16_t letter, LetterDefinition& outDefinition) const;
    // Renders the letters of the text that have none yet; false unless the font is TrueType.
    bool prepareLetters(const std::u16string& text);

    // Retains the texture and stores it in the slot.
    void addTexture(Texture2D* texture, int slot);
    Texture2D* getTexture(int slot) const;
    const std::unordered_map<int64_t, Texture2D*>& getTextures() const { return _pages; }

    float getLineHeight() const { return _lineHeight; }
    void setLineHeight(float lineHeight) { _lineHeight = lineHeight; }
    Font* getFont() const { return _font; }
    int getAscender() const { return _ascender; }
    float getLetterMargin() const { return _letterMargin; }
    int getCurrentPage() const { return _currentPage; }
    const std::unordered_map<char16_t, LetterDefinition>& getLetterDefinitions() const { return _letters; }
    // The current page's pixels (null unless TrueType), 512 rows of 512 pixels of 1 or 2 bytes.
    const unsigned char* getPageBuffer() const { return _pageBuffer; }
    int getPageBufferSize() const { return _pageBufferSize; }

    // TrueType atlases with more than one page: back to page 0 with no letters, then the event.
    void purgeExtraPages();

    // Older names.
    void addGlyph(const GlyphDefinition& definition) { addLetterDefinition(definition); }
    void setAtlasLineHeight(float lineHeight) { setLineHeight(lineHeight); }

private:
    void startNewPage(float& startY);
    void uploadRows(int fromY, int height);
    int bytesPerPixel() const;

    std::unordered_map<int64_t, Texture2D*> _pages;
    std::unordered_map<char16_t, LetterDefinition> _letters;
    float _lineHeight = 0;
    Font* _font = nullptr;
    FontFreeType* _fontFreeType = nullptr; // the font, when it is TrueType
    int32_t _currentPage = 0;
    unsigned char* _pageBuffer = nullptr;
    int32_t _pageBufferSize = 0;
    float _currentX = 0;
    float _currentY = 0;
    float _letterMargin = 0;
    int32_t _ascender = 0;
    bool _antialias = true;
};

} // namespace kite
