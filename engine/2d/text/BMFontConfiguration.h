#pragma once

#include "base/Ref.h"
#include "math/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace kite {

// One character of a bitmap font: where its image lies in the page and how the pen moves.
struct BMFontCharDef {
    uint32_t charID = 0;
    // x, y, width, height of the image in the page, pixels.
    Rect rect;
    // Pixels from the pen to the image's left edge.
    int16_t xOffset = 0;
    // Pixels from the line's top to the image's top.
    int16_t yOffset = 0;
    // Pen advance in pixels.
    int16_t xAdvance = 0;
};

// Padding of the glyph images, pixels.
struct BMFontPadding {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// A parsed bitmap-font descriptor, text or binary (the binary form starts with "BMF"): the
// characters, line height, padding, kerning pairs and the full path of the page image.
// Descriptors are outside files: malformed ones are read only within their bytes.
class BMFontConfiguration : public Ref {
public:
    // Autoreleased; null when the descriptor cannot be read or parsed.
    static BMFontConfiguration* create(const std::string& fntFile);

    BMFontConfiguration() = default;
    ~BMFontConfiguration() override = default;

    // Reads the descriptor (resolved through the file utilities) and parses it.
    bool initWithFNTfile(const std::string& fntFile);
    // Parses descriptor bytes; the page name is resolved relative to fntFile. False for fewer
    // than 3 bytes or an empty text descriptor.
    bool initWithData(const unsigned char* data, size_t size, const std::string& fntFile);

    // 0 until a descriptor sets it.
    int getLineHeight() const { return _lineHeight; }
    const BMFontPadding& getPadding() const { return _padding; }
    // Full path of the page image; empty when the descriptor names none.
    const std::string& getAtlasName() const { return _atlasName; }
    // The ids that have a definition.
    const std::set<uint32_t>& getCharacterSet() const { return _characterSet; }
    // Every definition, in the order the descriptor gave them (a repeated id keeps its first place
    // and takes the later values).
    const std::vector<BMFontCharDef>& getCharDefinitions() const { return _charDefs; }
    // The definition of the id, or null.
    const BMFontCharDef* getCharDefinition(uint32_t charID) const;

    // The key of a kerning pair: (first << 16) | (second & 0xFFFF).
    static int32_t kerningKey(uint32_t first, uint32_t second);
    // The amount stored for the pair, 0 when there is none.
    int getKerningAmount(uint32_t first, uint32_t second) const;
    size_t getKerningCount() const { return _kerning.size(); }
    bool hasKerning() const { return !_kerning.empty(); }

private:
    void parseTextDescriptor(const char* text, size_t size, const std::string& fntFile);
    void parseBinaryDescriptor(const unsigned char* data, size_t size, const std::string& fntFile);
    void addCharDefinition(const BMFontCharDef& definition);
    void addKerning(int32_t key, int amount) { _kerning[key] = amount; }
    void setPage(const std::string& pageName, const std::string& fntFile);

    std::vector<BMFontCharDef> _charDefs;
    std::unordered_map<uint32_t, size_t> _charIndex;
    int _lineHeight = 0;
    BMFontPadding _padding;
    std::string _atlasName;
    std::unordered_map<int32_t, int> _kerning;
    std::set<uint32_t> _characterSet;
};

// The cached configuration of the descriptor (keyed by the name as given), else a new one that
// the cache retains; null when it cannot be parsed (nothing is cached then).
BMFontConfiguration* loadBMFontConfiguration(const std::string& fntFile);
// Releases every cached configuration; fonts that retain one keep it.
void purgeBMFontConfigurationCache();
// Number of cached configurations.
size_t getBMFontConfigurationCacheSize();

} // namespace kite
