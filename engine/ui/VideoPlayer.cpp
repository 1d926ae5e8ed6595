/*
 * A widget that forwards playback commands to the movie view wrapper it owns and keeps that view's
 * frame in step with its own rectangle on each draw. Commands go down to the wrapper; state
 * changes come back through onPlayEvent, which updates the playing flag and calls the listener.
 * Until a file has been set, playback commands are dropped here.
 */
#include "ui/VideoPlayer.h"

#include "base/CreateAutoreleased.h"
#include "base/Log.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "ui/VideoViewWrapperLinux.h"

namespace kite::experimental::ui {

namespace {
int s_videoPlayerCount = 0;
} // namespace

VideoPlayer* VideoPlayer::create() {
    return createAutoreleased<VideoPlayer>([](VideoPlayer* player) { return player->init(); });
}

VideoPlayer::VideoPlayer()
    : _videoPlayerIndex(s_videoPlayerCount++), _videoView(std::make_unique<VideoViewWrapperLinux>(this)) {}

// Defined here because unique_ptr needs the complete wrapper type to delete it, and the header
// only declares that type.
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::setFileName(const std::string& videoPath) {
    _videoURL = VideoViewWrapperLinux::fullPathFromRelativePath(videoPath);
    _videoSource = Source::FILENAME;
    _videoView->setURL(VideoViewWrapperLinux::kSourceFile, _videoURL);
}

void VideoPlayer::setURL(const std::string& videoURL) {
    log("VideoPlayer: only files are played, refusing %s", videoURL.c_str());
}

void VideoPlayer::play() {
    if (!_videoURL.empty()) _videoView->play();
}

void VideoPlayer::pause() {
    if (!_videoURL.empty()) _videoView->pause();
}

void VideoPlayer::resume() {
    if (!_videoURL.empty()) _videoView->resume();
}

void VideoPlayer::stop() {
    if (!_videoURL.empty()) _videoView->stop();
}

void VideoPlayer::seekTo(float sec) {
    if (!_videoURL.empty()) _videoView->seekTo(sec);
}

void VideoPlayer::setFullScreenEnabled(bool enabled) {
    if (_fullScreenEnabled == enabled) return;
    _fullScreenEnabled = enabled;
    _videoView->setFullScreenEnabled(enabled);
}

bool VideoPlayer::isFullScreenEnabled() const {
    return _fullScreenEnabled;
}

void VideoPlayer::setKeepAspectRatioEnabled(bool enable) {
    if (_keepAspectRatioEnabled == enable) return;
    _keepAspectRatioEnabled = enable;
    _videoView->setKeepRatioEnabled(enable);
}

void VideoPlayer::onPlayEvent(int event) {
    auto type = static_cast<EventType>(event);
    // Paused, stopped and completed all clear the flag.
    _isPlaying = type == EventType::PLAYING;
    if (!_eventCallback) return;
    // The listener may release this widget or replace itself, so the widget is retained and a copy
    // of the callback is called.
    retain();
    Callback callback = _eventCallback;
    callback(this, type);
    release();
}

void VideoPlayer::setVisible(bool visible) {
    Widget::setVisible(visible);
    _videoView->setVisible(visible);
}

void VideoPlayer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Widget::draw(renderer, transform, flags);
    Director* director = Director::getInstance();
    GLView* view = director ? director->getOpenGLView() : nullptr;
    if (!view) return;
    const Size& size = getContentSize();
    Vec2 bottomLeft = convertToWorldSpace(Vec2::ZERO);
    Vec2 topRight = convertToWorldSpace(Vec2(size.width, size.height));
    const Rect& viewport = view->getViewPortRect();
    float scale = view->getContentScaleFactor();
    if (scale <= 0.0f) scale = 1.0f;
    // Design coordinates are scaled and offset into the viewport, then divided by the content
    // scale to give view points.
    float left = (bottomLeft.x * view->getScaleX() + viewport.origin.x) / scale;
    float right = (topRight.x * view->getScaleX() + viewport.origin.x) / scale;
    float bottom = (bottomLeft.y * view->getScaleY() + viewport.origin.y) / scale;
    float top = (topRight.y * view->getScaleY() + viewport.origin.y) / scale;
    float frameHeight = view->getFrameSize().height / scale;
    // GL's y axis runs up and the view's runs down, so y is flipped: with a frame height of 600,
    // top 500 and bottom 300 give y 100 and height 200.
    _videoView->setFrame(static_cast<int>(left), static_cast<int>(frameHeight - top),
                         static_cast<int>(right - left), static_cast<int>(top - bottom));
}

void VideoPlayer::copySpecialProperties(kite::ui::Widget* widget) {
    auto* model = dynamic_cast<VideoPlayer*>(widget);
    if (!model) return;
    // The file goes first, because the wrapper keeps the full-screen flag only while it has a
    // player.
    if (!model->_videoURL.empty()) setFileName(model->_videoURL);
    setKeepAspectRatioEnabled(model->_keepAspectRatioEnabled);
    setFullScreenEnabled(model->_fullScreenEnabled);
    _eventCallback = model->_eventCallback;
}

} // namespace kite::experimental::ui
