/*
 * Supplies the sound engine's OpenAL device and context attributes from one replaceable,
 * process-wide seam, and switches the calling thread's context for a scope. The seam has no lock
 * and is read at each call, so install it before opening a device.
 */
#include "audio/AudioDevice.h"

#include <AL/alext.h>

namespace kite::sound {

namespace {
AudioDeviceSeam& seamStorage() {
    static AudioDeviceSeam seam;
    return seam;
}
} // namespace

void setAudioDeviceSeam(AudioDeviceSeam seam) {
    seamStorage() = std::move(seam);
}

const AudioDeviceSeam& audioDeviceSeam() {
    return seamStorage();
}

ALCdevice* openAudioDevice() {
    const AudioDeviceSeam& seam = seamStorage();
    return seam.open ? seam.open() : alcOpenDevice(nullptr);
}

// Without extras, a rate of 44100 gives {ALC_FREQUENCY, 44100, 0}.
std::vector<ALCint> audioContextAttributes(int rate) {
    std::vector<ALCint> attributes{ALC_FREQUENCY, rate};
    const auto& extra = seamStorage().contextAttributes;
    attributes.insert(attributes.end(), extra.begin(), extra.end());
    attributes.push_back(0);
    return attributes;
}

ThreadContextScope::ThreadContextScope(ALCcontext* context) : _previous(alcGetThreadContext()) {
    alcSetThreadContext(context);
}

ThreadContextScope::~ThreadContextScope() {
    alcSetThreadContext(_previous);
}

} // namespace kite::sound
