#pragma once

#include "ui/Widget.h"

#include <functional>
#include <memory>
#include <string>

namespace kite::experimental::ui {

class VideoViewWrapperLinux;

// A movie shown in a platform view laid over the GL view at the widget's place. Plays files
// only; network URLs are refused with a log line.
class VideoPlayer : public kite::ui::Widget {
public:
    enum class EventType { PLAYING = 0, PAUSED = 1, STOPPED = 2, COMPLETED = 3 };
    using Callback = std::function<void(Ref*, EventType)>;

    static VideoPlayer* create();

    VideoPlayer();
    ~VideoPlayer() override;

    std::string getDescription() const override { return "VideoPlayer"; }

    // A file, found through the search paths when relative.
    void setFileName(const std::string& videoPath);
    const std::string& getFileName() const { return _videoURL; }
    // Refused with a log line: only files are played.
    void setURL(const std::string& videoURL);
    const std::string& getURL() const { return _videoURL; }

    void play();
    void pause();
    void resume();
    void stop();
    void seekTo(float sec);
    bool isPlaying() const { return _isPlaying; }

    void setFullScreenEnabled(bool enabled);
    bool isFullScreenEnabled() const;
    void setKeepAspectRatioEnabled(bool enable);
    bool isKeepAspectRatioEnabled() const { return _keepAspectRatioEnabled; }

    void addEventListener(const Callback& callback) { _eventCallback = callback; }
    // From the movie view: passes the code on to the callback.
    virtual void onPlayEvent(int event);

    // False hides the movie view too.
    void setVisible(bool visible) override;
    // Places the movie view over the widget's rectangle.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    VideoViewWrapperLinux* getVideoView() const { return _videoView.get(); }

protected:
    Widget* createCloneInstance() override { return create(); }
    void copySpecialProperties(Widget* model) override;

    enum class Source { FILENAME = 0, URL = 1 };

    bool _fullScreenDirty = false;
    bool _fullScreenEnabled = false;
    bool _keepAspectRatioEnabled = false;
    bool _isPlaying = false;
    std::string _videoURL;
    Source _videoSource = Source::FILENAME;
    int _videoPlayerIndex = -1;
    Callback _eventCallback;
    std::unique_ptr<VideoViewWrapperLinux> _videoView;
};

} // namespace kite::experimental::ui
