// Bitmap-font descriptors, text and binary, from memory; seeded with the bmfont corpus.
#include "2d/text/BMFontConfiguration.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kite::BMFontConfiguration configuration;
    if (!configuration.initWithData(data, size, "/fuzz/font.fnt")) return 0;
    // Touch what was read, so that a corrupt table shows.
    long sum = configuration.getLineHeight() + configuration.getPadding().left;
    for (const kite::BMFontCharDef& definition : configuration.getCharDefinitions()) {
        sum += definition.xAdvance;
        if (configuration.getCharDefinition(definition.charID) == nullptr) __builtin_trap();
        sum += configuration.getKerningAmount(definition.charID, definition.charID);
    }
    if (configuration.getCharacterSet().size() != configuration.getCharDefinitions().size()) __builtin_trap();
    return sum == 0x7fffffff ? 1 : 0;
}
