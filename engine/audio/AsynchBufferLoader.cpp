/*
 * Moves a batch of sound files from disk into engine buffers in two stages. The loader's thread
 * runs main(), which reads each file, appends it to _read under _mutex and queues a deliver() on
 * the main thread. deliver() takes what has piled up, loads it in request order and calls finish()
 * once reading is done. Requests, full paths and results share one index, and only _read and
 * _readingDone need the lock.
 */
#include "audio/AsynchBufferLoader.h"

#include "audio/AudioNotifications.h"
#include "audio/AudioUtilities.h"
#include "audio/SoundEngine.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "core/Director.h"

#include <cstdio>

namespace kite::sound {

namespace {

// Tests the causes from the earliest stage to the latest, so a file that could not be read reports
// its own error even if the engine has stopped too. The OpenAL code is the fallback.
std::string failureReason(const SXSoundEngine& engine, int soundId, const SoundFile& file) {
    if (!file.error.empty()) return file.error;
    if (soundId < 0) return "sound id below 0";
    if (!engine.functioning()) return "the sound engine is not running";
    char text[64];
    std::snprintf(text, sizeof text, "OpenAL refused the samples (error 0x%x)",
                  static_cast<unsigned>(engine.lastErrorCode()));
    return text;
}

} // namespace

std::shared_ptr<SXAsynchBufferLoader> SXAsynchBufferLoader::create(std::vector<SXBufferLoadRequest> requests,
                                                                   SXSoundEngine* engine,
                                                                   Completion completion) {
    if (!engine) return nullptr;
    return std::shared_ptr<SXAsynchBufferLoader>(
        new SXAsynchBufferLoader(std::move(requests), engine, std::move(completion)));
}

SXAsynchBufferLoader::SXAsynchBufferLoader(std::vector<SXBufferLoadRequest> requests, SXSoundEngine* engine,
                                           Completion completion)
    : _loadRequests(std::move(requests)), _soundEngine(engine), _completion(std::move(completion)) {
    // Balanced by releaseObjects(), which runs from finish(), or from the destructor if the loader
    // was never started.
    _soundEngine->retain();
    _results.reserve(_loadRequests.size());
    for (const auto& request : _loadRequests)
        _results.push_back({request.soundId, request.filePath, false, {}});
}

SXAsynchBufferLoader::~SXAsynchBufferLoader() {
    // The last reference normally goes on the main thread once the thread is joined; should the
    // thread itself ever drop it, it cannot wait for itself.
    if (_thread.joinable()) {
        if (_thread.get_id() == std::this_thread::get_id())
            _thread.detach();
        else
            _thread.join();
    }
    if (!_started) releaseObjects();
}

void SXAsynchBufferLoader::start() {
    if (_started) return;
    _started = true;
    _fullPaths.reserve(_loadRequests.size());
    // Completed before the thread exists, so main() can read the paths without the lock.
    for (const auto& request : _loadRequests)
        _fullPaths.push_back(SXUtilities::fullPathFromRelativePath(request.filePath));
    _scheduler = Director::getInstance()->getScheduler();
    _scheduler->retain();
    _soundEngine->setAsynchLoadProgress(0.0f);
    // The thread holds the loader from the start: its owner may let go of it at once.
    _thread = std::thread([self = shared_from_this()] { self->main(); });
}

void SXAsynchBufferLoader::main() {
    auto self = shared_from_this();
    for (size_t i = 0; i < _loadRequests.size(); ++i) {
        // The flag is sampled once per file: a cancel during a read lets that file finish, and
        // later ones are queued unread. They still pass through deliver(), so each request gets
        // its result.
        ReadFile read{i, _cancelled, {}};
        if (!read.cancelled) read.file = readSoundFile(_fullPaths[i]);
        {
            std::lock_guard lock(_mutex);
            _read.push_back(std::move(read));
        }
        _scheduler->performFunctionInMainThread([self] { self->deliver(); });
    }
    {
        std::lock_guard lock(_mutex);
        _readingDone = true;
    }
    // An extra delivery after the flag is set ensures that finish() is reached, even for an empty
    // batch.
    _scheduler->performFunctionInMainThread([self] { self->deliver(); });
}

void SXAsynchBufferLoader::cancel() {
    _cancelled = true;
}

void SXAsynchBufferLoader::waitUntilFinished() {
    if (!_started || _finished) return;
    // After the join everything is in _read, so one deliver() ends the batch. Deliveries still
    // queued with the Scheduler then return at the _finished check.
    if (_thread.joinable()) _thread.join();
    deliver();
}

void SXAsynchBufferLoader::deliver() {
    if (_finished) return;
    std::vector<ReadFile> ready;
    bool done;
    {
        std::lock_guard lock(_mutex);
        // Swapping the list out keeps the lock short: the thread can add files while these are
        // being loaded.
        ready.swap(_read);
        done = _readingDone;
    }
    for (ReadFile& read : ready) loadRead(read);
    if (done) finish();
}

void SXAsynchBufferLoader::loadRead(ReadFile& read) {
    const SXBufferLoadRequest& request = _loadRequests[read.index];
    SXBufferLoadResult& result = _results[read.index];
    if (read.cancelled) {
        result.error = "cancelled";
        return;
    }
    result.loaded = _soundEngine->loadBufferFromFile(request.soundId, read.file);
    if (!result.loaded) {
        result.error = failureReason(*_soundEngine, request.soundId, read.file);
        log("audio: cannot load sound %d from %s: %s", request.soundId, request.filePath.c_str(),
            result.error.c_str());
    }
    // With four requests each step is 0.25, taken for failed files as well. Cancelled ones return
    // earlier and add nothing; finish() sets the value to 1 regardless.
    _soundEngine->setAsynchLoadProgress(_soundEngine->asynchLoadProgress() +
                                        1.0f / static_cast<float>(_loadRequests.size()));
}

void SXAsynchBufferLoader::finish() {
    // The completion may let go of the last outside reference.
    auto self = shared_from_this();
    // Set before the completion runs, so a waitUntilFinished() or deliver() called from it returns
    // at once.
    _finished = true;
    // The thread has at most its last queueing left to do.
    if (_thread.joinable()) _thread.join();
    _soundEngine->setAsynchLoadProgress(1.0f);
    // Moved to a local so that whatever the callback captured is let go when this statement ends,
    // not when the loader dies.
    if (Completion completion = std::move(_completion)) completion(_results);
    AudioNotificationCenter::defaultCenter().post(kCDN_AsynchLoadComplete);
    releaseObjects();
}

void SXAsynchBufferLoader::releaseObjects() {
    if (_soundEngine) _soundEngine->release();
    if (_scheduler) _scheduler->release();
    _soundEngine = nullptr;
    _scheduler = nullptr;
}

} // namespace kite::sound
