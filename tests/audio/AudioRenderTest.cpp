// What the loopback device renders of effects played through the facade.
#include "AudioFixture.h"
#include "audio/PlatformAudioEngine.h"
#include "audio/SimpleAudioEngine.h"

namespace kite::sound::test {
namespace {

// Seconds rendered and thrown away before measuring, so that the start of a sound doesn't bend the
// level or the crossing count.
constexpr double kWarmUp = 0.05;

class AudioRenderTest : public AudioFixture {
protected:
    // Plays the file, skips the warm-up and renders `seconds`.
    Render playAndRender(const std::string& file, float pitch, float pan, float gain, double seconds = 0.2) {
        auto* audio = SimpleAudioEngine::getInstance();
        unsigned id = audio->playEffect(file.c_str(), false, pitch, pan, gain);
        // A muted engine must still hand out a real source: the mute test comes through here too
        // and expects silence from the render, not from the returned id.
        EXPECT_NE(id, kSoundMuted);
        EXPECT_NE(id, kSoundNoSource);
        renderFacade(kWarmUp);
        Render result = renderFacade(seconds);
        // The short render after the stop clears what is left of this sound, so that a second call
        // in the same test measures only its own.
        audio->stopAllEffects();
        renderFacade(0.01);
        return result;
    }
};

TEST_F(AudioRenderTest, GainHalvesTheLevel) {
    std::string tone = toneFile("tone.wav");
    double full = playAndRender(tone, 1, 0, 1).rms();
    double half = playAndRender(tone, 1, 0, 0.5f).rms();
    ASSERT_GT(full, 0.05);
    // The tolerance is 3% of the expected ratio, so 0.485 to 0.515 passes. The level check above
    // keeps a silent render from reaching the division.
    EXPECT_NEAR(half / full, 0.5, 0.5 * 0.03);
}

TEST_F(AudioRenderTest, MasterGainZeroAndMuteSilenceAndUnmutingRestores) {
    std::string tone = toneFile("tone.wav");
    auto* audio = SimpleAudioEngine::getInstance();
    double level = playAndRender(tone, 1, 0, 1).rms();
    ASSERT_GT(level, 0.05);

    audio->setEffectsVolume(0.0f);
    EXPECT_LT(playAndRender(tone, 1, 0, 1).rms(), 1e-4);
    audio->setEffectsVolume(1.0f);

    PlatformAudioEngine::sharedEngine()->setMute(true);
    EXPECT_LT(playAndRender(tone, 1, 0, 1).rms(), 1e-4);
    PlatformAudioEngine::sharedEngine()->setMute(false);
    EXPECT_NEAR(playAndRender(tone, 1, 0, 1).rms() / level, 1.0, 0.03);
}

TEST_F(AudioRenderTest, PanLeftPutsMostEnergyLeft) {
    Render left = playAndRender(toneFile("tone.wav"), 1, -1, 1);
    // Energy is a sum of squares, so a share of 0.9 on the left means the left amplitude is about
    // three times the right.
    double l = left.channelEnergy(0), r = left.channelEnergy(1);
    ASSERT_GT(l, 0.0);
    EXPECT_GT(l / (l + r), 0.9);
    Render centre = playAndRender(toneFile("tone.wav"), 1, 0, 1);
    EXPECT_NEAR(centre.channelEnergy(0) / centre.channelEnergy(1), 1.0, 0.05);
}

TEST_F(AudioRenderTest, PitchTwoDoublesTheZeroCrossingRate) {
    // At pitch 2 the warm-up and the measured part use up (0.05 + 0.2) * 2 = 0.5 s of the file,
    // all of the default tone. A 1 s tone leaves room, so its end can't lower the count.
    std::string tone = toneFile("tone.wav", 1.0);
    int normal = playAndRender(tone, 1, 0, 1, 0.2).zeroCrossings();
    int doubled = playAndRender(tone, 2, 0, 1, 0.2).zeroCrossings();
    // 441 Hz over 0.2 s: about 176 crossings.
    EXPECT_NEAR(normal, 176, 4);
    EXPECT_NEAR(double(doubled) / normal, 2.0, 0.05);
}

TEST_F(AudioRenderTest, LoopingEffectStillSoundsAfterOneSecondAndPlainOneHasStopped) {
    std::string tone = toneFile("short.wav", 0.1);
    auto* audio = SimpleAudioEngine::getInstance();
    unsigned looping = audio->playEffect(tone.c_str(), true);
    Render loopRender = renderFacade(1.0);
    // The file lasts 0.1 s, so sound at the end of a 1 s render can only come from looping. The
    // plain effect is measured over the whole render as well, to show that it did play before it
    // fell silent.
    EXPECT_GT(loopRender.tail(2205).rms(), 0.05);
    audio->stopEffect(looping);
    audio->playEffect(tone.c_str(), false);
    Render plain = renderFacade(1.0);
    EXPECT_GT(plain.rms(), 0.0);
    EXPECT_LT(plain.tail(22050).rms(), 1e-5);
}

TEST_F(AudioRenderTest, PausedEffectsAreSilentAndResumeWhereTheyWere) {
    std::string tone = toneFile("tone.wav", 1.0);
    auto* audio = SimpleAudioEngine::getInstance();
    unsigned id = audio->playEffect(tone.c_str());
    renderFacade(kWarmUp);
    audio->pauseAllEffects();
    // Gives the pause time to reach the output before silence is measured; the resume below gets
    // the same.
    renderFacade(0.01);
    EXPECT_LT(renderFacade(0.1).rms(), 1e-5);
    audio->resumeEffect(id);
    renderFacade(0.01);
    EXPECT_GT(renderFacade(0.1).rms(), 0.05);
}

} // namespace
} // namespace kite::sound::test
