/*
 * Chooses which FreeType face draws each character of a text and keeps that face at the text's
 * pixel size. A process-wide cache opens each font file once, and the per-text object holds only
 * borrowed face pointers. Call setPixelSize before faceFor, because fallback faces are sized
 * lazily from the stored value.
 */
#include "platform/linux/TextFaces.h"

#include "platform/FontTable.h"

#include <algorithm>
#include <map>

namespace kite::platform {
namespace {

// FreeType and the faces opened so far, for the life of the process (main thread only).
class FaceCache {
public:
    static FaceCache& getInstance() {
        static FaceCache cache;
        return cache;
    }

    FT_Face face(const std::string& path) {
        if (_library == nullptr || path.empty()) return nullptr;
        auto found = _faces.find(path);
        if (found != _faces.end()) return found->second;
        FT_Face face = nullptr;
        if (FT_New_Face(_library, path.c_str(), 0, &face) != 0) face = nullptr;
        if (face != nullptr && !FT_IS_SCALABLE(face)) {
            FT_Done_Face(face);
            face = nullptr;
        }
        // Failures are stored as null too, so a missing or bitmap-only font is not opened again
        // for each character.
        _faces.emplace(path, face);
        return face;
    }

    FT_Library library() const { return _library; }

private:
    FaceCache() {
        if (FT_Init_FreeType(&_library) != 0) _library = nullptr;
    }
    ~FaceCache() {
        if (_library != nullptr) FT_Done_FreeType(_library); // closes the faces too
    }
    FT_Library _library = nullptr;
    std::map<std::string, FT_Face> _faces;
};

} // namespace

TextFaces::TextFaces(const std::string& fontName) {
    FontTable& table = FontTable::getInstance();
    FaceCache& cache = FaceCache::getInstance();
    _primary = cache.face(table.lookup(fontName));
    if (_primary == nullptr) _primary = cache.face(table.systemFontFile());
}

bool TextFaces::setPixelSize(FT_UInt pixels) {
    _pixels = pixels;
    // The fallback faces still have the old size, so each must be set again on its next use.
    _sized.clear();
    return _primary != nullptr && FT_Set_Pixel_Sizes(_primary, 0, pixels) == 0;
}

FT_Face TextFaces::faceFor(char32_t code) {
    // Glyph index 0 means the face lacks the character.
    if (_primary == nullptr || FT_Get_Char_Index(_primary, code) != 0) return _primary;
    FaceCache& cache = FaceCache::getInstance();
    for (const std::string& file : FontTable::fallbackFontFiles()) {
        FT_Face face = cache.face(file);
        if (draws(face, code)) return face;
    }
    // Reached only when no listed fallback works; the table is then asked for a font with this
    // character, and the result must pass the same test.
    FT_Face covering = cache.face(FontTable::findFontCovering(code));
    return draws(covering, code) ? covering : _primary;
}

FT_Library TextFaces::library() {
    return FaceCache::getInstance().library();
}

bool TextFaces::draws(FT_Face face, char32_t code) {
    if (face == nullptr || FT_Get_Char_Index(face, code) == 0) return false;
    if (std::find(_sized.begin(), _sized.end(), face) != _sized.end()) return true;
    // The face is shared with texts of other sizes: it takes this text's size on first use.
    if (FT_Set_Pixel_Sizes(face, 0, _pixels) != 0) return false;
    _sized.push_back(face);
    return true;
}

} // namespace kite::platform
