#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

namespace kite::platform {

// The FreeType faces one text is drawn with: the face of its font (or of the system font),
// and for each character that face lacks, the first fallback face that has it. Faces are
// opened once and kept for the life of the process. Main thread only.
class TextFaces {
public:
    explicit TextFaces(const std::string& fontName);

    // The font's face; null when neither the font nor the system font opens.
    FT_Face primary() const { return _primary; }
    // Sets the size the faces draw at; false when the primary face does not take it.
    bool setPixelSize(FT_UInt pixels);
    // The face that draws the character, at the pixel size: the primary face when it has the
    // character or when no face that takes the size has it (its missing-glyph box).
    FT_Face faceFor(char32_t code);

    // FreeType, or null when it did not start.
    static FT_Library library();

private:
    // True when the fallback face draws the character at the pixel size.
    bool draws(FT_Face face, char32_t code);

    FT_Face _primary = nullptr;
    FT_UInt _pixels = 0;
    // Fallback faces already set to the pixel size for this text.
    std::vector<FT_Face> _sized;
};

} // namespace kite::platform
