/*
 * Streams a sound file through a small ring of OpenAL buffers, so that only a short stretch is
 * decoded at a time. A thread wakes at intervals to take back played buffers, decode into them and
 * queue them again; with the thread switched off, refill() does the same work on demand. _mutex
 * guards the file, the queue and the playback flags, and the functions ending in Locked expect it
 * to be held. At the end of the last loop the player rewinds itself and hands its finished notice
 * to the main thread.
 */
#include "audio/MusicPlayer.h"

#include "audio/AudioDevice.h"
#include "base/Scheduler.h"
#include "core/Director.h"

#include <sndfile.h>

#include <chrono>

namespace kite::sound {

namespace {
std::atomic<bool> g_streamingThread{true};
constexpr auto kStreamInterval = std::chrono::milliseconds(10);
} // namespace

void MusicPlayer::setStreamingThreadEnabled(bool enabled) {
    g_streamingThread = enabled;
}

bool MusicPlayer::streamingThreadEnabled() {
    return g_streamingThread;
}

std::unique_ptr<MusicPlayer> MusicPlayer::create(ALCcontext* context, const std::string& path) {
    // No context gives no player, which callers treat as silence.
    if (!context) return nullptr;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return nullptr;
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0) {
        sf_close(file);
        return nullptr;
    }
    // From here the player owns the file and closes it in its destructor, also when the source
    // could not be made.
    std::unique_ptr<MusicPlayer> player(
        new MusicPlayer(context, file, info.channels, info.samplerate, info.frames));
    if (!player->_source) return nullptr;
    return player;
}

MusicPlayer::MusicPlayer(ALCcontext* context, SNDFILE* file, int channels, int rate, int64_t frames)
    : _context(context), _file(file), _channels(channels), _rate(rate), _frames(frames),
      _pcm(static_cast<size_t>(kFramesPerBuffer) * channels),
      _scheduler(Director::getInstance()->getScheduler()) {
    // The queued notices reach the Scheduler after we are gone: keep it alive.
    _scheduler->retain();
    {
        ThreadContextScope scope(_context);
        // OpenAL holds an error until it is read, so an old one is cleared before the checks
        // below.
        alGetError();
        alGenSources(1, &_source);
        if (alGetError() != AL_NO_ERROR) {
            _source = 0;
            return;
        }
        alGenBuffers(kQueueBuffers, _buffers.data());
        if (alGetError() != AL_NO_ERROR) {
            alDeleteSources(1, &_source);
            _source = 0;
            return;
        }
        alSourcef(_source, AL_GAIN, _volume);
        // Music is not placed in the scene: it plays straight to the output.
        alSourcei(_source, AL_SOURCE_RELATIVE, AL_TRUE);
        _freeBuffers.assign(_buffers.begin(), _buffers.end());
        // Runs without the lock, as the streaming thread does not exist yet. Filling now lets the
        // first play() sound at once.
        refillLocked();
    }
    if (g_streamingThread) _thread = std::thread([this] { streamLoop(); });
}

MusicPlayer::~MusicPlayer() {
    {
        // The lock is released before join(): the thread needs it to wake up and see _quit, and
        // holding it here would deadlock.
        std::lock_guard lock(_mutex);
        _quit = true;
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
    if (_source) {
        ThreadContextScope scope(_context);
        alSourceStop(_source);
        // Buffers still attached to a source cannot be deleted, so the queue is detached first.
        alSourcei(_source, AL_BUFFER, 0);
        alDeleteSources(1, &_source);
        alDeleteBuffers(kQueueBuffers, _buffers.data());
        alGetError();
    }
    sf_close(_file);
    _scheduler->release();
}

void MusicPlayer::streamLoop() {
    std::unique_lock lock(_mutex);
    while (!_quit) {
        // The wait gives up the mutex, which is when the other calls get in; a notify from the
        // destructor cuts it short.
        _wake.wait_for(lock, kStreamInterval);
        if (!_quit) refillLocked();
    }
}

void MusicPlayer::refill() {
    std::lock_guard lock(_mutex);
    refillLocked();
}

bool MusicPlayer::fillBuffer(ALuint buffer) {
    int64_t got = 0;
    // One buffer can span a loop point, or several for a short file, so the repeat has no gap.
    while (got < kFramesPerBuffer && !_ended) {
        sf_count_t read = sf_readf_short(_file, _pcm.data() + got * _channels, kFramesPerBuffer - got);
        if (read > 0) {
            got += read;
            _decodedFrame += read;
            continue;
        }
        int64_t loops = _numberOfLoops;
        // With _numberOfLoops at 2, _loopsDone goes 0, 1, 2 and the file plays three times. The
        // _decodedFrame test ends a file that yields no frames, which would otherwise spin here
        // forever when looping without end.
        if ((loops < 0 || _loopsDone < loops) && _decodedFrame > 0) {
            ++_loopsDone;
            seekLocked(0);
        } else {
            _ended = true;
        }
    }
    if (got == 0) return false;
    ALenum format = _channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alGetError();
    alBufferData(buffer, format, _pcm.data(), static_cast<ALsizei>(got * _channels * sizeof(short)), _rate);
    if (alGetError() != AL_NO_ERROR) return false;
    alSourceQueueBuffers(_source, 1, &buffer);
    return alGetError() == AL_NO_ERROR;
}

void MusicPlayer::refillLocked() {
    if (!_source) return;
    ThreadContextScope scope(_context);
    ALint processed = 0;
    alGetSourcei(_source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(_source, 1, &buffer);
        _freeBuffers.push_back(buffer);
    }
    while (!_freeBuffers.empty() && !_ended) {
        ALuint buffer = _freeBuffers.back();
        // The buffer leaves the free list only once it is queued, so a failed fill keeps it for a
        // later try.
        if (!fillBuffer(buffer)) break;
        _freeBuffers.pop_back();
    }
    ALint queued = 0, state = 0;
    alGetSourcei(_source, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    // A paused player is topped up too, but must not be restarted below.
    if (!_playing) return;
    if (state != AL_PLAYING) {
        // A source that ran dry either has more to play or has played its last loop.
        if (queued > 0) {
            alSourcePlay(_source);
        } else if (_ended) {
            finishLocked();
        }
    }
    alGetError();
}

void MusicPlayer::unqueueAll() {
    // OpenAL refuses to change the buffer of a playing source, so it is stopped before the queue
    // is dropped.
    alSourceStop(_source);
    alSourcei(_source, AL_BUFFER, 0);
    // Back to the initial state, where buffers queued next count as unplayed.
    alSourceRewind(_source);
    _freeBuffers.assign(_buffers.begin(), _buffers.end());
    alGetError();
}

void MusicPlayer::seekLocked(int64_t frame) {
    sf_seek(_file, frame, SEEK_SET);
    _decodedFrame = frame;
}

void MusicPlayer::finishLocked() {
    _playing = false;
    // Like a file player, a finished one starts again from the top.
    unqueueAll();
    seekLocked(0);
    _ended = false;
    _loopsDone = 0;
    while (!_freeBuffers.empty() && !_ended && fillBuffer(_freeBuffers.back())) _freeBuffers.pop_back();
    // The weak pointer drops the notice if the player is destroyed or its handler replaced before
    // the main thread gets to it. Deferring the call also keeps the handler from running under
    // _mutex, which it would take again by calling back into the player.
    std::weak_ptr<std::function<void()>> handler = _finishedHandler;
    _scheduler->performFunctionInMainThread([handler] {
        if (auto alive = handler.lock()) {
            if (*alive) (*alive)();
        }
    });
}

void MusicPlayer::play() {
    std::lock_guard lock(_mutex);
    if (!_source) return;
    ThreadContextScope scope(_context);
    _playing = true;
    ALint state = 0;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    // Playing a source that already plays would restart it from the front of its queue.
    if (state != AL_PLAYING) alSourcePlay(_source);
    alGetError();
}

void MusicPlayer::pause() {
    std::lock_guard lock(_mutex);
    // Cleared under the lock, so that the streaming thread does not take the paused source for one
    // that ran dry and start it again.
    _playing = false;
    if (!_source) return;
    ThreadContextScope scope(_context);
    alSourcePause(_source);
    alGetError();
}

void MusicPlayer::stop() {
    pause();
}

void MusicPlayer::setCurrentTime(double seconds) {
    std::lock_guard lock(_mutex);
    if (!_source) return;
    ThreadContextScope scope(_context);
    unqueueAll();
    // At 44,100 Hz, 2.5 seconds is frame 110,250. Negative times go to the start, and times past a
    // known length go to the end.
    int64_t frame = seconds > 0 ? static_cast<int64_t>(seconds * _rate) : 0;
    if (_frames > 0 && frame > _frames) frame = _frames;
    seekLocked(frame);
    _ended = false;
    // Seeking gives the full number of loops again.
    _loopsDone = 0;
    refillLocked();
    if (_playing) alSourcePlay(_source);
    alGetError();
}

double MusicPlayer::currentTime() {
    std::lock_guard lock(_mutex);
    if (!_source || _frames <= 0) return 0.0;
    ThreadContextScope scope(_context);
    ALint queued = 0, processed = 0, offset = 0;
    alGetSourcei(_source, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(_source, AL_BUFFERS_PROCESSED, &processed);
    alGetSourcei(_source, AL_SAMPLE_OFFSET, &offset);
    // The decoder runs ahead by the unplayed part of the queue.
    int64_t ahead = static_cast<int64_t>(queued - processed) * kFramesPerBuffer - offset;
    int64_t frame = _decodedFrame - ahead;
    // After a loop the decoder can be near the start while the listener is still near the end.
    // With 1,000 frames, a difference of -200 folds to 800; the added _frames is needed because %
    // keeps the negative sign.
    frame = ((frame % _frames) + _frames) % _frames;
    return static_cast<double>(frame) / _rate;
}

double MusicPlayer::duration() const {
    return _frames > 0 ? static_cast<double>(_frames) / _rate : 0.0;
}

void MusicPlayer::setNumberOfLoops(int64_t loops) {
    std::lock_guard lock(_mutex);
    _numberOfLoops = loops;
    // A short file may have been decoded to its end already: let it go round again.
    if (_ended && (loops < 0 || _loopsDone < loops)) _ended = false;
}

void MusicPlayer::setVolume(float volume) {
    std::lock_guard lock(_mutex);
    _volume = volume;
    if (!_source) return;
    ThreadContextScope scope(_context);
    alSourcef(_source, AL_GAIN, volume);
    alGetError();
}

void MusicPlayer::setFinishedHandler(std::function<void()> handler) {
    std::lock_guard lock(_mutex);
    // A new shared pointer each time, so notices queued for the previous handler expire.
    _finishedHandler = std::make_shared<std::function<void()>>(std::move(handler));
}

} // namespace kite::sound
