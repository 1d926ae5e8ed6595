#pragma once

#include "2d/text/TTFConfig.h"
#include "math/Geometry.h"

#include <string>

namespace kite {

class FontAtlas;
class Texture2D;

// Shares font atlases between labels. Each atlas handed out carries one reference for the caller,
// who gives it back with releaseAtlas; the cache itself holds none.
class FontAtlasCache {
public:
    static FontAtlas* getAtlasTTF(const TTFConfig& config);
    static FontAtlas* getAtlasFNT(const std::string& fontFileName, const Vec2& imageOffset = Vec2::ZERO);
    static FontAtlas* getAtlasCharMap(const std::string& plistFile);
    static FontAtlas* getAtlasCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    static FontAtlas* getAtlasCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                      int startCharMap);

    // False for null or an uncached atlas; else drops the entry when the caller held the last
    // reference, releases the atlas once and answers true.
    static bool releaseAtlas(FontAtlas* atlas);
    // Every cached atlas drops its extra pages.
    static void purgeCachedData();

    // The cache key of a configuration: file, glyph-set word, optional "df", size.
    static std::string generateFontName(const std::string& fontFileName, int size, GlyphSet glyphSet,
                                        bool useDistanceField);
    // Number of cached atlases.
    static size_t getCachedAtlasCount();
};

} // namespace kite
