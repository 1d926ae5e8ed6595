/*
 * Loads TrueType faces through FreeType and renders single glyphs into the pages of a font atlas.
 * A font is created, hands itself to its atlas in createFontAtlas, and then serves it glyph by
 * glyph: renderGlyph makes an image and copyGlyphToPage copies it and frees what was allocated for
 * it. All fonts share one FreeType library, opened on demand, and a cache of file contents counted
 * per font. Faces need both for as long as they live, so the destructor gives things up in the
 * order face, file data, library.
 */
#include "2d/text/FontFreeType.h"

#include "2d/DirectorMetrics.h"
#include "2d/text/FontAtlas.h"
#include "base/Data.h"
#include "base/FileUtils.h"
#include "base/StringUtils.h"
#include "core/Director.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace kite {

namespace {

// FreeType is released when the Director ends.
[[maybe_unused]] const bool s_freeTypeCacheHandlerAdded =
    Director::addCacheHandler({nullptr, &FontFreeType::releaseLibrary});

} // namespace
namespace {

constexpr int kPageWidth = FontAtlas::kPageWidth;
constexpr int kPageHeight = FontAtlas::kPageHeight;

// Opened by library() on first need and closed by closeLibrary(); null in between.
FT_Library s_library = nullptr;
bool s_libraryInitialized = false;
// Fonts alive: their faces and strokers live in the library, which closes only once they are gone.
int s_fontsAlive = 0;
// Set when releaseLibrary finds fonts alive; the last font's destructor then closes the library.
bool s_closeRequested = false;

// Resets the state as well, so that library() can open FreeType again for later fonts.
void closeLibrary() {
    FT_Done_FreeType(s_library);
    s_library = nullptr;
    s_libraryInitialized = false;
    s_closeRequested = false;
}

// A FreeType face reads its file from memory for as long as it lives.
struct FontDataEntry {
    Data data;
    // Number of fonts reading this data; the destructor of the last one erases the entry.
    int32_t uses = 0;
};

// File contents by font name. Map entries keep their address when the table grows, so the bytes
// handed to a live face stay where they are.
std::unordered_map<std::string, FontDataEntry>& fontDataCache() {
    static std::unordered_map<std::string, FontDataEntry> cache = [] {
        std::unordered_map<std::string, FontDataEntry> made;
        made.max_load_factor(1.0f);
        return made;
    }();
    return cache;
}

// Opens the library on first use; null when FreeType fails to start, in which case the next call
// tries again. Asking for it also withdraws a pending close, since a new font is about to depend
// on it.
FT_Library library() {
    s_closeRequested = false;
    if (!s_libraryInitialized) {
        if (FT_Init_FreeType(&s_library) != 0) return nullptr;
        s_libraryInitialized = true;
    }
    return s_library;
}

// Copies rows of an image of `width` x `height` pixels of `bytesPerPixel` bytes into a page at
// (x, y), cutting off what lies outside the page.
void copyClipped(unsigned char* page, int bytesPerPixel, int x, int y, const unsigned char* image,
                 int64_t width, int64_t height) {
    // The range of image columns that land on the page: x = -3 skips the first 3, and x = 508 with
    // a width of 10 keeps columns 0 to 3 of a 512-pixel page. The arithmetic is in 64 bits so that
    // extreme positions do not overflow.
    const int64_t firstColumn = std::max<int64_t>(0, -static_cast<int64_t>(x));
    const int64_t lastColumn = std::min<int64_t>(width, static_cast<int64_t>(kPageWidth) - x);
    const int64_t firstRow = std::max<int64_t>(0, -static_cast<int64_t>(y));
    const int64_t lastRow = std::min<int64_t>(height, static_cast<int64_t>(kPageHeight) - y);
    // Without this test a negative column count would turn into a huge size_t below. Rows need no
    // such test because their loop simply does not run.
    if (firstColumn >= lastColumn) return;
    const size_t bytes = static_cast<size_t>(lastColumn - firstColumn) * bytesPerPixel;
    for (int64_t row = firstRow; row < lastRow; ++row) {
        unsigned char* target = page + ((y + row) * kPageWidth + x + firstColumn) * bytesPerPixel;
        const unsigned char* source = image + (row * width + firstColumn) * bytesPerPixel;
        std::memcpy(target, source, bytes);
    }
}

} // namespace

FontFreeType::FontFreeType(bool distanceFieldEnabled, int outline)
    : _distanceFieldEnabled(distanceFieldEnabled), _outlineSize(static_cast<float>(outline)) {
    // Counted before any early return, because the destructor counts down in every case.
    ++s_fontsAlive;
    if (_outlineSize <= 0) return;
    // From points to pixels: an outline of 2 at content scale 2 becomes 4.
    _outlineSize *= contentScaleFactor();
    FT_Library lib = library();
    if (!lib || FT_Stroker_New(lib, &_stroker) != 0) {
        _stroker = nullptr;
        return;
    }
    // The stroker takes its radius in FreeType's 1/64 pixels, so 4 pixels are passed as 256.
    FT_Stroker_Set(_stroker, static_cast<FT_Fixed>(static_cast<int>(_outlineSize * 64)),
                   FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
}

FontFreeType* FontFreeType::create(const std::string& fontName, int fontSize, GlyphSet glyphSet,
                                   const char* customGlyphs, bool distanceFieldEnabled, int outline) {
    auto* font = new FontFreeType(distanceFieldEnabled, outline);
    font->setGlyphSet(glyphSet, customGlyphs);
    if (!font->loadFace(fontName, fontSize)) {
        // Destroys the half-built font; the destructor undoes whichever steps of loadFace had
        // succeeded.
        font->release();
        return nullptr;
    }
    return font;
}

// Gets the file's bytes from the cache or from disk, opens a face on them and sets its size. On
// failure the count taken on the data is left for the destructor to return.
bool FontFreeType::loadFace(const std::string& fontName, int fontSize) {
    _fontName = fontName;
    auto& cache = fontDataCache();
    auto found = cache.find(fontName);
    if (found != cache.end()) {
        found->second.uses += 1;
    } else {
        Data contents = FileUtils::getInstance()->getDataFromFile(fontName);
        if (contents.isNull()) return false;
        found = cache.emplace(fontName, FontDataEntry{std::move(contents), 1}).first;
    }
    // Set as soon as this font is counted, so that a failure further down still gives the count
    // back.
    _holdsFontData = true;

    FT_Library lib = library();
    if (!lib) return false;
    const Data& data = found->second.data;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(lib, data.getBytes(), static_cast<FT_Long>(data.getSize()), 0, &face) != 0)
        return false;
    // In 1/64 points; at 72 dpi a point is a pixel, so size 20 at content scale 2 gives 2560, or
    // 40 pixels.
    const auto size = static_cast<FT_F26Dot6>(static_cast<int>(fontSize * 64 * contentScaleFactor()));
    // Glyphs are looked up by UTF-16 code, so a face without a Unicode character map is refused.
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 ||
        FT_Set_Char_Size(face, size, size, 72, 72) != 0) {
        // _face is not set yet, so the destructor would not free this one.
        FT_Done_Face(face);
        return false;
    }
    _face = face;
    return true;
}

FontFreeType::~FontFreeType() {
    // Stroker and face go first: the face still reads the cached bytes, and both live in the
    // library that may be closed at the end.
    if (_stroker) FT_Stroker_Done(_stroker);
    if (_face) FT_Done_Face(_face);
    if (_holdsFontData) {
        auto& cache = fontDataCache();
        auto found = cache.find(_fontName);
        if (found != cache.end() && --found->second.uses <= 0) cache.erase(found);
    }
    if (--s_fontsAlive == 0 && s_closeRequested) closeLibrary();
}

void FontFreeType::releaseLibrary() {
    if (!s_libraryInitialized) return;
    // Closing under live fonts would free their faces and strokers beneath them.
    if (s_fontsAlive > 0) {
        s_closeRequested = true;
        return;
    }
    closeLibrary();
}

bool FontFreeType::isLibraryInitialized() {
    return s_libraryInitialized;
}

int FontFreeType::getCachedFontDataUses(const std::string& fontName) {
    auto& cache = fontDataCache();
    auto found = cache.find(fontName);
    return found == cache.end() ? 0 : found->second.uses;
}

// Fixed glyph sets are rendered up front, while a DYNAMIC set starts with no letters. Call it once
// per font, as it gives up the creation reference.
FontAtlas* FontFreeType::createFontAtlas() {
    auto* atlas = new FontAtlas(*this);
    if (_glyphSet != GlyphSet::DYNAMIC) {
        std::u16string letters;
        if (const char* text = getGlyphSetText(); text && StringUtils::UTF8ToUTF16(text, letters))
            atlas->prepareLetters(letters);
    }
    // Comes last because preparing the letters still uses this font.
    release();
    return atlas;
}

// FreeType counts in 1/64 pixels; the shift rounds down, so 1250 gives 19.
int FontFreeType::getMaxHeight() const {
    return _face ? static_cast<int>(_face->size->metrics.height >> 6) : 0;
}

int FontFreeType::getAscender() const {
    return _face ? static_cast<int>(_face->size->metrics.ascender >> 6) : 0;
}

// Kerning of one pair in whole pixels, negative when the letters move together. Glyph index 0
// means that the font lacks the character, and such a pair gets 0.
int FontFreeType::pairKerning(char16_t first, char16_t second) const {
    const FT_UInt firstIndex = FT_Get_Char_Index(_face, first);
    const FT_UInt secondIndex = FT_Get_Char_Index(_face, second);
    if (!firstIndex || !secondIndex) return 0;
    FT_Vector kerning;
    if (FT_Get_Kerning(_face, firstIndex, secondIndex, FT_KERNING_DEFAULT, &kerning) != 0) return 0;
    return static_cast<int>(kerning.x >> 6);
}

// Each pair's kerning is stored at its second letter, so entry 0 stays 0: for "AV" the array is
// {0, kerning of A and V}. Without a face outNumLetters is left untouched. The caller frees the
// array with delete[].
int* FontFreeType::getKernings(const std::u16string& text, int& outNumLetters) const {
    if (!_face) return nullptr;
    outNumLetters = static_cast<int>(text.size());
    if (outNumLetters == 0) return nullptr;
    int* kernings = new int[static_cast<size_t>(outNumLetters)]();
    if (FT_HAS_KERNING(_face) && outNumLetters > 1) {
        for (int i = 0; i + 1 < outNumLetters; ++i) kernings[i + 1] = pairKerning(text[i], text[i + 1]);
    }
    return kernings;
}

unsigned char* FontFreeType::renderGlyph(char16_t letter, int64_t& outWidth, int64_t& outHeight,
                                         Rect& outRect, int& xAdvance) {
    // A zero advance tells a missing glyph from a space, which also has no image when drawn plain
    // but keeps its advance. outWidth and outHeight are not reset here.
    auto noGlyph = [&]() -> unsigned char* {
        outRect.size.width = 0;
        outRect.size.height = 0;
        xAdvance = 0;
        return nullptr;
    };
    if (!_face) return noGlyph();
    const FT_UInt index = FT_Get_Char_Index(_face, letter);
    if (!index) return noGlyph();
    // Hinting would fit the shape to the pixel grid of this one size, while a distance field is
    // drawn scaled.
    const FT_Int32 flags =
        _distanceFieldEnabled ? (FT_LOAD_RENDER | FT_LOAD_NO_HINTING | FT_LOAD_NO_AUTOHINT) : FT_LOAD_RENDER;
    if (FT_Load_Glyph(_face, index, flags) != 0) return noGlyph();

    const FT_Glyph_Metrics& metrics = _face->glyph->metrics;
    outRect.origin.x = static_cast<float>(metrics.horiBearingX >> 6);
    // Negated because FreeType's y axis points up: a glyph reaching 20 pixels above the base line
    // starts at -20.
    outRect.origin.y = static_cast<float>(-(metrics.horiBearingY >> 6));
    outRect.size.width = static_cast<float>(metrics.width >> 6);
    outRect.size.height = static_cast<float>(metrics.height >> 6);
    xAdvance = static_cast<int>(metrics.horiAdvance >> 6);

    const FT_Bitmap& bitmap = _face->glyph->bitmap;
    unsigned char* image = bitmap.buffer;
    outWidth = bitmap.width;
    outHeight = bitmap.rows;
    if (_outlineSize <= 0) return image;

    // Outlined: the stroked border in byte 0 and the glyph in byte 1 of each pixel, both centred.
    const int64_t glyphWidth = outWidth;
    // The glyph's pixels are copied first because renderOutline loads the glyph again into the
    // same slot, which invalidates FreeType's bitmap.
    const int64_t glyphHeight = outHeight;
    std::vector<unsigned char> glyphCopy(image ? static_cast<size_t>(glyphWidth * glyphHeight) : 0);
    if (!glyphCopy.empty()) std::memcpy(glyphCopy.data(), image, glyphCopy.size());

    long xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    unsigned char* outline = renderOutline(letter, xMin, yMin, xMax, yMax);
    if (!outline) return noGlyph();
    const int64_t outlineWidth = (xMax - xMin) >> 6;
    const int64_t outlineHeight = (yMax - yMin) >> 6;
    // Large enough for both images: a 10 x 12 glyph with a 14 x 16 border gives 14 x 16, and the
    // glyph then starts at (2, 2).
    const int64_t blendWidth = std::max(outlineWidth, glyphCopy.empty() ? 0 : glyphWidth);
    const int64_t blendHeight = std::max(outlineHeight, glyphCopy.empty() ? 0 : glyphHeight);
    // At least one byte, so that an outlined space still gets an array of its own for
    // copyGlyphToPage to free.
    auto* blend =
        new unsigned char[static_cast<size_t>(std::max<int64_t>(1, blendWidth * blendHeight * 2))]();

    const int64_t outlineX = (blendWidth - outlineWidth) / 2;
    const int64_t outlineY = (blendHeight - outlineHeight) / 2;
    for (int64_t y = 0; y < outlineHeight; ++y)
        for (int64_t x = 0; x < outlineWidth; ++x)
            blend[2 * ((outlineX + x) + (outlineY + y) * blendWidth)] = outline[x + y * outlineWidth];
    if (!glyphCopy.empty()) {
        const int64_t glyphX = (blendWidth - glyphWidth) / 2;
        const int64_t glyphY = (blendHeight - glyphHeight) / 2;
        for (int64_t y = 0; y < glyphHeight; ++y)
            for (int64_t x = 0; x < glyphWidth; ++x)
                blend[2 * ((glyphX + x) + (glyphY + y) * blendWidth) + 1] = glyphCopy[x + y * glyphWidth];
    }
    delete[] outline;

    // The box now follows the border and not the bare glyph; yMax is its top edge in FreeType's
    // upward axis.
    outRect.origin.x = static_cast<float>(xMin >> 6);
    outRect.origin.y = static_cast<float>(-(yMax >> 6));
    outRect.size.width = static_cast<float>(blendWidth);
    outRect.size.height = static_cast<float>(blendHeight);
    // The border adds its width on both sides: an advance of 11 with an outline of 2 becomes 15.
    xAdvance = static_cast<int>(2 * _outlineSize + static_cast<float>(xAdvance));
    outWidth = blendWidth;
    outHeight = blendHeight;
    return blend;
}

// Renders the area of the glyph grown by the stroker's radius into a new 8-bit image that the
// caller frees. The box comes back in 1/64 pixels; null means no stroker or no usable outline.
unsigned char* FontFreeType::renderOutline(char16_t letter, long& xMin, long& yMin, long& xMax, long& yMax) {
    if (!_stroker) return nullptr;
    const FT_UInt index = FT_Get_Char_Index(_face, letter);
    // Loaded anew because rendering has turned the slot's outline into a bitmap, and the stroker
    // works on outlines only.
    if (FT_Load_Glyph(_face, index, FT_LOAD_NO_BITMAP) != 0) return nullptr;
    if (_face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return nullptr;
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(_face->glyph, &glyph) != 0) return nullptr;
    // Replaces the glyph by its outer border and frees the original; after a failure whatever is
    // left is freed below.
    if (FT_Glyph_StrokeBorder(&glyph, _stroker, 0, 1) != 0 || !glyph ||
        glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        if (glyph) FT_Done_Glyph(glyph);
        return nullptr;
    }
    FT_Outline* outline = &reinterpret_cast<FT_OutlineGlyph>(glyph)->outline;
    FT_BBox box;
    // Rounded outwards to whole pixels: -70 to 130 becomes -128 to 192, so the width is 320 >> 6 =
    // 5.
    FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_GRIDFIT, &box);
    xMin = box.xMin;
    yMin = box.yMin;
    xMax = box.xMax;
    yMax = box.yMax;
    const long width = (box.xMax - box.xMin) >> 6;
    const long rows = (box.yMax - box.yMin) >> 6;
    // An empty border (a space) still counts as an outline, of no pixels.
    auto* image = new unsigned char[static_cast<size_t>(std::max(1L, width * rows))]();
    if (width > 0 && rows > 0) {
        FT_Bitmap bitmap;
        std::memset(&bitmap, 0, sizeof(bitmap));
        bitmap.rows = static_cast<unsigned int>(rows);
        bitmap.width = static_cast<unsigned int>(width);
        // A positive pitch puts the top row first in the buffer, the row order that renderGlyph
        // copies.
        bitmap.pitch = static_cast<int>(width);
        bitmap.buffer = image;
        bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
        bitmap.num_grays = 256;
        FT_Raster_Params params;
        std::memset(&params, 0, sizeof(params));
        params.source = outline;
        params.target = &bitmap;
        params.flags = FT_RASTER_FLAG_AA;
        // Moves the lower left corner of the box to the origin, since pixels outside the bitmap
        // are not drawn.
        FT_Outline_Translate(outline, -box.xMin, -box.yMin);
        FT_Outline_Render(s_library, outline, &params);
    }
    // The outline belongs to the glyph, so this has to wait until it has been rendered.
    FT_Done_Glyph(glyph);
    return image;
}

void FontFreeType::copyGlyphToPage(unsigned char* pageBuffer, int x, int y, unsigned char* image,
                                   int64_t width, int64_t height) {
    if (_distanceFieldEnabled) {
        unsigned char* field = makeDistanceMap(image, static_cast<int>(width), static_cast<int>(height));
        // The field is 3 pixels larger on each side, so the glyph itself begins at (x + 3, y + 3)
        // on the page.
        copyClipped(pageBuffer, 1, x, y, field, width + 2 * DistanceMapSpread,
                    height + 2 * DistanceMapSpread);
        delete[] field;
        if (_outlineSize > 0) delete[] image;
    } else if (_outlineSize > 0) {
        // Outlined pages hold two bytes per pixel, so the page buffer must be twice as large as a
        // plain one.
        copyClipped(pageBuffer, 2, x, y, image, width, height);
        delete[] image;
    } else {
        // The image is FreeType's own bitmap buffer and must not be freed here.
        copyClipped(pageBuffer, 1, x, y, image, width, height);
    }
}

} // namespace kite
