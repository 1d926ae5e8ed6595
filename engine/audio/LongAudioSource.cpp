/*
 * Wraps a streaming player with the settings and flags that must outlast it: volume, mute and loop
 * count are stored here and put back on each player that load() creates. Requests go down to the
 * player, while its end-of-track notice comes back up to the delegate. The source registers itself
 * with the audio session for its whole life, so interruptions pause and resume it without the
 * owner's help.
 */
#include "audio/LongAudioSource.h"

#include "audio/AudioManager.h"
#include "audio/AudioUtilities.h"

namespace kite::sound {

SXLongAudioSource::SXLongAudioSource(ALCcontext* musicContext) : _context(musicContext) {
    AudioSession::sharedInstance().addPlayer(this);
}

SXLongAudioSource::~SXLongAudioSource() {
    AudioSession::sharedInstance().removePlayer(this);
}

// Must run while the context still exists, because the player's destructor deletes its OpenAL
// source and buffers there.
void SXLongAudioSource::detachFromContext() {
    _player.reset();
    _context = nullptr;
}

void SXLongAudioSource::applyVolume() {
    // A muted channel stays silent whatever loads into it.
    if (_player) _player->setVolume(_mute ? 0.0f : _volume);
}

void SXLongAudioSource::load(const std::string& path) {
    // Loading the same file again keeps the player, and rewind() leaves it playing; a newly
    // created player waits for play().
    if (_state == 1 && path == _filePath) {
        pause();
        rewind();
    } else {
        _player.reset();
        _filePath = path;
        _player = MusicPlayer::create(_context, SXUtilities::fullPathFromRelativePath(path));
        if (_player) {
            // The bare `this` relies on ownership: the player holds the handler, and a notice
            // still queued when the player is destroyed is dropped.
            _player->setFinishedHandler([this] { audioPlayerDidFinishPlaying(); });
            if (_delegate) _delegate->cdAudioSourceFileDidChange(this);
        }
    }
    applyVolume();
    if (_player) _player->setNumberOfLoops(_numberOfLoops);
    _state = 1;
}

void SXLongAudioSource::play() {
    if (!_enabled) return;
    _systemPaused = false;
    _paused = false;
    _stopped = false;
    if (_player) _player->play();
}

void SXLongAudioSource::stop() {
    _paused = false;
    _stopped = true;
    // The player's stop() only pauses, so a later play() goes on from the same position; _stopped
    // is what makes resume() do nothing.
    if (_player) _player->stop();
}

void SXLongAudioSource::pause() {
    _paused = true;
    if (_player) _player->pause();
}

void SXLongAudioSource::rewind() {
    _paused = false;
    if (_player) {
        _player->setCurrentTime(0);
        _player->play();
    }
    _stopped = false;
}

void SXLongAudioSource::resume() {
    if (_stopped) return;
    _paused = false;
    if (_player) _player->play();
}

bool SXLongAudioSource::isPlaying() const {
    return _state != 0 && _player && _player->isPlaying();
}

void SXLongAudioSource::setVolume(float volume) {
    _volume = volume;
    // While muted, the new volume is just stored, and unmuting applies it.
    if (_state == 1 && !_mute && _player) _player->setVolume(volume);
}

void SXLongAudioSource::setNumberOfLoops(int64_t loops) {
    if (_player) _player->setNumberOfLoops(loops);
    _numberOfLoops = loops;
}

void SXLongAudioSource::setMute(bool mute) {
    if (mute == _mute) return;
    if (_player) _player->setVolume(mute ? 0.0f : _volume);
    _mute = mute;
}

void SXLongAudioSource::setEnabled(bool enabled) {
    if (enabled == _enabled) return;
    _enabled = enabled;
    // Disabling also returns to the start; enabling again does not restart the sound.
    if (!enabled && _player) {
        _player->pause();
        _player->setCurrentTime(0);
    }
}

void SXLongAudioSource::audioPlayerDidFinishPlaying() {
    if (_delegate) _delegate->cdAudioSourceDidFinishPlaying(this);
}

bool SXLongAudioSource::interruptPlayback() {
    if (!_player || !_player->isPlaying()) return false;
    _systemPaused = true;
    _systemPauseLocation = _player->currentTime();
    _player->pause();
    return true;
}

void SXLongAudioSource::audioPlayerEndInterruption() {
    SXAudioManager* manager = SXAudioManager::existingManager();
    // Background music stays silent if the manager no longer means to play it; other sources
    // resume regardless.
    if (_backgroundMusic && manager && !manager->willPlayBackgroundMusic()) return;
    if (_player) _player->play();
}

} // namespace kite::sound
