#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <vector>

namespace kite::sound {

// The one place the sound engine gets its OpenAL device from. By default the system's default
// device; tests and benchmarks install a loopback device, where time moves only when they render.
struct AudioDeviceSeam {
    // Null: alcOpenDevice(NULL).
    ALCdevice* (*open)() = nullptr;
    // Attributes added after ALC_FREQUENCY when a context is made (pairs, no terminator).
    std::vector<ALCint> contextAttributes;
};

void setAudioDeviceSeam(AudioDeviceSeam seam);
const AudioDeviceSeam& audioDeviceSeam();

ALCdevice* openAudioDevice();
// ALC_FREQUENCY = rate, the seam's attributes, then the terminating 0.
std::vector<ALCint> audioContextAttributes(int rate);

// Makes `context` current on the calling thread for the scope, and puts back what was there.
class ThreadContextScope {
public:
    explicit ThreadContextScope(ALCcontext* context);
    ~ThreadContextScope();
    ThreadContextScope(const ThreadContextScope&) = delete;
    ThreadContextScope& operator=(const ThreadContextScope&) = delete;

private:
    ALCcontext* _previous;
};

} // namespace kite::sound
