// System-font text: 400 distinct Chinese characters rendered by the device into a bitmap, in a
// Latin font that lacks them (each drawn from the fallback face), beside the floor of the same
// text in the fallback family itself, in the same run.
#include "base/StringUtils.h"
#include "harness/Targets.h"
#include "platform/Device.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

constexpr int kCharacters = 400;
constexpr int kPerLine = 40;
const char* const kFallbackFile = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

// Consecutive unified ideographs from U+4E00, in lines of 40.
const std::string& chineseText() {
    static const std::string text = [] {
        std::u16string made;
        for (int i = 0; i < kCharacters; ++i) {
            if (i > 0 && i % kPerLine == 0) made.push_back(u'\n');
            made.push_back(static_cast<char16_t>(0x4E00 + i));
        }
        std::string utf8;
        kite::StringUtils::UTF16ToUTF8(made, utf8);
        return utf8;
    }();
    return text;
}

void renderIn(benchmark::State& state, const char* fontName) {
    if (!std::filesystem::exists(kFallbackFile)) return state.SkipWithError("fallback font not installed");
    kite::FontDefinition definition;
    definition._fontName = fontName;
    definition._fontSize = 24;
    for (auto _ : state) {
        int width = 0;
        int height = 0;
        bool premultiplied = false;
        kite::Data bitmap = kite::Device::getTextureDataForText(chineseText().c_str(), definition,
                                                                kite::Device::TextAlign::TOP_LEFT, width,
                                                                height, premultiplied);
        if (bitmap.isNull()) return state.SkipWithError("text not rendered");
        benchmark::DoNotOptimize(bitmap.getBytes());
    }
    state.counters["items"] = kCharacters;
}

void BM_DeviceTextInTheFallbackFamily(benchmark::State& state) {
    renderIn(state, "Droid Sans Fallback");
}
void BM_DeviceTextThroughTheFallback(benchmark::State& state) {
    renderIn(state, "Arial");
}

BENCHMARK(BM_DeviceTextInTheFallbackFamily)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeviceTextThroughTheFallback)->UseRealTime()->Unit(benchmark::kMillisecond);

[[maybe_unused]] const bool kDeviceTextTargets = kite::bench::addRatioTarget(
    {"BM_DeviceTextThroughTheFallback/real_time", "BM_DeviceTextInTheFallbackFamily/real_time", 1.2});

} // namespace
