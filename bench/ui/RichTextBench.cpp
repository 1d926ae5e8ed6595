// Rich text in a 1136 x 640 headless target: formatting 500 text elements wrapped into rows of a
// 1,000-point rich text, beside making the same 500 labels alone (created and measured), in
// interleaved rounds by main-thread CPU time (PairedRounds.h). Target: at most 1.3 times.
#include "2d/text/Label.h"
#include "base/AutoreleasePool.h"
#include "harness/HeadlessTarget.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"
#include "ui/RichText.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace rich_text_bench {

// Times two ways of turning the same word list into text and registers a limit on their ratio.
// Each round's callback builds its objects, reads the thread's CPU clock around the part that
// counts, empties the autorelease pool and returns the seconds. Both callbacks draw on one shared
// list, font and size, so the texts match.
constexpr int kElements = 500;
constexpr float kFontSize = 16;
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Words of 2 to 9 letters.
const std::vector<std::string>& words() {
    static const std::vector<std::string> made = [] {
        std::vector<std::string> list;
        for (int i = 0; i < kElements; ++i) {
            // Length is 2 + i % 8 and letters run on from i, wrapping after z: i = 9 gives "jkl",
            // i = 25 gives "zab".
            std::string word;
            for (int letter = 0; letter < 2 + i % 8; ++letter)
                word.push_back(static_cast<char>('a' + (i + letter) % 26));
            list.push_back(word + " ");
        }
        return list;
    }();
    return made;
}

void BM_RichTextFormatVsLabels(benchmark::State& state) {
    if (!kite::bench::frameTarget().use()) return state.SkipWithError("no headless GL context");
    kite::bench::PairedRounds rounds(
        [] {
            kite::ui::RichText* text = kite::ui::RichText::create();
            text->ignoreContentAdaptWithSize(false);
            text->setContentSize(kite::Size(1000, 640));
            for (const std::string& word : words()) {
                text->pushBackElement(
                    kite::ui::RichElementText::create(0, kite::Color3B::WHITE, 255, word, kFont, kFontSize));
            }
            // Starts once the elements exist, so their creation is not counted, only the
            // formatting.
            const double start = kite::bench::threadCpuSeconds();
            text->formatText();
            const double seconds = kite::bench::threadCpuSeconds() - start;
            // Emptied after the clock is read, so releasing the round's objects stays out of the
            // figure and they don't pile up over rounds.
            kite::PoolManager::getInstance()->getCurrentPool()->clear();
            return seconds;
        },
        [] {
            const double start = kite::bench::threadCpuSeconds();
            float width = 0;
            for (const std::string& word : words()) {
                kite::Label* label = kite::Label::createWithTTF(word, kFont, kFontSize);
                if (label) width += label->getContentSize().width;
            }
            // Keeps the compiler from discarding the width sum as unused.
            benchmark::DoNotOptimize(width);
            const double seconds = kite::bench::threadCpuSeconds() - start;
            kite::PoolManager::getInstance()->getCurrentPool()->clear();
            return seconds;
        });
    rounds.run(state, kElements);
}
BENCHMARK(BM_RichTextFormatVsLabels)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// The name must match the registration, suffixes included: changing Iterations(20) means changing
// "iterations:20" here.
const bool kRichTextTargets =
    kite::bench::addRatioTarget({"BM_RichTextFormatVsLabels/iterations:20/manual_time", "", 1.3, 0, true});

} // namespace rich_text_bench
