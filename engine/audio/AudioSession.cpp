/*
 * Models the session as plain stored state plus two lists: the registered players, and those the
 * current interruption paused. beginInterruption() fills the second list and endInterruption()
 * empties it, so a player that was already silent is not told to resume.
 */
#include "audio/AudioSession.h"

#include <algorithm>

namespace kite::sound {

AudioSession& AudioSession::sharedInstance() {
    static AudioSession session;
    return session;
}

bool AudioSession::setCategory(const std::string& category) {
    _category = category;
    return true;
}

bool AudioSession::setActive(bool active) {
    ++_activationAttempts;
    // After failActivations(2), two calls return false and leave _active as it was, and the third
    // succeeds; activationAttempts() then reads 3.
    if (_failingActivations > 0) {
        --_failingActivations;
        return false;
    }
    _active = active;
    return true;
}

void AudioSession::addPlayer(AudioSessionPlayer* player) {
    _players.push_back(player);
}

void AudioSession::removePlayer(AudioSessionPlayer* player) {
    std::erase(_players, player);
    std::erase(_interruptedPlayers, player);
}

void AudioSession::beginInterruption() {
    for (auto* player : _players) {
        if (player->interruptPlayback()) _interruptedPlayers.push_back(player);
    }
    if (_delegate) _delegate->beginInterruption();
}

void AudioSession::endInterruption() {
    if (_delegate) _delegate->endInterruption();
    // A player may go away while another is told.
    auto players = std::move(_interruptedPlayers);
    _interruptedPlayers.clear();
    for (auto* player : players) {
        // removePlayer() cannot reach this local list, so membership in _players is what shows
        // that the pointer is still registered.
        if (std::find(_players.begin(), _players.end(), player) != _players.end()) {
            player->playbackInterruptionEnded();
        }
    }
}

void AudioSession::resetForTests() {
    _category.clear();
    _route = "Speaker";
    _active = false;
    _otherAudioPlaying = false;
    _failingActivations = 0;
    _activationAttempts = 0;
    _interruptedPlayers.clear();
}

} // namespace kite::sound
