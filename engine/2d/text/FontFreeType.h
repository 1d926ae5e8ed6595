#pragma once

#include "2d/text/Font.h"
#include "math/Geometry.h"

#include <cstdint>
#include <string>

// FreeType's handles, declared here so that its headers stay private to the engine.
struct FT_FaceRec_;
struct FT_StrokerRec_;

namespace kite {

// A TrueType font rendered through FreeType at one pixel size, plain, outlined (two channels:
// outline, glyph) or as a signed distance field. Made by the font atlas cache, one per atlas.
class FontFreeType : public Font {
public:
    // Pixels of distance field around each side of a glyph.
    static constexpr int DistanceMapSpread = 3;

    // A font with its creation reference (not autoreleased), or null when the file cannot be
    // loaded; createFontAtlas hands that reference to the atlas.
    static FontFreeType* create(const std::string& fontName, int fontSize, GlyphSet glyphSet,
                                const char* customGlyphs, bool distanceFieldEnabled, int outline);
    // Closes the shared FreeType library when it is open; while fonts are alive, once the last
    // of them is gone (unless a new font needs the library first).
    static void releaseLibrary();
    // Whether the shared FreeType library is open.
    static bool isLibraryInitialized();
    // How many fonts hold the cached contents of the file (0: none cached).
    static int getCachedFontDataUses(const std::string& fontName);

    ~FontFreeType() override;

    FontAtlas* createFontAtlas() override;
    int* getKernings(const std::u16string& text, int& outNumLetters) const override;
    int getMaxHeight() const override;
    virtual int getAscender() const;

    // The glyph's image, or null (no glyph, or an empty bitmap such as a space). A plain glyph's
    // image belongs to FreeType until the next glyph is loaded; an outlined glyph's image is a new
    // array that copyGlyphToPage frees. outRect is the glyph's box in pixels (y down from the
    // base line).
    unsigned char* renderGlyph(char16_t letter, int64_t& outWidth, int64_t& outHeight, Rect& outRect,
                               int& xAdvance);
    // Copies an image from renderGlyph into a 512 x 512 page buffer at (x, y); what falls outside
    // the page is cut off.
    void copyGlyphToPage(unsigned char* pageBuffer, int x, int y, unsigned char* image, int64_t width,
                         int64_t height);

    bool isDistanceFieldEnabled() const { return _distanceFieldEnabled; }
    // In pixels (the requested size times the content scale factor); 0 or less: no outline.
    float getOutlineSize() const { return _outlineSize; }
    const std::string& getFontName() const { return _fontName; }

    // The signed distance field (width + 6) x (height + 6) of an 8-bit coverage image; a new
    // array that the caller frees with delete[].
    static unsigned char* makeDistanceMap(const unsigned char* image, int width, int height);

private:
    FontFreeType(bool distanceFieldEnabled, int outline);
    bool loadFace(const std::string& fontName, int fontSize);
    int pairKerning(char16_t first, char16_t second) const;
    unsigned char* renderOutline(char16_t letter, long& xMin, long& yMin, long& xMax, long& yMax);

    FT_FaceRec_* _face = nullptr;
    FT_StrokerRec_* _stroker = nullptr;
    std::string _fontName;
    bool _distanceFieldEnabled = false;
    float _outlineSize = 0;
    bool _holdsFontData = false; // counted in the font data cache
};

} // namespace kite
