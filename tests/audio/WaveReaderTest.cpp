/*
 * Feeds parseWaveSamples with RIFF bytes that makeWave builds in memory, so neither files nor an
 * audio device are involved. A table of headers states which are accepted and with what format and
 * byte count; wave() builds a plain header and with() alters it for the odd cases. Separate tests
 * cover cut-off input, the byte limit and the copied contents.
 */
#include "SoundFiles.h"
#include "audio/SampleReader.h"

#include <gtest/gtest.h>

namespace kite::sound::test {
namespace {

struct WaveCase {
    const char* name;
    WaveHeader header;
    bool accepted;
    ALenum format;
    size_t bytes; // sample bytes handed on
};

class WaveReaderCases : public ::testing::TestWithParam<WaveCase> {};

TEST_P(WaveReaderCases, AcceptsOnlyLittleEndianPcm8Or16InOneOrTwoChannels) {
    const WaveCase& c = GetParam();
    auto bytes = makeWave(c.header);
    auto samples = parseWaveSamples(bytes.data(), bytes.size(), kDefaultSampleByteLimit);
    ASSERT_EQ(samples.has_value(), c.accepted);
    // A refused file has no samples to look at.
    if (!c.accepted) return;
    EXPECT_EQ(samples->format, c.format);
    EXPECT_EQ(samples->frequency, static_cast<ALsizei>(c.header.rate));
    EXPECT_EQ(samples->bytes.size(), c.bytes);
}

WaveHeader wave(uint16_t channels, uint16_t bits, uint32_t dataBytes, uint32_t rate = 22050) {
    WaveHeader header;
    header.channels = channels;
    header.bits = bits;
    header.dataBytes = dataBytes;
    header.rate = rate;
    return header;
}

// The header is taken by value, so each change applies to a copy and table rows stay independent.
WaveHeader with(WaveHeader header, auto change) {
    change(header);
    return header;
}

// The refused rows hold whole frames, such as 99 bytes for 33 frames of 24 bits, so a partial
// frame cannot be the cause. Stereo 16-bit frames take 4 bytes, so 402 and 403 are both cut to
// 400. An empty data chunk is accepted and gives 0 bytes.
INSTANTIATE_TEST_SUITE_P(
    Formats, WaveReaderCases,
    ::testing::Values(
        WaveCase{"stereo16", wave(2, 16, 400, 44100), true, AL_FORMAT_STEREO16, 400},
        WaveCase{"mono8", wave(1, 8, 100), true, AL_FORMAT_MONO8, 100},
        WaveCase{"stereo8", wave(2, 8, 100), true, AL_FORMAT_STEREO8, 100},
        WaveCase{"mono16", wave(1, 16, 100), true, AL_FORMAT_MONO16, 100},
        WaveCase{"extensiblePcm", with(wave(2, 16, 64), [](WaveHeader& h) { h.extensible = true; }), true,
                 AL_FORMAT_STEREO16, 64},
        WaveCase{"extensibleFloat",
                 with(wave(2, 16, 64), [](WaveHeader& h) { h.extensible = true, h.subformat = 3; }), false, 0,
                 0},
        WaveCase{"listChunkFirst", with(wave(1, 16, 10), [](WaveHeader& h) { h.listChunkFirst = true; }),
                 true, AL_FORMAT_MONO16, 10},
        WaveCase{"rifx", with(wave(1, 16, 100), [](WaveHeader& h) { h.riff = "RIFX"; }), false, 0, 0},
        WaveCase{"bits24", wave(1, 24, 99), false, 0, 0},
        WaveCase{"float32", with(wave(1, 32, 100), [](WaveHeader& h) { h.formatTag = 3; }), false, 0, 0},
        WaveCase{"sixChannels", wave(6, 16, 120), false, 0, 0},
        WaveCase{"rateZero", wave(1, 16, 100, 0), false, 0, 0},
        // The declared size is capped at what the file holds and cut to whole frames.
        WaveCase{"declaredBeyondFile",
                 with(wave(2, 16, 402), [](WaveHeader& h) { h.declaredDataBytes = 0x7FFFFFF0; }), true,
                 AL_FORMAT_STEREO16, 400},
        WaveCase{"partialFrame", wave(2, 16, 403), true, AL_FORMAT_STEREO16, 400},
        WaveCase{"emptyData", wave(1, 16, 0), true, AL_FORMAT_MONO16, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WaveReaderTest, RefusesTruncatedAndForeignFiles) {
    auto bytes = makeWave(wave(1, 16, 100));
    // Cut inside the format chunk, before any data chunk.
    for (size_t size : {0, 4, 11, 12, 20, 35}) {
        // The RIFF header ends at 12, the format chunk's own header at 20 and its body at 36. The
        // sizes therefore stop inside or right after each of these, with 35 one byte short of a
        // complete format chunk.
        EXPECT_FALSE(parseWaveSamples(bytes.data(), size, kDefaultSampleByteLimit)) << size;
    }
    std::vector<unsigned char> text(64, 'x');
    EXPECT_FALSE(parseWaveSamples(text.data(), text.size(), kDefaultSampleByteLimit));
    EXPECT_FALSE(parseWaveSamples(nullptr, 100, kDefaultSampleByteLimit));
}

TEST(WaveReaderTest, RefusesSampleDataBeyondTheLimit) {
    auto bytes = makeWave(wave(1, 16, 1000));
    // The limit applies to the sample data, not to the whole 1044-byte file, and reaching it
    // exactly is allowed. One frame over, the data is refused, not shortened.
    EXPECT_TRUE(parseWaveSamples(bytes.data(), bytes.size(), 1000));
    EXPECT_FALSE(parseWaveSamples(bytes.data(), bytes.size(), 998));
}

TEST(WaveReaderTest, CopiesTheSampleBytes) {
    auto bytes = makeWave(wave(1, 8, 5));
    auto samples = parseWaveSamples(bytes.data(), bytes.size(), kDefaultSampleByteLimit);
    ASSERT_TRUE(samples);
    // These are the first values of makeWave's i * 7 pattern. Mono 8-bit frames are one byte long,
    // so the odd count loses nothing.
    EXPECT_EQ(samples->bytes, (std::vector<unsigned char>{0, 7, 14, 21, 28}));
}

} // namespace
} // namespace kite::sound::test
