/*
 * Writes the same short tone in one container and encoding after another, reads it back and checks
 * the sample format, rate and length. The parameterised test reads each file twice, as owned
 * samples through readAudioFileSamples and as a view through useAudioFileSamples, and requires
 * both ways to agree. Plain tests on the same fixture cover big-endian WAV, the byte limit and
 * missing files.
 */
#include "AudioFixture.h"
#include "SoundFiles.h"
#include "audio/SampleReader.h"

#include <sndfile.h>

#include <optional>

namespace kite::sound::test {
namespace {

struct FormatCase {
    const char* file;
    int format;
    int channels;
    ALenum expected; // 0: refused
};

// Both TEST_P and TEST_F use this fixture; GetParam() may be called only from the TEST_P body,
// since a TEST_F has no parameter.
class SampleFormatsTest : public AudioFixture, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(SampleFormatsTest, ReadsEachFormatAs16BitAtItsOwnRate) {
    const FormatCase& c = GetParam();
    std::string file = path(c.file);
    // Writing has to succeed for the refused cases too, so that a refusal can come only from the
    // reader. 48000 differs from Tone's default rate, which shows up a reader reporting a fixed
    // rate.
    ASSERT_TRUE(writeTone(file, c.format, {48000, c.channels, 0.2, 441.0, 0.5}));
    auto samples = readAudioFileSamples(file);
    ASSERT_EQ(samples.has_value(), c.expected != 0);
    // The same samples handed over where the reader holds them.
    std::optional<Samples> used;
    EXPECT_EQ(useAudioFileSamples(
                  file,
                  [&](const SampleView& view) {
                      // The view is only a pointer and a size, so its bytes are copied out here,
                      // during the callback, for the comparison below.
                      used = Samples{{view.bytes, view.bytes + view.size}, view.format, view.frequency};
                  }),
              samples.has_value());
    ASSERT_EQ(used.has_value(), samples.has_value());
    // Refused cases end here with both results empty; the lines below dereference them.
    if (!samples) return;
    EXPECT_EQ(used->bytes, samples->bytes);
    EXPECT_EQ(used->format, samples->format);
    EXPECT_EQ(used->frequency, samples->frequency);
    EXPECT_EQ(samples->format, c.expected);
    EXPECT_EQ(samples->frequency, 48000);
    size_t frameBytes = c.expected == AL_FORMAT_STEREO16 ? 4 : c.expected == AL_FORMAT_MONO8 ? 1 : 2;
    EXPECT_EQ(samples->bytes.size() % frameBytes, 0u);
    // Lossy coders may pad or trim a little: about 0.2 s of frames.
    EXPECT_NEAR(double(samples->bytes.size() / frameBytes), 9600.0, 2400.0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SampleFormatsTest,
    ::testing::Values(FormatCase{"a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, AL_FORMAT_STEREO16},
                      FormatCase{"b.WAV", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, AL_FORMAT_MONO8},
                      FormatCase{"m.wAv", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, AL_FORMAT_MONO16},
                      FormatCase{"n.wav.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, AL_FORMAT_MONO16},
                      FormatCase{"noextension", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, AL_FORMAT_MONO16},
                      FormatCase{"c.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, AL_FORMAT_STEREO16},
                      FormatCase{"d.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, AL_FORMAT_MONO16},
                      FormatCase{"e.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 2, AL_FORMAT_STEREO16},
                      FormatCase{"f.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_24, 1, AL_FORMAT_MONO16},
                      FormatCase{"g.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2, AL_FORMAT_STEREO16},
                      // WAV data the RIFF reader refuses, and too many channels for any reader.
                      FormatCase{"h.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1, 0},
                      FormatCase{"i.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 0},
                      FormatCase{"j.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 6, 0},
                      FormatCase{"k.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 6, 0}),
    [](const auto& info) {
        // gtest allows only letters, digits and underscores in test names, so "n.wav.ogg" becomes
        // "n_wav_ogg".
        std::string name = info.param.file;
        for (char& ch : name) {
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

TEST_F(SampleFormatsTest, BigEndianWaveIsRefused) {
    std::string file = path("rifx.wav");
    ASSERT_TRUE(writeTone(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG, {}));
    EXPECT_FALSE(readAudioFileSamples(file));
}

TEST_F(SampleFormatsTest, ConvertedFilesStopAtTheLimit) {
    std::string file = path("long.flac");
    ASSERT_TRUE(writeTone(file, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, {44100, 1, 1.0, 441.0, 0.5}));
    // One second of mono is 44100 frames of 2 bytes, 88200 in all: a limit equal to the decoded
    // size still passes, half of it does not.
    setSampleByteLimit(44100 * 2);
    EXPECT_TRUE(readAudioFileSamples(file));
    setSampleByteLimit(44100);
    EXPECT_FALSE(readAudioFileSamples(file));
    // The limit outlasts this test, so the default goes back for those that follow.
    setSampleByteLimit(kDefaultSampleByteLimit);
}

TEST_F(SampleFormatsTest, MissingFilesGiveNothing) {
    EXPECT_FALSE(readAudioFileSamples(path("none.wav")));
    EXPECT_FALSE(readAudioFileSamples(path("none.ogg")));
    EXPECT_FALSE(readAudioFileSamples(path("")));
}

} // namespace
} // namespace kite::sound::test
