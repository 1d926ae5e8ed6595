#pragma once

#include "base/Ref.h"

#include <cstdint>
#include <string>

namespace kite {

class FontAtlas;

// Which letters a font atlas renders up front: none (DYNAMIC, on first use), a fixed set, or a
// custom text.
enum class GlyphSet : int32_t {
    DYNAMIC = 0,
    NEHE = 1,
    ASCII = 2,
    CUSTOM = 3,
};

// A font that fills a font atlas: TrueType fonts render glyphs on demand, bitmap fonts and
// character maps hand over a finished page and letter table.
class Font : public Ref {
public:
    ~Font() override;

    // A new atlas (one reference for the caller) or null.
    virtual FontAtlas* createFontAtlas() = 0;
    // A new array (free with delete[]) of one kerning offset in pixels per code unit, or null;
    // outNumLetters receives the text's length in code units.
    virtual int* getKernings(const std::u16string& text, int& outNumLetters) const = 0;
    // The custom glyph text, else the ASCII or NEHE text for those sets, else null (UTF-8).
    virtual const char* getGlyphSetText() const;
    // Line height in pixels; 0 here.
    virtual int getMaxHeight() const { return 0; }

    // Older names of the two operations above.
    FontAtlas* buildFontAtlas() { return createFontAtlas(); }
    int* kerningForText(const std::u16string& text, int& outNumLetters) const {
        return getKernings(text, outNumLetters);
    }

    // NEHE and ASCII keep no custom text; DYNAMIC and CUSTOM copy a given one.
    void setGlyphSet(GlyphSet glyphSet, const char* customGlyphs = nullptr);
    GlyphSet getGlyphSet() const { return _glyphSet; }
    const char* getCustomGlyphs() const { return _customGlyphs; }

    // The UTF-8 texts of the two fixed sets.
    static const char* glyphSetNEHE();
    static const char* glyphSetASCII();

protected:
    Font() = default;

    GlyphSet _glyphSet = GlyphSet::ASCII;
    char* _customGlyphs = nullptr;
};

} // namespace kite
