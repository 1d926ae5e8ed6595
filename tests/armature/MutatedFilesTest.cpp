/*
 * Feeds damaged copies of the XML, JSON and binary fixtures straight to the parsers, 120 rounds
 * for each, and plays whatever armatures result. No parse result is asserted, so a fault shows
 * only as a crash or a sanitizer report.
 */
#include "ArmatureFixture.h"

#include "fuzz/ArmatureFuzz.h"
#include "support/LogCapture.h"

#include <cstdint>
#include <random>

namespace kite::studio::test {
namespace {

using MutatedFilesTest = ArmatureTest;

// Each fixture cut short and with bytes changed, read, then every armature built and played:
// nothing may crash or leak (the sanitizers watch).
TEST_F(MutatedFilesTest, DamagedFixturesReadBuildAndPlayWithoutFaults) {
    loadSheet();
    const struct Format {
        const char* name;
        std::string seed;
        void (*parse)(const std::string&, ParseContext*);
    } formats[] = {{"xml", duoXml(), &DataReaderHelper::parseXmlData},
                   {"json", duoJson(), &DataReaderHelper::parseJsonData},
                   {"csb", duoBinary(), &DataReaderHelper::parseBinaryData}};
    // The fixed seed damages the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(34);
    kite::test::LogCapture quiet;
    for (const Format& format : formats) {
        for (int round = 0; round < 120; ++round) {
            std::string bytes = format.seed;
            // Every third round cuts the text to between 0 and size - 1 bytes; an empty result
            // skips the changes, since the modulo needs a size above zero.
            if (round % 3 == 0) bytes.resize(random() % bytes.size());
            const int changes = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < changes && !bytes.empty(); ++i)
                bytes[random() % bytes.size()] = static_cast<char>(random() % 256);
            ParseContext context;
            context.filename = std::string("mutated.") + format.name;
            format.parse(bytes, &context);
            kite::fuzz::playEveryArmature();
        }
    }
}

} // namespace
} // namespace kite::studio::test
