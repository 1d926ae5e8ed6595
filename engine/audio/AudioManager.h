/*
 * Declares the hub for sound, reached through static functions, which hears from the audio session
 * about interruptions and from its long sources about the end of a track. An interruption comes in
 * through beginInterruption() and endInterruption(), which pass straight on to
 * audioSessionInterrupted() and audioSessionResumed(). A background source asks
 * willPlayBackgroundMusic() before it resumes, and the session tells its delegate ahead of the
 * players, so that flag has to be settled by the time audioSessionResumed() returns.
 */
#pragma once

#include "audio/AudioSession.h"
#include "audio/LongAudioSource.h"
#include "audio/SoundEngine.h"

#include <array>
#include <functional>
#include <string>

namespace kite::sound {

// Unscoped, so a value converts by itself to the plain int that configure(), setMode() and the
// constructor take; going back from int needs a cast.
enum AudioManagerMode {
    MODE_EFFECTS_ONLY = 0,
    MODE_EFFECTS_AND_MUSIC = 1,
    MODE_MUSIC_UNLESS_OTHER_AUDIO = 2,
    MODE_MEDIA_PLAYBACK = 3,
    MODE_PLAY_AND_RECORD = 4,
};

enum AudioManagerState { MANAGER_UNINITIALISED = 0, MANAGER_INITIALISING = 1, MANAGER_INITIALISED = 2 };

// Owner of the audio session, the effects engine and two long-audio channels (channel 0 plays
// the background music). Music plays on its own OpenAL context on the effects engine's device,
// so the effects' listener gain and mute never reach it.
class SXAudioManager : public AudioSessionDelegate, public SXLongAudioSourceDelegate {
public:
    static SXAudioManager* sharedManager();
    // The manager when one exists; never creates it.
    static SXAudioManager* existingManager();
    static int sharedManagerState();
    static void configure(int mode);
    static void end();

    void setMode(int mode);
    int mode() const { return _mode; }
    const std::string& audioSessionCategory() const { return _audioSessionCategory; }
    bool isOtherAudioPlaying() const;
    bool isDeviceMuted() const;
    bool audioSessionSetActive(bool active);
    bool audioSessionSetCategory(const std::string& category);

    SXLongAudioSource* audioSourceForChannel(int channel) const;
    SXLongAudioSource* audioSourceLoad(const std::string& path, int channel);
    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    bool willPlayBackgroundMusic() const { return _willPlayBackgroundMusic; }

    void setMute(bool mute);
    bool mute() const { return _mute; }
    void setEnabled(bool enabled);
    bool enabled() const { return _enabled; }

    void setBackgroundMusicCompletionListener(std::function<void()> listener);

    SXSoundEngine* soundEngine() const { return _soundEngine; }
    SXLongAudioSource* backgroundMusic() const { return _backgroundMusic; }
    ALCcontext* musicContext() const { return _musicContext; }

    // The other delegate call, cdAudioSourceFileDidChange(), keeps its empty default here. A
    // track's end reaches this through the Scheduler's main-thread call, not on the streaming
    // thread.
    void cdAudioSourceDidFinishPlaying(SXLongAudioSource* source) override;
    void beginInterruption() override { audioSessionInterrupted(); }
    void endInterruption() override { audioSessionResumed(); }
    void audioSessionInterrupted();
    void audioSessionResumed();
    void badAlContextHandler();
    bool interrupted() const { return _interrupted; }

private:
    // Private together with the destructor: outside code can neither create nor delete a manager
    // and has to go through the static functions.
    explicit SXAudioManager(int mode);
    ~SXAudioManager() override;

    SXSoundEngine* _soundEngine = nullptr;
    ALCcontext* _musicContext = nullptr;
    SXLongAudioSource* _backgroundMusic = nullptr;
    std::array<SXLongAudioSource*, 2> _audioSourceChannels{};
    std::string _audioSessionCategory;
    int _mode = MODE_MUSIC_UNLESS_OTHER_AUDIO;
    // Empty until a listener is set; calling an empty std::function throws, so it must be tested
    // first.
    std::function<void()> _backgroundMusicCompletionListener;
    bool _willPlayBackgroundMusic = false;
    bool _mute = false;
    bool _interrupted = false;
    bool _audioSessionActive = false;
    bool _enabled = true;
};

} // namespace kite::sound
