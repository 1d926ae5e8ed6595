/*
 * Swaps the audio device for an OpenAL Soft loopback one, whose output is pulled by the caller
 * instead of being sent to hardware. Install it before the device is opened.
 */
#include "audio/LoopbackDevice.h"

#include <AL/alext.h>

namespace kite::sound {

namespace {
ALCdevice* openLoopback() {
    // Looked up on the first call and kept; null when the extension is absent, which then yields
    // no device.
    static auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    return open ? open(nullptr) : nullptr;
}
} // namespace

void useLoopbackAudioDevice() {
    setAudioDeviceSeam({&openLoopback,
                        {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                         ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE}});
}

void restoreDefaultAudioDevice() {
    setAudioDeviceSeam({});
}

std::vector<float> renderLoopback(ALCdevice* device, int frames) {
    static auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    // Two floats per frame, preset to silence, which is what comes back without a device or the
    // extension.
    std::vector<float> samples(static_cast<size_t>(frames) * 2, 0.0f);
    if (device && render && frames > 0) render(device, samples.data(), frames);
    return samples;
}

} // namespace kite::sound
