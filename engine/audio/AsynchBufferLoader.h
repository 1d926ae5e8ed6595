#pragma once

#include "audio/SampleReader.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kite {
class Scheduler;
}

namespace kite::sound {

class SXSoundEngine;

struct SXBufferLoadRequest {
    int soundId = -1;
    std::string filePath;
};

// What became of one request.
struct SXBufferLoadResult {
    int soundId = -1;
    std::string filePath;
    bool loaded = false;
    // Why not, when not loaded.
    std::string error;
};

// Loads a batch of sound files into the engine's buffers, in order. A thread of the loader's own
// reads and decodes the files; each file's samples go into its buffer on the main thread, through
// the Scheduler's queue of functions for it, and advance the engine's asynchLoadProgress by
// 1 / (number of requests). When the batch is done the progress is 1, the completion runs with
// one result per request and kCDN_AsynchLoadComplete is posted; a file that fails to load gets
// its error and one log line. Running, the loader keeps itself, the engine and the Scheduler
// alive: its owner may let go of it, and the engine's owner of the engine, at any time. An engine
// shut down meanwhile fails the files not yet in.
class SXAsynchBufferLoader : public std::enable_shared_from_this<SXAsynchBufferLoader> {
public:
    using Completion = std::function<void(const std::vector<SXBufferLoadResult>&)>;

    // Main thread, like every function here. Retains the engine.
    static std::shared_ptr<SXAsynchBufferLoader> create(std::vector<SXBufferLoadRequest> requests,
                                                        SXSoundEngine* engine, Completion completion = {});
    ~SXAsynchBufferLoader();
    SXAsynchBufferLoader(const SXAsynchBufferLoader&) = delete;
    SXAsynchBufferLoader& operator=(const SXAsynchBufferLoader&) = delete;

    // Once: sets the engine's progress to 0 and starts the thread.
    void start();
    // Files not yet read are skipped and reported as cancelled; their buffers stay as they are.
    void cancel();
    // Waits for the thread and loads what it read: on return the batch is done (when started).
    void waitUntilFinished();
    bool isFinished() const { return _finished; }

    const std::vector<SXBufferLoadRequest>& loadRequests() const { return _loadRequests; }
    // One per request, in their order; complete once finished.
    const std::vector<SXBufferLoadResult>& results() const { return _results; }

private:
    struct ReadFile {
        size_t index = 0;
        bool cancelled = false;
        SoundFile file;
    };

    SXAsynchBufferLoader(std::vector<SXBufferLoadRequest> requests, SXSoundEngine* engine,
                         Completion completion);
    // The thread's body.
    void main();
    // Loads into the engine what the thread has read; finishes after the last file.
    void deliver();
    void loadRead(ReadFile& read);
    void finish();
    void releaseObjects();

    std::vector<SXBufferLoadRequest> _loadRequests;
    // Looked up on the main thread at the start.
    std::vector<std::string> _fullPaths;
    SXSoundEngine* _soundEngine;
    Scheduler* _scheduler = nullptr;
    Completion _completion;
    std::vector<SXBufferLoadResult> _results;
    bool _started = false;
    bool _finished = false;

    std::mutex _mutex;
    std::vector<ReadFile> _read;
    bool _readingDone = false;
    std::atomic<bool> _cancelled{false};
    std::thread _thread;
};

} // namespace kite::sound
