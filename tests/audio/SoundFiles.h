#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kite::sound::test {

// Sound fixtures written with libsndfile. `format` is a libsndfile major|subtype format.
struct Tone {
    int rate = 44100;
    int channels = 1;
    double seconds = 0.5;
    double frequency = 441.0; // 0: silence
    double amplitude = 0.5;
};
bool writeTone(const std::string& path, int format, const Tone& tone);
// A click every `interval` seconds: one full-scale sample, silence between.
bool writeClicks(const std::string& path, int format, double seconds, double interval);

// RIFF bytes built by hand, for WAV headers libsndfile would not write.
struct WaveHeader {
    const char* riff = "RIFF";
    uint16_t formatTag = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    bool extensible = false;
    uint16_t subformat = 1;         // of the extensible header's GUID
    uint32_t dataBytes = 0;         // bytes actually written
    int64_t declaredDataBytes = -1; // -1: dataBytes
    bool listChunkFirst = false;
};
std::vector<unsigned char> makeWave(const WaveHeader& header);
void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes);

} // namespace kite::sound::test
