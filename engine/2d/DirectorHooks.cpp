#include "2d/DirectorHooks.h"

#include "2d/text/LabelAtlas.h"
#include "core/Director.h"
#include "core/StatsGlyphs.h"

namespace kite {

namespace {

// The Director's statistics are label atlases over its glyph image.
Node* makeStatsLabel(const char* text, Texture2D* glyphs) {
    auto* label = new LabelAtlas();
    label->setIgnoreContentScaleFactor(true);
    if (!label->initWithString(text, glyphs, kStatsGlyphWidth, kStatsGlyphHeight, kStatsGlyphFirst)) {
        label->release();
        return nullptr;
    }
    return label;
}

} // namespace

void registerDirectorHooks() {
    Director::setStatsLabelFactory(&makeStatsLabel);
}

} // namespace kite

// Linked into every program that links the library (see engine/2d/CMakeLists.txt).
extern "C" {
int kite_2d_registration_anchor = 0;
}

namespace {
const bool s_registered = (kite::registerDirectorHooks(), true);
} // namespace
