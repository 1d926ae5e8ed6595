/*
 * Simulates a movie player with a small state machine and a clock. Loading a file makes a fresh
 * player and schedules tick, which advances the time while playing and ends the clip at its
 * duration. Commands change state through setState, which reports real changes to the widget;
 * removal and the end of a clip set the state directly because they report nothing or a different
 * code.
 */
#include "ui/VideoViewWrapperLinux.h"

#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "core/Director.h"
#include "ui/VideoPlayer.h"

#include <algorithm>

namespace kite::experimental::ui {

namespace {
const char kTickKey[] = "kite.videoViewWrapper.tick";
float s_clipLength = 1.0f;

Scheduler* scheduler() {
    Director* director = Director::getInstance();
    return director ? director->getScheduler() : nullptr;
}
} // namespace

VideoViewWrapperLinux::VideoViewWrapperLinux(VideoPlayer* videoPlayer) : _videoPlayer(videoPlayer) {}

VideoViewWrapperLinux::~VideoViewWrapperLinux() {
    removePlayer();
    _videoPlayer = nullptr;
}

void VideoViewWrapperLinux::setClipLength(float seconds) {
    // A loaded clip keeps the duration it was given in setURL, so a new length applies from the
    // next load on.
    s_clipLength = std::max(0.0f, seconds);
}

float VideoViewWrapperLinux::getClipLength() {
    return s_clipLength;
}

void VideoViewWrapperLinux::removePlayer() {
    if (!_hasPlayer) return;
    if (_observing) {
        // The scheduled lambda captures this, so it must be gone before the wrapper is.
        if (Scheduler* s = scheduler()) s->unschedule(kTickKey, this);
        _observing = false;
    }
    // Unobserved first: this stop reports nothing.
    _state = PlaybackState::STOPPED;
    _view = MovieView();
    _hasPlayer = false;
    _contentPath.clear();
}

void VideoViewWrapperLinux::setURL(int sourceKind, const std::string& path) {
    if (sourceKind == kSourceURL) {
        log("VideoPlayer: network sources are not played: %s", path.c_str());
        return;
    }
    removePlayer();
    _contentPath = fullPathFromRelativePath(path);
    _hasPlayer = true;
    _state = PlaybackState::STOPPED;
    _currentTime = 0.0f;
    _duration = s_clipLength;
    _view = MovieView();
    // The keep-ratio choice is held outside the view, so it survives the view being rebuilt for
    // each file.
    _view.scalingMode = _keepRatioEnabled ? kScalingAspectFit : kScalingFill;
    _view.attached = true;
    if (Scheduler* s = scheduler()) {
        s->schedule([this](float dt) { tick(dt); }, this, 0.0f, false, kTickKey);
        _observing = true;
    }
}

void VideoViewWrapperLinux::setFrame(int left, int top, int width, int height) {
    // The frame is remembered even without a player, and play applies it to the current view.
    _left = left;
    _top = top;
    _width = width;
    _height = height;
    if (!_hasPlayer) return;
    _view.left = left;
    _view.top = top;
    _view.width = width;
    _view.height = height;
}

void VideoViewWrapperLinux::play() {
    if (!_hasPlayer) return;
    setFrame(_left, _top, _width, _height);
    // A clip at its end starts over; one paused at 0.4 of 1 second goes on from 0.4.
    if (_currentTime >= _duration) _currentTime = 0.0f;
    setState(PlaybackState::PLAYING);
}

void VideoViewWrapperLinux::pause() {
    if (_hasPlayer) setState(PlaybackState::PAUSED);
}

void VideoViewWrapperLinux::resume() {
    if (_hasPlayer && _state == PlaybackState::PAUSED) play();
}

void VideoViewWrapperLinux::stop() {
    if (!_hasPlayer) return;
    _currentTime = 0.0f;
    // The finish that follows a stop finds the player stopped and reports nothing. Reports come
    // last: the widget may go away in them.
    setState(PlaybackState::STOPPED);
}

void VideoViewWrapperLinux::seekTo(float seconds) {
    // With a duration of 1, seeking to 5 gives 1; a playing clip then completes on the next tick.
    if (_hasPlayer) _currentTime = std::clamp(seconds, 0.0f, _duration);
}

void VideoViewWrapperLinux::setFullScreenEnabled(bool enabled) {
    if (_hasPlayer) _view.fullscreen = enabled;
}

bool VideoViewWrapperLinux::isFullScreenEnabled() const {
    return _hasPlayer && _view.fullscreen;
}

void VideoViewWrapperLinux::setKeepRatioEnabled(bool enabled) {
    _keepRatioEnabled = enabled;
    if (_hasPlayer) _view.scalingMode = enabled ? kScalingAspectFit : kScalingFill;
}

void VideoViewWrapperLinux::setVisible(bool visible) {
    if (_hasPlayer) _view.hidden = !visible;
}

std::string VideoViewWrapperLinux::fullPathFromRelativePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    std::string found = FileUtils::getInstance()->fullPathForFilename(path);
    return found.empty() ? path : found;
}

void VideoViewWrapperLinux::setState(PlaybackState state) {
    // Repeated commands report once: a second pause in a row does nothing.
    if (_state == state) return;
    _state = state;
    playStateChange();
}

void VideoViewWrapperLinux::playStateChange() {
    if (!_videoPlayer) return;
    // The two enums number their states differently (STOPPED is 0 here but 2 for the widget), so
    // each is mapped by name and not cast across.
    switch (_state) {
    case PlaybackState::STOPPED:
        _videoPlayer->onPlayEvent(static_cast<int>(VideoPlayer::EventType::STOPPED));
        break;
    case PlaybackState::PLAYING:
        _videoPlayer->onPlayEvent(static_cast<int>(VideoPlayer::EventType::PLAYING));
        break;
    case PlaybackState::PAUSED:
        _videoPlayer->onPlayEvent(static_cast<int>(VideoPlayer::EventType::PAUSED));
        break;
    }
}

void VideoViewWrapperLinux::tick(float dt) {
    if (_state != PlaybackState::PLAYING) return;
    _currentTime += dt;
    // With a duration of 1 and steps of 0.4, the time runs 0.4, 0.8, 1.2; the third step is cut
    // back to 1 and completes the clip.
    if (_currentTime < _duration) return;
    _currentTime = _duration;
    // The end of the clip: finished while playing; the player then rests stopped. The report
    // comes last: the widget may go away in it.
    _state = PlaybackState::STOPPED;
    // Bypassing setState makes the widget hear COMPLETED alone, without a STOPPED before it.
    if (_videoPlayer) _videoPlayer->onPlayEvent(static_cast<int>(VideoPlayer::EventType::COMPLETED));
}

} // namespace kite::experimental::ui
