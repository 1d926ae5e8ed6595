#pragma once

#include "audio/SimpleAudioEngine.h"
#include "editor/EditorFixture.h"

#include <string>
#include <vector>

namespace kite::test {

// An audio engine that plays nothing and writes down each call as one line: the call's name,
// then its arguments separated by spaces ("playBackgroundMusic /tmp/x/music.ogg 1"). Effects
// get ids from 1 up.
class RecordingAudioEngine : public sound::SimpleAudioEngine {
public:
    RecordingAudioEngine() = default;

    void preloadBackgroundMusic(const char* filePath) override;
    void playBackgroundMusic(const char* filePath, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void rewindBackgroundMusic() override;
    bool willPlayBackgroundMusic() override;
    bool isBackgroundMusicPlaying() override;
    float getBackgroundMusicVolume() override;
    void setBackgroundMusicVolume(float volume) override;
    float getEffectsVolume() override;
    void setEffectsVolume(float volume) override;
    unsigned int playEffect(const char* filePath, bool loop, float pitch, float pan, float gain) override;
    void pauseEffect(unsigned int soundId) override;
    void pauseAllEffects() override;
    void resumeEffect(unsigned int soundId) override;
    void resumeAllEffects() override;
    void stopEffect(unsigned int soundId) override;
    void stopAllEffects() override;
    void preloadEffect(const char* filePath) override;
    void unloadEffect(const char* filePath) override;

    std::vector<std::string> calls;
    bool musicPlaying = false;
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;

private:
    void record(const std::string& call) { calls.push_back(call); }
    unsigned int _nextEffect = 1;
};

// The editor fixture's running scene and file folder, with the folder first in the search paths
// (documents name their files relative to it) and the recording audio engine installed for the
// scene components.
class SceneTest : public EditorTest {
protected:
    void SetUp() override;
    void TearDown() override;

    RecordingAudioEngine audio;

private:
    std::vector<std::string> _savedSearchPaths;
};

} // namespace kite::test
