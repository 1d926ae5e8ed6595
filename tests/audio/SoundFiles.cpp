/*
 * Produces sound files and WAV bytes for the audio tests in two ways. writeTone and writeClicks
 * compute float samples and pass them to writeFrames, which has libsndfile encode them in the
 * requested format. makeWave lays out the RIFF chunks by hand, so a header can contradict its
 * data, and writeBytes stores such bytes unchanged.
 */
#include "SoundFiles.h"

#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>

namespace kite::sound::test {

namespace {
bool writeFrames(const std::string& path, int format, int rate, int channels,
                 const std::vector<float>& frames) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    // libsndfile counts frames here, not floats: 200 stereo floats are 100 frames.
    sf_count_t count = static_cast<sf_count_t>(frames.size() / channels);
    bool ok = sf_writef_float(file, frames.data(), count) == count;
    sf_close(file);
    return ok;
}
} // namespace

bool writeTone(const std::string& path, int format, const Tone& tone) {
    size_t count = static_cast<size_t>(tone.seconds * tone.rate);
    std::vector<float> frames(count * tone.channels);
    for (size_t i = 0; i < count; ++i) {
        double phase = 2 * std::numbers::pi * tone.frequency * static_cast<double>(i) / tone.rate;
        float value = static_cast<float>(tone.amplitude * std::sin(phase));
        // Frames are interleaved, with the same value in every channel: frame 3 of a stereo tone
        // fills entries 6 and 7.
        for (int c = 0; c < tone.channels; ++c) frames[i * tone.channels + c] = value;
    }
    return writeFrames(path, format, tone.rate, tone.channels, frames);
}

bool writeClicks(const std::string& path, int format, double seconds, double interval) {
    const int rate = 44100;
    size_t count = static_cast<size_t>(seconds * rate);
    // The interval must span at least one sample for the loop to advance; 0.25 s gives a step of
    // 11025.
    size_t step = static_cast<size_t>(interval * rate);
    std::vector<float> frames(count, 0.0f);
    for (size_t i = 0; i < count; i += step) frames[i] = 0.99f;
    return writeFrames(path, format, rate, 1, frames);
}

std::vector<unsigned char> makeWave(const WaveHeader& header) {
    std::vector<unsigned char> bytes;
    auto put = [&](const void* data, size_t size) {
        auto* p = static_cast<const unsigned char*>(data);
        bytes.insert(bytes.end(), p, p + size);
    };
    // Integers go out in the host's byte order, which matches RIFF on a little-endian machine.
    auto put16 = [&](uint16_t v) { put(&v, 2); };
    auto put32 = [&](uint32_t v) { put(&v, 4); };
    put(header.riff, 4);
    put32(0); // patched below
    put("WAVE", 4);
    if (header.listChunkFirst) {
        put("LIST", 4);
        put32(5);
        // The chunk declares 5 bytes but takes up 6, as RIFF pads to even sizes; a reader skipping
        // only 5 would miss the next chunk.
        put("INFOx\0", 6); // odd size, padded
    }
    put("fmt ", 4);
    put32(header.extensible ? 40 : 16);
    put16(header.extensible ? 0xFFFE : header.formatTag);
    put16(header.channels);
    put32(header.rate);
    uint16_t block = static_cast<uint16_t>(header.channels * header.bits / 8);
    put32(header.rate * block);
    put16(block);
    put16(header.bits);
    if (header.extensible) {
        // The 22 bytes that follow are 2 + 4 + 16, the last being the GUID that starts with
        // subformat; with this 2-byte field and the basic 16 they make 40.
        put16(22);
        put16(header.bits);
        put32(header.channels == 2 ? 3 : 4);
        put16(header.subformat);
        put("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }
    put("data", 4);
    put32(header.declaredDataBytes < 0 ? header.dataBytes : static_cast<uint32_t>(header.declaredDataBytes));
    // A predictable pattern, wrapping at 256: 0, 7, 14, and 3 at index 37.
    for (uint32_t i = 0; i < header.dataBytes; ++i) bytes.push_back(static_cast<unsigned char>(i * 7));
    // The RIFF size leaves out the first 8 bytes and is known only now.
    uint32_t riffSize = static_cast<uint32_t>(bytes.size() - 8);
    std::memcpy(bytes.data() + 4, &riffSize, 4);
    return bytes;
}

void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace kite::sound::test
