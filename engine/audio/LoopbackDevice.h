#pragma once

#include "audio/AudioDevice.h"

#include <vector>

namespace kite::sound {

// A loopback device for tests and benchmarks: 44,100 Hz stereo float, output limiter and HRTF
// off. Nothing sounds and no time passes until renderLoopback is called.
inline constexpr int kLoopbackRate = 44100;

// Installs the loopback seam; the previous seam comes back with restoreDefaultAudioDevice.
void useLoopbackAudioDevice();
void restoreDefaultAudioDevice();

// Renders `frames` stereo frames of the device: interleaved left, right.
std::vector<float> renderLoopback(ALCdevice* device, int frames);

} // namespace kite::sound
