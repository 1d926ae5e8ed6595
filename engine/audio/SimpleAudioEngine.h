#pragma once

namespace kite::sound {

// Effect ids that name no source.
inline constexpr unsigned int kSoundMuted = 0xFEEDBAB;
inline constexpr unsigned int kSoundNoSource = 0xFEEDFAC;

// The engine's audio interface: one background-music track and any number of short effects.
// Entries that open a file find it with FileUtils::findFile (a file found nowhere or in the
// keychain opens nothing); the work is done by the PlatformAudioEngine.
class SimpleAudioEngine {
public:
    // The installed engine, else the facade (made on first use).
    static SimpleAudioEngine* getInstance();
    // Installs another engine (not owned; it must outlive its installation) that getInstance
    // returns; null brings the facade back.
    static void setInstance(SimpleAudioEngine* engine);
    // Deletes the facade and tears down music, effects and OpenAL; the next call starts anew.
    static void end();

    virtual ~SimpleAudioEngine();

    virtual void preloadBackgroundMusic(const char* filePath);
    virtual void playBackgroundMusic(const char* filePath, bool loop = false);
    // releaseData is ignored.
    virtual void stopBackgroundMusic(bool releaseData = false);
    virtual void pauseBackgroundMusic();
    virtual void resumeBackgroundMusic();
    virtual void rewindBackgroundMusic();
    virtual bool willPlayBackgroundMusic();
    virtual bool isBackgroundMusicPlaying();
    virtual float getBackgroundMusicVolume();
    virtual void setBackgroundMusicVolume(float volume);
    virtual float getEffectsVolume();
    virtual void setEffectsVolume(float volume);
    virtual unsigned int playEffect(const char* filePath, bool loop = false, float pitch = 1.0f,
                                    float pan = 0.0f, float gain = 1.0f);
    virtual void pauseEffect(unsigned int soundId);
    virtual void pauseAllEffects();
    virtual void resumeEffect(unsigned int soundId);
    virtual void resumeAllEffects();
    virtual void stopEffect(unsigned int soundId);
    virtual void stopAllEffects();
    virtual void preloadEffect(const char* filePath);
    virtual void unloadEffect(const char* filePath);

protected:
    SimpleAudioEngine() = default;
};

// 1 or more and NaN give 1, a value above 0 stays, anything else gives 0.
float clampVolume(float volume);

} // namespace kite::sound
