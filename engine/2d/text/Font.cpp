/*
 * Keeps a font's choice of glyph set and hands out the UTF-8 text for it. setGlyphSet stores a
 * private copy of a custom text, which getGlyphSetText prefers over the fixed sets; those two
 * texts are built on first use and shared by all fonts.
 */
#include "2d/text/Font.h"

#include <cstring>

namespace kite {
namespace {

void appendUTF8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else {
        // Two bytes reach up to 0x7FF, and the sets end at 0xFE: 0xE9 becomes 0xC3 0xA9.
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string codeRange(char32_t first, char32_t last) {
    std::string out;
    for (char32_t code = first; code <= last; ++code) appendUTF8(out, code);
    return out;
}

} // namespace

Font::~Font() {
    delete[] _customGlyphs;
}

const char* Font::glyphSetNEHE() {
    static const std::string text = codeRange(0x21, 0x7E) + " ";
    return text.c_str();
}

const char* Font::glyphSetASCII() {
    static const std::string text = "\"!" + codeRange(0x23, 0x7E) + codeRange(0xA1, 0xFE) + " ";
    return text.c_str();
}

const char* Font::getGlyphSetText() const {
    if (_customGlyphs) return _customGlyphs;
    switch (_glyphSet) {
    case GlyphSet::ASCII:
        return glyphSetASCII();
    case GlyphSet::NEHE:
        return glyphSetNEHE();
    default:
        return nullptr;
    }
}

void Font::setGlyphSet(GlyphSet glyphSet, const char* customGlyphs) {
    delete[] _customGlyphs;
    _customGlyphs = nullptr;
    if ((glyphSet == GlyphSet::DYNAMIC || glyphSet == GlyphSet::CUSTOM) && customGlyphs) {
        const size_t length = std::strlen(customGlyphs);
        // The array starts zeroed, so the copied bytes are followed by a terminator.
        _customGlyphs = new char[length + 2]();
        std::memcpy(_customGlyphs, customGlyphs, length);
    }
    _glyphSet = glyphSet;
}

} // namespace kite
