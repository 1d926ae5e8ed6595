#pragma once

#include "audio/LoopbackDevice.h"
#include "audio/SoundEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kite::sound::test {

// One stereo render, interleaved.
struct Render {
    std::vector<float> samples;
    double rms() const;
    double channelEnergy(int channel) const;
    // Sign changes of the left channel.
    int zeroCrossings() const;
    Render tail(int frames) const;
};

// A loopback device for every engine the test starts, no streaming threads (the fixture refills
// music between render steps), a clean audio session, a temp folder as bundle root and search
// path, and everything ended afterwards.
class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string path(const std::string& name) const { return _folder + name; }
    // A mono 441 Hz sine at amplitude 0.5 as a 16-bit WAV.
    std::string toneFile(const std::string& name, double seconds = 0.5, double frequency = 441.0);

    // Renders the device in steps of 1024 frames, refilling the music channels between steps.
    Render render(ALCdevice* device, double seconds);
    // The facade's device.
    Render renderFacade(double seconds);
    // Runs the main-thread queue.
    void drainMainThread();

private:
    std::string _folder;
};

} // namespace kite::sound::test
