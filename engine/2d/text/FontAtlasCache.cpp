/*
 * Hands out one shared atlas per key, a string built from the configuration. Each getter builds
 * the key, asks cached for a hit and otherwise lets store create the atlas; both ways the caller
 * ends up with one reference. The map holds bare pointers, so an atlas obtained here has to go
 * back through releaseAtlas: a plain release of the last reference would leave a dangling entry.
 */
#include "2d/text/FontAtlasCache.h"

#include "2d/text/FontAtlas.h"
#include "2d/text/FontCharMap.h"
#include "2d/text/FontFNT.h"
#include "2d/text/FontFreeType.h"
#include "base/StringUtils.h"
#include "core/Director.h"
#include "renderer/Texture2D.h"

#include <unordered_map>
#include <vector>

namespace kite {

namespace {

// Runs during static initialisation; the variable exists only to make that call happen.
[[maybe_unused]] const bool s_fontAtlasCacheHandlerAdded =
    Director::addCacheHandler({[](Director*) { FontAtlasCache::purgeCachedData(); }, nullptr});

} // namespace
namespace {

// The font size of distance-field labels, which scale the field instead.
constexpr float kDistanceFieldFontSize = 50;

// Holds no reference: an atlas leaves when its last holder gives it back.
std::unordered_map<std::string, FontAtlas*>& atlasMap() {
    static std::unordered_map<std::string, FontAtlas*> map = [] {
        std::unordered_map<std::string, FontAtlas*> made;
        made.max_load_factor(1.0f);
        return made;
    }();
    return map;
}

FontAtlas* cached(const std::string& key) {
    auto& map = atlasMap();
    auto found = map.find(key);
    if (found == map.end()) return nullptr;
    found->second->retain();
    return found->second;
}

// Stores the font's new atlas under the key; null when there is no font or atlas.
FontAtlas* store(const std::string& key, Font* font) {
    if (!font) return nullptr;
    FontAtlas* atlas = font->createFontAtlas();
    // The reference from creation passes to the caller, so there is no retain here. A failed
    // creation leaves no entry, and the next request tries again.
    if (atlas) atlasMap()[key] = atlas;
    return atlas;
}

} // namespace

std::string FontAtlasCache::generateFontName(const std::string& fontFileName, int size, GlyphSet glyphSet,
                                             bool useDistanceField) {
    // For a.ttf at size 24 with ASCII the key is a.ttf_ASCII_24, or a.ttf_ASCII_df24 with a
    // distance field.
    std::string key = fontFileName;
    switch (glyphSet) {
    case GlyphSet::DYNAMIC:
        key += "_DYNAMIC_";
        break;
    case GlyphSet::NEHE:
        key += "_NEHE_";
        break;
    case GlyphSet::ASCII:
        key += "_ASCII_";
        break;
    case GlyphSet::CUSTOM:
        key += "_CUSTOM_";
        break;
    }
    if (useDistanceField) key += "df";
    key += std::to_string(size);
    return key;
}

FontAtlas* FontAtlasCache::getAtlasTTF(const TTFConfig& config) {
    // An outline rules out the distance field. With the field on, the requested size is ignored:
    // at content scale 2, labels of different sizes share one atlas rendered at 50 / 2 = 25.
    const bool useDistanceField = config.distanceFieldEnabled && config.outlineSize <= 0;
    const int fontSize =
        useDistanceField
            ? static_cast<int>(kDistanceFieldFontSize / Director::getInstance()->getContentScaleFactor())
            : config.fontSize;
    const std::string key =
        generateFontName(config.fontFilePath, fontSize, GlyphSet::DYNAMIC, useDistanceField) + "_outline_" +
        std::to_string(config.outlineSize);
    if (FontAtlas* atlas = cached(key)) return atlas;
    return store(key, FontFreeType::create(config.fontFilePath, fontSize, config.glyphSet,
                                           config.customGlyphs, useDistanceField, config.outlineSize));
}

FontAtlas* FontAtlasCache::getAtlasFNT(const std::string& fontFileName, const Vec2& imageOffset) {
    const std::string key = generateFontName(fontFileName, 0, GlyphSet::CUSTOM, false);
    if (FontAtlas* atlas = cached(key)) return atlas;
    return store(key, FontFNT::create(fontFileName, imageOffset));
}

FontAtlas* FontAtlasCache::getAtlasCharMap(const std::string& plistFile) {
    const std::string key = generateFontName(plistFile, 0, GlyphSet::CUSTOM, false);
    if (FontAtlas* atlas = cached(key)) return atlas;
    return store(key, FontCharMap::create(plistFile));
}

FontAtlas* FontAtlasCache::getAtlasCharMap(Texture2D* texture, int itemWidth, int itemHeight,
                                           int startCharMap) {
    if (!texture) return nullptr;
    // The texture's own name and the grid stand in for a file name: texture 7 with 16 x 16 cells
    // from 48 gives the key name:7_16_16_48_CUSTOM_0.
    const std::string name =
        StringUtils::format("name:%u_%d_%d_%d", texture->getName(), itemWidth, itemHeight, startCharMap);
    const std::string key = generateFontName(name, 0, GlyphSet::CUSTOM, false);
    if (FontAtlas* atlas = cached(key)) return atlas;
    return store(key, FontCharMap::create(texture, itemWidth, itemHeight, startCharMap));
}

FontAtlas* FontAtlasCache::getAtlasCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                           int startCharMap) {
    const std::string key = generateFontName(charMapFile, 0, GlyphSet::CUSTOM, false);
    if (FontAtlas* atlas = cached(key)) return atlas;
    return store(key, FontCharMap::create(charMapFile, itemWidth, itemHeight, startCharMap));
}

bool FontAtlasCache::releaseAtlas(FontAtlas* atlas) {
    if (!atlas) return false;
    auto& map = atlasMap();
    // The search goes by pointer, as the caller hands over no key.
    for (auto entry = map.begin(); entry != map.end(); ++entry) {
        if (entry->second != atlas) continue;
        // The count has to be read before the release, which destroys the atlas when it was 1.
        if (atlas->getReferenceCount() == 1) map.erase(entry);
        atlas->release();
        return true;
    }
    return false;
}

void FontAtlasCache::purgeCachedData() {
    // Listeners of the purge event may give atlases back while this runs.
    std::vector<std::pair<std::string, FontAtlas*>> atlases(atlasMap().begin(), atlasMap().end());
    for (auto& [key, atlas] : atlases) {
        // The copied pointers hold no reference, so each is looked up before use: a listener may
        // have released the atlas, and its key may now belong to another.
        auto found = atlasMap().find(key);
        if (found != atlasMap().end() && found->second == atlas) atlas->purgeExtraPages();
    }
}

size_t FontAtlasCache::getCachedAtlasCount() {
    return atlasMap().size();
}

} // namespace kite
