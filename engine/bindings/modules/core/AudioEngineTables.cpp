#include "bindings/modules/core/AudioEngineObject.h"
#include "bindings/modules/core/CoreModule.h"

#include "audio/SimpleAudioEngine.h"

namespace kite::bind {

// Rows reach the audio facade through the stand-in scripts hold; the "Music" rows keep the
// facade's "BackgroundMusic" names in their messages.
using script::AudioEngineObject;

KITE_CLASS(CoreModule, AudioEngineObject, declareAudioEngine) {
    c.name("AudioEngine");
    c.bindingName("SimpleAudioEngine");
    c.refusingConstructor();
    // The pointer from c_str() is good only while the converted path exists, which is for the
    // length of this call; the other path rows work the same way.
    c.method("preloadMusic", "preloadBackgroundMusic", [](AudioEngineObject& o, const std::string& path) {
        o.engine()->preloadBackgroundMusic(path.c_str());
    });
    // The 1 is the number of trailing arguments that may be left out, and the value after it fills
    // the gap: stopMusic() runs with releaseData false.
    c.method(
        "stopMusic", "stopBackgroundMusic",
        [](AudioEngineObject& o, bool releaseData) { o.engine()->stopBackgroundMusic(releaseData); },
        Defaults<1, false>{});
    c.method("stopAllEffects", [](AudioEngineObject& o) { o.engine()->stopAllEffects(); });
    c.method("getMusicVolume", "getBackgroundMusicVolume",
             [](AudioEngineObject& o) { return o.engine()->getBackgroundMusicVolume(); });
    c.method("resumeMusic", "resumeBackgroundMusic",
             [](AudioEngineObject& o) { o.engine()->resumeBackgroundMusic(); });
    c.method("setMusicVolume", "setBackgroundMusicVolume",
             [](AudioEngineObject& o, float volume) { o.engine()->setBackgroundMusicVolume(volume); });
    c.method("preloadEffect",
             [](AudioEngineObject& o, const std::string& path) { o.engine()->preloadEffect(path.c_str()); });
    c.method("isMusicPlaying", "isBackgroundMusicPlaying",
             [](AudioEngineObject& o) { return o.engine()->isBackgroundMusicPlaying(); });
    c.method("getEffectsVolume", [](AudioEngineObject& o) { return o.engine()->getEffectsVolume(); });
    c.method("willPlayMusic", "willPlayBackgroundMusic",
             [](AudioEngineObject& o) { return o.engine()->willPlayBackgroundMusic(); });
    c.method("pauseEffect", [](AudioEngineObject& o, unsigned int id) { o.engine()->pauseEffect(id); });
    // The four defaults fill in from the right, and only the path is required. playEffect(path)
    // runs with loop false, pitch 1, pan 0 and gain 1; playEffect(path, true, 2) keeps pan 0 and
    // gain 1. To set the gain, a script must give all the arguments before it. The result goes
    // back to the script as the id that pauseEffect, resumeEffect and stopEffect take.
    c.method(
        "playEffect", "playEffect",
        [](AudioEngineObject& o, const std::string& path, bool loop, float pitch, float pan, float gain) {
            return o.engine()->playEffect(path.c_str(), loop, pitch, pan, gain);
        },
        Defaults<4, false, 1.0f, 0.0f, 1.0f>{});
    c.method("rewindMusic", "rewindBackgroundMusic",
             [](AudioEngineObject& o) { o.engine()->rewindBackgroundMusic(); });
    // Without a second argument the music plays with loop false.
    c.method(
        "playMusic", "playBackgroundMusic",
        [](AudioEngineObject& o, const std::string& path, bool loop) {
            o.engine()->playBackgroundMusic(path.c_str(), loop);
        },
        Defaults<1, false>{});
    c.method("resumeAllEffects", [](AudioEngineObject& o) { o.engine()->resumeAllEffects(); });
    c.method("setEffectsVolume",
             [](AudioEngineObject& o, float volume) { o.engine()->setEffectsVolume(volume); });
    c.method("stopEffect", [](AudioEngineObject& o, unsigned int id) { o.engine()->stopEffect(id); });
    c.method("pauseMusic", "pauseBackgroundMusic",
             [](AudioEngineObject& o) { o.engine()->pauseBackgroundMusic(); });
    c.method("pauseAllEffects", [](AudioEngineObject& o) { o.engine()->pauseAllEffects(); });
    c.method("unloadEffect",
             [](AudioEngineObject& o, const std::string& path) { o.engine()->unloadEffect(path.c_str()); });
    c.method("resumeEffect", [](AudioEngineObject& o, unsigned int id) { o.engine()->resumeEffect(id); });
    c.staticMethod("getInstance", []() { return AudioEngineObject::instance(); });
    c.staticMethod("end", []() { AudioEngineObject::end(); });
}

} // namespace kite::bind
