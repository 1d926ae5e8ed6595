#pragma once

#include <AL/al.h>

#include <memory>
#include <string>

namespace kite::sound {

class SXAudioManager;
class SXBufferManager;
class SXSoundEngine;
class SXSoundSource;

// The platform side of the audio facade: the audio manager (music, session), its effects engine
// and a file-to-buffer cache for that engine.
class PlatformAudioEngine {
public:
    static PlatformAudioEngine* sharedEngine();
    // Ends the manager (music, effects, OpenAL) and forgets everything; the next call starts anew.
    static void end();

    ~PlatformAudioEngine();

    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop = true);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool willPlayBackgroundMusic() const;
    bool isBackgroundMusicPlaying() const;
    float backgroundMusicVolume() const;
    void setBackgroundMusicVolume(float volume);
    float effectsVolume() const;
    void setEffectsVolume(float volume);
    ALuint playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                      float gain = 1.0f);
    void pauseEffect(ALuint soundId);
    void pauseAllEffects();
    void resumeEffect(ALuint soundId);
    void resumeAllEffects();
    void stopEffect(ALuint soundId);
    void stopAllEffects();
    void preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path);

    bool mute() const { return _mute; }
    void setMute(bool mute);
    bool enabled() const { return _enabled; }
    void setEnabled(bool enabled);
    // A locked source for the file from source group 0 (the caller releases it); null when the
    // file has no buffer.
    SXSoundSource* soundSourceForFile(const std::string& path);

    SXAudioManager* audioManager() const { return _manager; }
    SXSoundEngine* soundEngine() const { return _soundEngine; }
    SXBufferManager* bufferManager() const { return _bufferManager.get(); }

private:
    PlatformAudioEngine();

    SXAudioManager* _manager;
    SXSoundEngine* _soundEngine;
    std::unique_ptr<SXBufferManager> _bufferManager;
    bool _mute = false;
    bool _enabled = true;
};

} // namespace kite::sound
