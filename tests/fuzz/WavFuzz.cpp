// WAV files from memory through the RIFF sample reader, with a small sample-byte cap so that
// oversized claims show; seeded with the wav corpus.
#include "audio/SampleReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kLimit = 1 << 16;
    auto samples = kite::sound::parseWaveSamples(data, size, kLimit);
    if (!samples) return 0;
    // Touch every byte handed on, and check what OpenAL would be given.
    unsigned sum = 0;
    for (unsigned char byte : samples->bytes) sum += byte;
    size_t frameBytes = samples->format == AL_FORMAT_MONO8      ? 1
                        : samples->format == AL_FORMAT_STEREO16 ? 4
                                                                : 2;
    if (samples->bytes.size() % frameBytes != 0 || samples->bytes.size() > kLimit ||
        samples->bytes.size() > size || samples->frequency <= 0) {
        __builtin_trap();
    }
    return sum == 0xFFFFFFFFu ? 1 : 0;
}
