#pragma once

#include "core/Component.h"

#include <string>

namespace kite::sound {
class SimpleAudioEngine;
}

namespace kite::studio {

// Background music or a sound effect of a game object, played through the audio facade.
class ComAudio : public Component {
public:
    static constexpr const char* kClassName = "ComAudio";
    static constexpr const char* kComponentName = "CCComAudio";
    // The class name of an entry that plays background music.
    static constexpr const char* kBackgroundClassName = "CCBackgroundAudio";

    static ComAudio* create();
    // The object factory's creator.
    static Ref* createInstance();

    ComAudio();
    ~ComAudio() override;

    void onEnter() override;
    // Stops the background music (releasing its data) and all effects.
    void onExit() override;
    // Data: a ComponentSerialData. Needs "classname" and "fileData" with a "path" of resource
    // type 0; "CCBackgroundAudio" preloads and starts the music, "CCComAudio" preloads the
    // effect. An empty path loads nothing: false from JSON, true from binary.
    bool serialize(void* data) override;

    // Ends the audio facade (sound::SimpleAudioEngine::end).
    void end();
    void preloadBackgroundMusic(const char* path);
    void playBackgroundMusic(const char* path, bool loop);
    void playBackgroundMusic(const char* path);
    void playBackgroundMusic();
    void stopBackgroundMusic(bool releaseData);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool willPlayBackgroundMusic();
    bool isBackgroundMusicPlaying();
    float getBackgroundMusicVolume();
    void setBackgroundMusicVolume(float volume);
    float getEffectsVolume();
    void setEffectsVolume(float volume);
    unsigned int playEffect(const char* path, bool loop);
    unsigned int playEffect(const char* path);
    unsigned int playEffect();
    void pauseEffect(unsigned int soundId);
    void pauseAllEffects();
    void resumeEffect(unsigned int soundId);
    void resumeAllEffects();
    void stopEffect(unsigned int soundId);
    void stopAllEffects();
    void preloadEffect(const char* path);
    void unloadEffect(const char* path);

    void setFile(const char* path);
    const char* getFile() const { return _filePath.c_str(); }
    void setLoop(bool loop) { _loop = loop; }
    bool isLoop() const { return _loop; }

private:
    std::string _filePath;
    bool _loop = false;
};

} // namespace kite::studio
