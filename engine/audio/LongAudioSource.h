/*
 * Declares a long sound whose playback can be driven from two sides: the owner, through the public
 * calls, and the audio session, through a privately inherited interface. The owner's pause and
 * stop are recorded in _paused and _stopped, while an interruption leaves both alone, so they keep
 * reflecting what was asked for. The player may be null, after a failed load or a detach, and the
 * calls then update the stored settings without sounding.
 */
#pragma once

#include "audio/AudioSession.h"
#include "audio/MusicPlayer.h"
#include "audio/SoundSource.h"

#include <memory>
#include <string>

namespace kite::sound {

class SXLongAudioSource;

// The bodies are empty so that a delegate overrides just the notices it needs.
class SXLongAudioSourceDelegate {
public:
    virtual ~SXLongAudioSourceDelegate() = default;
    virtual void cdAudioSourceDidFinishPlaying(SXLongAudioSource*) {}
    virtual void cdAudioSourceFileDidChange(SXLongAudioSource*) {}
};

// One long sound file (music) played by a MusicPlayer on the manager's music context.
class SXLongAudioSource : public SXAudioInterruptTarget, private AudioSessionPlayer {
public:
    explicit SXLongAudioSource(ALCcontext* musicContext);
    ~SXLongAudioSource() override;

    void load(const std::string& path);
    // Ignored while the source is disabled.
    void play();
    void stop();
    void pause();
    // Always (re)starts from the beginning.
    void rewind();
    // Does nothing after stop(); play() or rewind() clears that state.
    void resume();
    bool isPlaying() const;
    void setVolume(float volume);
    float volume() const { return _volume; }
    void setNumberOfLoops(int64_t loops);
    int64_t numberOfLoops() const { return _numberOfLoops; }

    void setMute(bool mute) override;
    bool mute() const override { return _mute; }
    void setEnabled(bool enabled) override;
    bool enabled() const override { return _enabled; }

    bool paused() const { return _paused; }
    bool stopped() const { return _stopped; }
    bool backgroundMusic() const { return _backgroundMusic; }
    void setBackgroundMusic(bool backgroundMusic) { _backgroundMusic = backgroundMusic; }
    SXLongAudioSourceDelegate* delegate() const { return _delegate; }
    // Kept as a bare pointer and not owned: clear it before the delegate is destroyed.
    void setDelegate(SXLongAudioSourceDelegate* delegate) { _delegate = delegate; }
    MusicPlayer* audioSourcePlayer() const { return _player.get(); }
    const std::string& audioSourceFilePath() const { return _filePath; }
    int state() const { return _state; }

    // The player's delegate.
    void audioPlayerDidFinishPlaying();
    void audioPlayerEndInterruption();

    // The music context is going: drop the player; every later request does nothing.
    void detachFromContext();

private:
    // True puts this source on the session's list of players to tell when the interruption ends,
    // so it must be returned only if playback was really paused.
    bool interruptPlayback() override;
    void playbackInterruptionEnded() override { audioPlayerEndInterruption(); }
    void applyVolume();

    ALCcontext* _context;
    std::unique_ptr<MusicPlayer> _player;
    std::string _filePath;
    // Repeats after the first pass: 0 plays once, 2 plays three times, and a negative count
    // repeats without end.
    int64_t _numberOfLoops = 0;
    float _volume = 1.0f;
    SXLongAudioSourceDelegate* _delegate = nullptr;
    bool _mute = false;
    bool _enabled = true;
    bool _backgroundMusic = false;
    bool _paused = false;
    bool _stopped = false;
    bool _systemPaused = false;
    double _systemPauseLocation = 0.0;
    // 0 until the first load(), then 1.
    int _state = 0;
};

} // namespace kite::sound
