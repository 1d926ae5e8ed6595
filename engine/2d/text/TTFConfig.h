#pragma once

#include "2d/text/Font.h"

#include <string>

namespace kite {

// What a TrueType label asks the font atlas cache for; copied by value.
struct TTFConfig {
    std::string fontFilePath;
    int fontSize = 12;
    GlyphSet glyphSet = GlyphSet::DYNAMIC;
    const char* customGlyphs = nullptr; // not owned
    bool distanceFieldEnabled = false;
    int outlineSize = 0;

    TTFConfig(const std::string& filePath = "", int size = 12, GlyphSet glyphs = GlyphSet::DYNAMIC,
              const char* customGlyphText = nullptr, bool useDistanceField = false, int outline = 0)
        : fontFilePath(filePath), fontSize(size), glyphSet(glyphs), customGlyphs(customGlyphText),
          distanceFieldEnabled(useDistanceField), outlineSize(outline) {}
};

} // namespace kite
