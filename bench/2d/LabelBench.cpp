// Labels in a 1136 x 640 headless target.
// - The first render of 3,000 distinct CJK glyphs as plain, outlined and distance-field text: a new
//   label (so a new font atlas) laid out and drawn once, per glyph, each beside the floor of the
//   same glyphs rendered by FreeType alone (the font's renderGlyph, plus the distance map for the
//   distance-field floor), plain and outlined text also in paired rounds with the floor.
// - A score counter: a label whose text changes every frame, per update (rebuild and draw).
#include "2d/text/FontAtlasCache.h"
#include "2d/text/FontFreeType.h"
#include "2d/text/Label.h"
#include "base/AutoreleasePool.h"
#include "base/Configuration.h"
#include "base/StringUtils.h"
#include "core/Director.h"
#include "harness/HeadlessTarget.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"
#include "math/Mat4.h"
#include "platform/PlatformView.h"
#include "renderer/DriverGLInfo.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace label_bench {

constexpr int kGlyphs = 3000;
constexpr int kFontSize = 24;
constexpr int kDistanceFieldFontSize = 50;
constexpr int kGlyphsPerLine = 40;
const char* const kCJKFont = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
const char* const kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The headless target, made once; each benchmark makes it current again.
// 3,000 consecutive unified ideographs from U+4E00, in lines of 40.
const std::u16string& glyphText16() {
    static const std::u16string text = [] {
        std::u16string made;
        for (int i = 0; i < kGlyphs; ++i) {
            if (i > 0 && i % kGlyphsPerLine == 0) made.push_back(u'\n');
            made.push_back(static_cast<char16_t>(0x4E00 + i));
        }
        return made;
    }();
    return text;
}

const std::string& glyphText() {
    static const std::string text = [] {
        std::string made;
        kite::StringUtils::UTF16ToUTF8(glyphText16(), made);
        return made;
    }();
    return text;
}

enum class Style { PLAIN, OUTLINE, DISTANCE_FIELD };

kite::TTFConfig configFor(Style style) {
    return kite::TTFConfig(kCJKFont, kFontSize, kite::GlyphSet::DYNAMIC, nullptr,
                           style == Style::DISTANCE_FIELD, style == Style::OUTLINE ? 1 : 0);
}

// The floor's work: every glyph rendered once by FreeType through the font alone; returns a
// checksum of the images.
int64_t renderGlyphsByFreeType(kite::FontFreeType* font, Style style) {
    int64_t checksum = 0;
    for (char16_t letter : glyphText16()) {
        if (letter == u'\n') continue;
        int64_t width = 0;
        int64_t height = 0;
        kite::Rect rect;
        int advance = 0;
        unsigned char* image = font->renderGlyph(letter, width, height, rect, advance);
        if (image && style == Style::DISTANCE_FIELD) {
            unsigned char* field =
                kite::FontFreeType::makeDistanceMap(image, static_cast<int>(width), static_cast<int>(height));
            checksum += field[0];
            delete[] field;
        } else if (image) {
            checksum += image[0];
        }
        // Outlined images are new arrays; plain ones belong to FreeType.
        if (image && style == Style::OUTLINE) delete[] image;
        checksum += advance;
    }
    return checksum;
}

// The floor's font; null when it cannot be loaded.
kite::FontFreeType* floorFont(Style style) {
    const kite::TTFConfig config = configFor(style);
    // Distance-field atlases render their glyphs at one size whatever the label's.
    const int size = style == Style::DISTANCE_FIELD ? kDistanceFieldFontSize : config.fontSize;
    return kite::FontFreeType::create(config.fontFilePath, size, config.glyphSet, nullptr, false,
                                      config.outlineSize);
}

// A new label of the glyphs (its atlas is new: no other label holds it), laid out and drawn once
// into the renderer; false when it cannot be made. What it autoreleases goes into the caller's pool.
bool renderNewLabel(kite::Renderer& renderer, Style style) {
    kite::Label* label = kite::Label::createWithTTF(configFor(style), glyphText());
    if (!label) return false;
    label->setAnchorPoint(kite::Vec2::ANCHOR_BOTTOM_LEFT);
    glClear(GL_COLOR_BUFFER_BIT);
    label->visit(&renderer, kite::Mat4::IDENTITY, kite::Node::FLAGS_TRANSFORM_DIRTY);
    renderer.render();
    glFinish();
    return true;
}

// What a label's first render needs: the font, the target and a renderer. The font file's
// contents stay cached, as the floor's font keeps them: neither side counts the read.
struct LabelSetting {
    kite::FontFreeType* fileHolder =
        kite::FontFreeType::create(kCJKFont, kFontSize, kite::GlyphSet::DYNAMIC, nullptr, false, 0);
    kite::Renderer renderer;

    LabelSetting() { renderer.initGLView(); }
    ~LabelSetting() {
        if (fileHolder) fileHolder->release();
    }
};

// The reason a label benchmark cannot run, or null.
const char* labelSkipReason() {
    if (!std::filesystem::exists(kCJKFont)) return "CJK font not installed";
    if (!kite::bench::frameTarget().use()) return "no headless GL context";
    return nullptr;
}

void freeTypeFloor(benchmark::State& state, Style style) {
    if (!std::filesystem::exists(kCJKFont)) return state.SkipWithError("CJK font not installed");
    kite::FontFreeType* font = floorFont(style);
    if (!font) return state.SkipWithError("font cannot be loaded");
    for (auto _ : state) benchmark::DoNotOptimize(renderGlyphsByFreeType(font, style));
    font->release();
    state.counters["items"] = kGlyphs;
}

void firstRender(benchmark::State& state, Style style) {
    if (const char* reason = labelSkipReason()) return state.SkipWithError(reason);
    LabelSetting setting;
    for (auto _ : state) {
        kite::AutoreleasePool pool;
        if (!renderNewLabel(setting.renderer, style)) return state.SkipWithError("label cannot be made");
        state.PauseTiming();
        pool.clear();
        state.ResumeTiming();
    }
    state.counters["items"] = kGlyphs;
}

// The first render and the floor in the same rounds (PairedRounds.h), by wall time: the
// rasteriser's threads share the label's drawing.
void firstRenderAgainstFreeType(benchmark::State& state, Style style) {
    if (const char* reason = labelSkipReason()) return state.SkipWithError(reason);
    kite::FontFreeType* font = floorFont(style);
    if (!font) return state.SkipWithError("font cannot be loaded");
    LabelSetting setting;
    kite::bench::PairedRounds rounds(
        [&] {
            kite::AutoreleasePool pool;
            bool made = false;
            const double seconds =
                kite::bench::wallSeconds([&] { made = renderNewLabel(setting.renderer, style); });
            return made ? seconds : -1;
        },
        [&] {
            int64_t checksum = 0;
            const double seconds =
                kite::bench::wallSeconds([&] { checksum = renderGlyphsByFreeType(font, style); });
            benchmark::DoNotOptimize(checksum);
            return seconds;
        });
    // One round outside the timing: the programs' and the glyph cache's first uses.
    rounds.run(state, kGlyphs, 1);
    font->release();
}

void BM_FreeTypePlainGlyphs(benchmark::State& state) {
    freeTypeFloor(state, Style::PLAIN);
}
void BM_FreeTypeOutlinedGlyphs(benchmark::State& state) {
    freeTypeFloor(state, Style::OUTLINE);
}
void BM_FreeTypeDistanceFieldGlyphs(benchmark::State& state) {
    freeTypeFloor(state, Style::DISTANCE_FIELD);
}
void BM_LabelFirstRenderPlain(benchmark::State& state) {
    firstRender(state, Style::PLAIN);
}
void BM_LabelFirstRenderOutlined(benchmark::State& state) {
    firstRender(state, Style::OUTLINE);
}
void BM_LabelFirstRenderDistanceField(benchmark::State& state) {
    firstRender(state, Style::DISTANCE_FIELD);
}
void BM_LabelFirstRenderPlainVsFreeType(benchmark::State& state) {
    firstRenderAgainstFreeType(state, Style::PLAIN);
}
void BM_LabelFirstRenderOutlinedVsFreeType(benchmark::State& state) {
    firstRenderAgainstFreeType(state, Style::OUTLINE);
}

BENCHMARK(BM_FreeTypePlainGlyphs)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LabelFirstRenderPlain)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeTypeOutlinedGlyphs)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LabelFirstRenderOutlined)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeTypeDistanceFieldGlyphs)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LabelFirstRenderDistanceField)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LabelFirstRenderPlainVsFreeType)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LabelFirstRenderOutlinedVsFreeType)
    ->Iterations(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A score counter: new digits every frame, each update rebuilt and drawn.
void BM_LabelScoreCounterUpdate(benchmark::State& state) {
    if (!std::filesystem::exists(kLatinFont)) return state.SkipWithError("font not installed");
    if (!kite::bench::frameTarget().use()) return state.SkipWithError("no headless GL context");
    kite::Renderer renderer;
    renderer.initGLView();
    kite::Label* label = nullptr;
    {
        kite::AutoreleasePool pool;
        label = kite::Label::createWithTTF("Score: 0", kLatinFont, 32);
        if (!label) return state.SkipWithError("label cannot be made");
        label->retain();
    }
    label->setPosition(kite::bench::kFrameWidth / 2, kite::bench::kFrameHeight / 2);
    int64_t score = 0;
    for (auto _ : state) {
        score += 17;
        label->setString("Score: " + std::to_string(score));
        glClear(GL_COLOR_BUFFER_BIT);
        label->visit(&renderer, kite::Mat4::IDENTITY, 0);
        renderer.render();
    }
    glFinish();
    label->release();
    state.counters["items"] = 1;
}
BENCHMARK(BM_LabelScoreCounterUpdate)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Each first render within 1.5 of its floor: plain and outlined text in paired rounds; the
// distance-field floor takes some 3 s a pass, so that one is timed once beside its floor.
[[maybe_unused]] const bool kLabelTargets =
    kite::bench::addRatioTarget(
        {"BM_LabelFirstRenderPlainVsFreeType/iterations:9/manual_time", "", 1.5, 0, true}) &&
    kite::bench::addRatioTarget(
        {"BM_LabelFirstRenderOutlinedVsFreeType/iterations:9/manual_time", "", 1.5, 0, true}) &&
    kite::bench::addRatioTarget(
        {"BM_LabelFirstRenderDistanceField/real_time", "BM_FreeTypeDistanceFieldGlyphs/real_time", 1.5});

} // namespace label_bench
