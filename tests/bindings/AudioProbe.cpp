/*
 * Gives scripts a `__au` object that writes tone files and reads back what OpenAL and the shared
 * audio engine currently hold. A script makes a fixture with `tone`, plays it through the audio
 * bindings, then passes the id or path to the query functions, which answer from live native state
 * instead of copies kept here. The null driver is chosen during static initialisation, and `tone`
 * reports whether that worked.
 */
#include "AudioProbe.h"

#include "ScriptHarness.h"

#include "audio/AudioManager.h"
#include "audio/BufferManager.h"
#include "audio/LongAudioSource.h"
#include "audio/PlatformAudioEngine.h"
#include "bindings/Conversions.h"
#include "bindings/modules/core/AudioEngineObject.h"

#include <AL/al.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace kite::test {

namespace {

// Before anything opens OpenAL: no test reaches a sound card.
const bool g_audioProbeNullDriver = [] { return setenv("ALSOFT_DRIVERS", "null", 1) == 0; }();

// Writes the low `bytes` bytes of the value, least significant first, as RIFF requires whatever
// the host's byte order. 8000 (0x1F40) in four bytes becomes 40 1F 00 00.
void audioProbePut(std::vector<char>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(char((value >> (8 * i)) & 0xFF));
}

// tone(path, seconds): a mono 16-bit 8 kHz sine WAV; true when written.
bool audioProbeTone(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string path;
    double seconds = 0;
    if (!jsval_to_std_string(cx, args.get(0), &path) || !JS::ToNumber(cx, args.get(1), &seconds))
        return false;
    constexpr uint32_t rate = 8000;
    // Negative or NaN lengths become 0, which leaves a header with no samples. Part frames are cut
    // off; 0.5 s gives 4000 frames.
    const uint32_t frames = uint32_t(std::max(0.0, seconds) * rate);
    std::vector<char> bytes;
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 36 remaining header bytes plus 2 per frame.
    // For 4000 frames that is 8036 in a file of 8044 bytes.
    audioProbePut(bytes, 36 + frames * 2, 4);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // The format chunk is 16 bytes: PCM, one channel, the rate, bytes per second, bytes per frame
    // and bits per sample. The last three must change together if the sample width does.
    audioProbePut(bytes, 16, 4);
    audioProbePut(bytes, 1, 2);
    audioProbePut(bytes, 1, 2);
    audioProbePut(bytes, rate, 4);
    audioProbePut(bytes, rate * 2, 4);
    audioProbePut(bytes, 2, 2);
    audioProbePut(bytes, 16, 2);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    audioProbePut(bytes, frames * 2, 4);
    // Going through int16_t keeps negative samples in two's complement, so -1 is stored as FF FF.
    for (uint32_t i = 0; i < frames; ++i)
        audioProbePut(bytes, uint32_t(int16_t(12000 * std::sin(2 * M_PI * 440.0 * i / rate))) & 0xFFFF, 2);
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    args.rval().setBoolean(g_audioProbeNullDriver && bool(file));
    return true;
}

// state(id): "playing", "paused", "stopped", "initial", or "none" for an id that is no source.
bool audioProbeState(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    uint32_t id = 0;
    if (!JS::ToUint32(cx, args.get(0), &id)) return false;
    const char* name = "none";
    // Asking OpenAL for the state of an id that is no source would raise an AL error, so the id is
    // checked first.
    if (alIsSource(id)) {
        ALint state = 0;
        alGetSourcei(id, AL_SOURCE_STATE, &state);
        name = state == AL_PLAYING   ? "playing"
               : state == AL_PAUSED  ? "paused"
               : state == AL_STOPPED ? "stopped"
                                     : "initial";
    }
    args.rval().set(c_string_to_jsval(cx, name));
    return true;
}

// looping(id): the source's looping flag.
bool audioProbeLooping(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    uint32_t id = 0;
    if (!JS::ToUint32(cx, args.get(0), &id)) return false;
    ALint looping = 0;
    // An unknown id leaves the flag at 0 and so answers false, like a source that does not loop.
    if (alIsSource(id)) alGetSourcei(id, AL_LOOPING, &looping);
    args.rval().setBoolean(looping == AL_TRUE);
    return true;
}

// loaded(path): whether the effects cache holds a buffer for `path` (as the facade looked it up).
bool audioProbeLoaded(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string path;
    if (!jsval_to_std_string(cx, args.get(0), &path)) return false;
    args.rval().setBoolean(
        sound::PlatformAudioEngine::sharedEngine()->bufferManager()->bufferForFile(path, false) != -1);
    return true;
}

// music(): the file the music channel last loaded, or null when it holds no player.
bool audioProbeMusic(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const sound::SXLongAudioSource* music =
        sound::PlatformAudioEngine::sharedEngine()->audioManager()->backgroundMusic();
    // The player is tested before the path, so a remembered path alone does not count as loaded
    // music.
    if (music->audioSourcePlayer() == nullptr) {
        args.rval().setNull();
        return true;
    }
    args.rval().set(std_string_to_jsval(cx, music->audioSourceFilePath()));
    return true;
}

} // namespace

void registerAudioProbe(JSContext* cx, JS::HandleObject global) {
    static const JSFunctionSpec functions[] = {
        JS_FN("tone", audioProbeTone, 2, 0),       JS_FN("state", audioProbeState, 1, 0),
        JS_FN("looping", audioProbeLooping, 1, 0), JS_FN("loaded", audioProbeLoaded, 1, 0),
        JS_FN("music", audioProbeMusic, 0, 0),     JS_FS_END};
    defineTestObject(cx, global, "__au", functions);
}

void releaseAudioProbe() {
    script::AudioEngineObject::end();
}

} // namespace kite::test
