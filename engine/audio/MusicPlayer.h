#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct sf_private_tag SNDFILE;

namespace kite {
class Scheduler;
}

namespace kite::sound {

// Plays one sound file from disk: libsndfile decodes it into a short queue of OpenAL buffers on
// the player's own OpenAL context, refilled by a streaming thread (or by hand, see
// setStreamingThreadEnabled). The finished notice runs on the main thread through the Scheduler.
class MusicPlayer {
public:
    static constexpr int kQueueBuffers = 4;
    static constexpr int kFramesPerBuffer = 4096;

    // Null when the file cannot be opened or has more than two channels. The player is prepared:
    // its queue is filled and it starts at once when told to play.
    static std::unique_ptr<MusicPlayer> create(ALCcontext* context, const std::string& path);
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    void play();
    void pause();
    // Stops sounding; the position stays.
    void stop();
    bool isPlaying() const { return _playing; }
    void setCurrentTime(double seconds);
    double currentTime();
    double duration() const;
    // -1 loops for ever, 0 plays once, n plays n more times.
    void setNumberOfLoops(int64_t loops);
    int64_t numberOfLoops() const { return _numberOfLoops; }
    void setVolume(float volume);
    float volume() const { return _volume; }
    // Runs on the main thread after the last loop has sounded.
    void setFinishedHandler(std::function<void()> handler);

    // One streaming step: takes back played buffers, decodes into them, restarts a starved source
    // and notices the end. The streaming thread runs it every few milliseconds.
    void refill();

    // Off: new players start no thread and their owner calls refill (tests render loopback
    // devices in steps and must never run dry).
    static void setStreamingThreadEnabled(bool enabled);
    static bool streamingThreadEnabled();

private:
    MusicPlayer(ALCcontext* context, SNDFILE* file, int channels, int rate, int64_t frames);
    void refillLocked();
    bool fillBuffer(ALuint buffer);
    void unqueueAll();
    void seekLocked(int64_t frame);
    void finishLocked();
    void streamLoop();

    ALCcontext* _context;
    SNDFILE* _file;
    int _channels;
    int _rate;
    int64_t _frames;
    ALuint _source = 0;
    std::array<ALuint, kQueueBuffers> _buffers{};
    std::vector<ALuint> _freeBuffers;
    std::vector<short> _pcm;
    int64_t _decodedFrame = 0;
    int64_t _queuedFrames = 0;
    int64_t _loopsDone = 0;
    bool _ended = false;
    std::atomic<bool> _playing{false};
    std::atomic<int64_t> _numberOfLoops{0};
    float _volume = 1.0f;
    Scheduler* _scheduler;
    std::shared_ptr<std::function<void()>> _finishedHandler;

    std::mutex _mutex;
    std::condition_variable _wake;
    bool _quit = false;
    std::thread _thread;
};

} // namespace kite::sound
