/*
 * Owns the game's audio as one shared object: the sound engine, a separate OpenAL context for
 * music, and a fixed set of long audio sources of which channel 0 is the background music. The
 * manager is built on the first sharedManager() call and destroyed by end(), both under one lock.
 * Its mode picks the session category and whether music may play at all. Interruptions from the
 * session take the current context away and give it back on resumption.
 */
#include "audio/AudioManager.h"

#include "audio/AudioDevice.h"
#include "audio/AudioNotifications.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace kite::sound {

namespace {
// Recursive, so code that runs while it is held may call these static functions again on the same
// thread.
std::recursive_mutex g_managerLock;
SXAudioManager* g_sharedManager = nullptr;
int g_managerState = MANAGER_UNINITIALISED;
int g_configuredMode = MODE_MUSIC_UNLESS_OTHER_AUDIO;
bool g_configured = false;
constexpr int kActivationRetries = 10;
constexpr auto kActivationRetryDelay = std::chrono::milliseconds(500);
} // namespace

SXAudioManager* SXAudioManager::sharedManager() {
    std::lock_guard lock(g_managerLock);
    if (!g_sharedManager) {
        // The pointer is still null while the constructor runs, so nothing called from there may
        // ask for sharedManager(): it would start building a second one.
        g_sharedManager = new SXAudioManager(g_configured ? g_configuredMode : MODE_MUSIC_UNLESS_OTHER_AUDIO);
        g_managerState = MANAGER_INITIALISED;
        // Posted after the pointer and state are set, so an observer that asks for the manager
        // gets the finished one.
        AudioNotificationCenter::defaultCenter().post(kCDN_AudioManagerInitialised);
    }
    return g_sharedManager;
}

// Unlike sharedManager(), does not create one; returns null before the first use and after end().
SXAudioManager* SXAudioManager::existingManager() {
    std::lock_guard lock(g_managerLock);
    return g_sharedManager;
}

int SXAudioManager::sharedManagerState() {
    std::lock_guard lock(g_managerLock);
    return g_managerState;
}

// Read only when a manager is created, so it has no effect on one that exists; use setMode() for
// that.
void SXAudioManager::configure(int mode) {
    std::lock_guard lock(g_managerLock);
    g_configuredMode = mode;
    g_configured = true;
}

void SXAudioManager::end() {
    std::lock_guard lock(g_managerLock);
    delete g_sharedManager;
    g_sharedManager = nullptr;
}

SXAudioManager::SXAudioManager(int mode) {
    AudioSession::sharedInstance().setDelegate(this);
    // The mode is applied before the engine opens the device, so the session category has been
    // requested by then.
    setMode(mode);
    _soundEngine = new SXSoundEngine();
    // Without a device no music context is made: _musicContext is not assigned here, yet the
    // channels are still created with it.
    if (ALCdevice* device = _soundEngine->openALDevice()) {
        auto attributes = audioContextAttributes(static_cast<int>(SXSoundEngine::mixerSampleRate()));
        _musicContext = alcCreateContext(device, attributes.data());
    }
    for (size_t i = 0; i < _audioSourceChannels.size(); ++i) {
        _audioSourceChannels[i] = new SXLongAudioSource(_musicContext);
        _audioSourceChannels[i]->setBackgroundMusic(i == 0);
    }
    _backgroundMusic = _audioSourceChannels[0];
    _backgroundMusic->setDelegate(this);
    AudioNotificationCenter::defaultCenter().addObserver(this, kCDN_BadAlContext,
                                                         [this] { badAlContextHandler(); });
}

// The order matters: music stops, the channels let go of the music context, the context is
// destroyed, and only then does the engine close the device. The channels themselves are released
// last.
SXAudioManager::~SXAudioManager() {
    stopBackgroundMusic();
    // The music context goes before the engine closes the device it lives on.
    for (auto* channel : _audioSourceChannels) {
        channel->setDelegate(nullptr);
        channel->detachFromContext();
    }
    if (_musicContext) alcDestroyContext(_musicContext);
    _musicContext = nullptr;
    // Modifiers may still hold the engine: it goes quiet and lets the device go now.
    _soundEngine->shutDown();
    _soundEngine->release();
    AudioNotificationCenter::defaultCenter().removeObserver(this);
    audioSessionSetActive(false);
    // Clears the delegate only if it is still this manager, so one set by somebody else is kept.
    if (AudioSession::sharedInstance().delegate() == this)
        AudioSession::sharedInstance().setDelegate(nullptr);
    for (auto* channel : _audioSourceChannels) channel->release();
}

// Chooses the category and the music permission together. The fields take the new values even if
// the session refuses the category, as its result is not looked at. Music already playing is not
// stopped here.
void SXAudioManager::setMode(int mode) {
    std::string category;
    bool willPlay = true;
    switch (mode) {
    case MODE_EFFECTS_ONLY:
        category = AudioSession::kCategoryAmbient;
        willPlay = false;
        break;
    case MODE_EFFECTS_AND_MUSIC:
        category = AudioSession::kCategorySoloAmbient;
        break;
    case MODE_MEDIA_PLAYBACK:
        category = AudioSession::kCategoryPlayback;
        break;
    case MODE_PLAY_AND_RECORD:
        category = AudioSession::kCategoryPlayAndRecord;
        break;
    // Covers MODE_MUSIC_UNLESS_OTHER_AUDIO and any unknown number. Other audio is checked once,
    // now: if it plays, the ambient category is used and music stays off until the mode is set
    // again.
    default:
        willPlay = !isOtherAudioPlaying();
        category = willPlay ? AudioSession::kCategorySoloAmbient : AudioSession::kCategoryAmbient;
        break;
    }
    _mode = mode;
    _audioSessionCategory = category;
    _willPlayBackgroundMusic = willPlay;
    audioSessionSetCategory(category);
}

bool SXAudioManager::isOtherAudioPlaying() const {
    return AudioSession::sharedInstance().otherAudioIsPlaying();
}

// An empty audio route is taken to mean muted; the manager's own _mute plays no part.
bool SXAudioManager::isDeviceMuted() const {
    return AudioSession::sharedInstance().audioRoute().empty();
}

// _audioSessionActive follows only successful calls, so after a refusal it still holds the last
// state that took effect.
bool SXAudioManager::audioSessionSetActive(bool active) {
    if (!AudioSession::sharedInstance().setActive(active)) return false;
    _audioSessionActive = active;
    return true;
}

bool SXAudioManager::audioSessionSetCategory(const std::string& category) {
    return AudioSession::sharedInstance().setCategory(category);
}

// Returns null for a channel out of range, which audioSourceLoad passes on to its caller.
SXLongAudioSource* SXAudioManager::audioSourceForChannel(int channel) const {
    if (channel < 0 || channel >= static_cast<int>(_audioSourceChannels.size())) return nullptr;
    return _audioSourceChannels[channel];
}

SXLongAudioSource* SXAudioManager::audioSourceLoad(const std::string& path, int channel) {
    SXLongAudioSource* source = audioSourceForChannel(channel);
    if (source) source->load(path);
    return source;
}

void SXAudioManager::preloadBackgroundMusic(const std::string& path) {
    _backgroundMusic->load(path);
}

// The file is loaded and its loop count set even when the mode or mute forbids playing; the later
// resume acts only on a paused source, so it will not start this one by itself.
void SXAudioManager::playBackgroundMusic(const std::string& path, bool loop) {
    _backgroundMusic->load(path);
    _backgroundMusic->setNumberOfLoops(loop ? -1 : 0);
    if (_willPlayBackgroundMusic && !_mute) _backgroundMusic->play();
}

void SXAudioManager::stopBackgroundMusic() {
    _backgroundMusic->stop();
}

void SXAudioManager::pauseBackgroundMusic() {
    _backgroundMusic->pause();
}

// Needs a source that is really paused, so calling it after a stop does nothing.
void SXAudioManager::resumeBackgroundMusic() {
    if (_willPlayBackgroundMusic && !_mute && _backgroundMusic->paused()) _backgroundMusic->resume();
}

void SXAudioManager::rewindBackgroundMusic() {
    _backgroundMusic->rewind();
}

bool SXAudioManager::isBackgroundMusicPlaying() const {
    return _backgroundMusic->isPlaying();
}

// Passes the change to the engine and each channel; the early return means a repeated value
// reaches none of them.
void SXAudioManager::setMute(bool mute) {
    if (mute == _mute) return;
    _mute = mute;
    _soundEngine->setMute(mute);
    for (auto* channel : _audioSourceChannels) channel->setMute(mute);
}

void SXAudioManager::setEnabled(bool enabled) {
    if (enabled == _enabled) return;
    _enabled = enabled;
    _soundEngine->setEnabled(enabled);
    for (auto* channel : _audioSourceChannels) channel->setEnabled(enabled);
}

void SXAudioManager::setBackgroundMusicCompletionListener(std::function<void()> listener) {
    _backgroundMusicCompletionListener = std::move(listener);
}

// Arrives from channel 0 only, since it is the one source given this manager as delegate.
void SXAudioManager::cdAudioSourceDidFinishPlaying(SXLongAudioSource*) {
    if (_backgroundMusicCompletionListener) _backgroundMusicCompletionListener();
}

// The flag makes repeated interruptions harmless and lets audioSessionResumed() ignore a
// resumption that had no interruption before it.
void SXAudioManager::audioSessionInterrupted() {
    if (_interrupted) return;
    _interrupted = true;
    audioSessionSetActive(false);
    if (alcGetCurrentContext()) {
        alcMakeContextCurrent(nullptr);
        // Reads the error state so that one left by the switch does not show up in a later check.
        alGetError();
    }
}

void SXAudioManager::audioSessionResumed() {
    if (!_interrupted) return;
    _interrupted = false;
    bool active = audioSessionSetActive(true);
    // Up to ten more tries follow the first, each after 500 ms, so a session that keeps refusing
    // blocks the calling thread for about five seconds.
    for (int retry = 0; !active && retry < kActivationRetries; ++retry) {
        std::this_thread::sleep_for(kActivationRetryDelay);
        active = audioSessionSetActive(true);
    }
    // The engine's context is made current whether or not activation succeeded, but one that is
    // already current is left in place.
    if (!alcGetCurrentContext() && _soundEngine->openALContext()) {
        alcMakeContextCurrent(_soundEngine->openALContext());
        alGetError();
    }
}

void SXAudioManager::badAlContextHandler() {
    // Acts only if an interruption is still pending and no context is current, which is the state
    // audioSessionInterrupted() leaves behind. A report in any other state is ignored.
    if (_interrupted && !alcGetCurrentContext()) audioSessionResumed();
}

} // namespace kite::sound
