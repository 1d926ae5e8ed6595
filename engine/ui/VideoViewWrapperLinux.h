#pragma once

#include <string>

namespace kite::experimental::ui {

class VideoPlayer;

// The movie view of a video widget on Linux, standing in for the platform's movie player: it
// keeps one player per loaded file, places its (undrawn) view, forwards play, pause, resume, stop
// and seek, and reports state changes to the widget's onPlayEvent with the widget's codes
// (0 playing, 1 paused, 2 stopped, 3 completed). Playback runs on the Director's scheduler: a
// clip plays for the clip length, then completes. Files only: network sources are refused.
class VideoViewWrapperLinux {
public:
    // Player playback states.
    enum class PlaybackState { STOPPED = 0, PLAYING = 1, PAUSED = 2 };
    // Scaling modes of the player view.
    static constexpr int kScalingAspectFit = 1;
    static constexpr int kScalingFill = 3;
    // Source kinds of setURL.
    static constexpr int kSourceFile = 0;
    static constexpr int kSourceURL = 1;

    // The view the player draws into: its frame in view points and whether it is hidden.
    struct MovieView {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        bool hidden = false;
        bool attached = false;
        int scalingMode = kScalingFill;
        bool fullscreen = false;
    };

    // The widget is not owned; it owns the wrapper.
    explicit VideoViewWrapperLinux(VideoPlayer* videoPlayer);
    // Stops the player without reports and removes its view.
    ~VideoViewWrapperLinux();
    VideoViewWrapperLinux(const VideoViewWrapperLinux&) = delete;
    VideoViewWrapperLinux& operator=(const VideoViewWrapperLinux&) = delete;

    // Replaces the player. A network source (kind 1) is refused with a log line and changes nothing.
    void setURL(int sourceKind, const std::string& path);
    void setFrame(int left, int top, int width, int height);
    void play();
    void pause();
    // Plays again only when paused.
    void resume();
    void stop();
    void seekTo(float seconds);
    void setFullScreenEnabled(bool enabled);
    bool isFullScreenEnabled() const;
    void setKeepRatioEnabled(bool enabled);
    // Hides the view when visible is false.
    void setVisible(bool visible);

    // An absolute path unchanged; else the file found through the search paths, or the path.
    static std::string fullPathFromRelativePath(const std::string& path);
    // How long a stand-in clip plays (1 s at start).
    static void setClipLength(float seconds);
    static float getClipLength();

    bool hasPlayer() const { return _hasPlayer; }
    const std::string& getContentPath() const { return _contentPath; }
    PlaybackState getPlaybackState() const { return _state; }
    float getCurrentPlaybackTime() const { return _currentTime; }
    const MovieView& getView() const { return _view; }

private:
    void removePlayer();
    void setState(PlaybackState state);
    void playStateChange();
    void tick(float dt);

    int _left = 0;
    int _top = 0;
    int _width = 0;
    int _height = 0;
    bool _keepRatioEnabled = false;
    VideoPlayer* _videoPlayer;
    bool _hasPlayer = false;
    bool _observing = false;
    std::string _contentPath;
    PlaybackState _state = PlaybackState::STOPPED;
    float _currentTime = 0.0f;
    float _duration = 0.0f;
    MovieView _view;
};

} // namespace kite::experimental::ui
