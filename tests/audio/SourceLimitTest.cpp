// Run by the audio.eight-sources test, whose ALSOFT_CONF file grants 8 sources per context.
#include "AudioFixture.h"

#include <cstdlib>

namespace kite::sound::test {
namespace {

class SourceLimitTest : public AudioFixture {};

TEST_F(SourceLimitTest, EightGrantedSourcesMakeOneGroupOfEight) {
    // Without the configuration an engine would get its usual 32 sources and the counts below
    // would fail, so the test is skipped.
    if (!std::getenv("ALSOFT_CONF")) GTEST_SKIP() << "needs the eight-source configuration";
    auto* engine = new SXSoundEngine();
    ASSERT_TRUE(engine->functioning());
    EXPECT_EQ(engine->sourceTotal(), 8);
    ASSERT_EQ(engine->sourceGroupTotal(), 1);
    EXPECT_EQ(engine->sourceGroup(0)->sourceCount, 8);
    // The source table keeps its full length; entries beyond the granted eight are marked
    // unusable.
    for (int i = 8; i < SXSoundEngine::kMaxSources; ++i) EXPECT_FALSE(engine->sourceInfo(i).usable);
    std::vector<short> samples(4410, 1000);
    ASSERT_TRUE(engine->loadBufferFromData(0, samples.data(), AL_FORMAT_MONO16, 8820, 44100));
    ALuint first = engine->playSound(0, 0, 1, 0, 1, false);
    for (int i = 1; i < 8; ++i) EXPECT_NE(engine->playSound(0, 0, 1, 0, 1, false), first);
    // Eight plays occupy all eight sources, so the ninth wraps round to the first.
    EXPECT_EQ(engine->playSound(0, 0, 1, 0, 1, false), first);
    engine->release();
}

} // namespace
} // namespace kite::sound::test
