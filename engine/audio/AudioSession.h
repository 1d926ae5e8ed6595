#pragma once

#include <string>
#include <vector>

namespace kite::sound {

// Told when the session is interrupted and when the interruption ends.
class AudioSessionDelegate {
public:
    virtual ~AudioSessionDelegate() = default;
    virtual void beginInterruption() = 0;
    virtual void endInterruption() = 0;
};

// A player the session pauses on an interruption and tells when it ends.
class AudioSessionPlayer {
public:
    virtual ~AudioSessionPlayer() = default;
    // Pauses the player when it plays; true when it did.
    virtual bool interruptPlayback() = 0;
    virtual void playbackInterruptionEnded() = 0;
};

// Stand-in for the platform's audio session: it stores the category, activates, and reports
// whether other audio plays and whether a route exists. Tests set those answers and drive
// interruptions.
class AudioSession {
public:
    static constexpr const char* kCategoryAmbient = "AVAudioSessionCategoryAmbient";
    static constexpr const char* kCategorySoloAmbient = "AVAudioSessionCategorySoloAmbient";
    static constexpr const char* kCategoryPlayback = "AVAudioSessionCategoryPlayback";
    static constexpr const char* kCategoryPlayAndRecord = "AVAudioSessionCategoryPlayAndRecord";

    static AudioSession& sharedInstance();

    bool setCategory(const std::string& category);
    const std::string& category() const { return _category; }
    bool setActive(bool active);
    bool isActive() const { return _active; }

    bool otherAudioIsPlaying() const { return _otherAudioPlaying; }
    // The audio route's name; empty when there is none.
    const std::string& audioRoute() const { return _route; }

    void setDelegate(AudioSessionDelegate* delegate) { _delegate = delegate; }
    AudioSessionDelegate* delegate() const { return _delegate; }
    void addPlayer(AudioSessionPlayer* player);
    void removePlayer(AudioSessionPlayer* player);

    // Test switches.
    void setOtherAudioPlaying(bool playing) { _otherAudioPlaying = playing; }
    void setAudioRoute(const std::string& route) { _route = route; }
    // The next `count` activations (either way) fail.
    void failActivations(int count) { _failingActivations = count; }
    int activationAttempts() const { return _activationAttempts; }
    // Pauses the playing players, then tells the delegate.
    void beginInterruption();
    // Tells the delegate, then each player the interruption paused.
    void endInterruption();
    // Every switch back to its start value; the delegate and players stay.
    void resetForTests();

private:
    std::string _category;
    std::string _route = "Speaker";
    bool _active = false;
    bool _otherAudioPlaying = false;
    int _failingActivations = 0;
    int _activationAttempts = 0;
    AudioSessionDelegate* _delegate = nullptr;
    std::vector<AudioSessionPlayer*> _players;
    std::vector<AudioSessionPlayer*> _interruptedPlayers;
};

} // namespace kite::sound
