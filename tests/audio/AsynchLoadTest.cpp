// The batch loader: files read on its thread, loaded into the engine's buffers on the main thread.
#include "AudioFixture.h"
#include "SoundFiles.h"
#include "audio/AsynchBufferLoader.h"
#include "audio/AudioManager.h"
#include "audio/AudioNotifications.h"
#include "base/WeakRef.h"
#include "support/LogCapture.h"

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kite::sound::test {
namespace {

using namespace std::chrono_literals;

// A FIFO in place of a file the converter reads: the loader's thread blocks opening it and then
// reading it, so the test knows which request the thread is at and holds it there until release.
// It then reads as no sound file.
class Gate {
public:
    explicit Gate(std::string path) : _path(std::move(path)) {
        EXPECT_EQ(::mkfifo(_path.c_str(), 0600), 0) << _path;
    }
    ~Gate() {
        // A thread still on its way in must not block for ever.
        if (!_entered) waitUntilEntered(100ms);
        release();
        ::unlink(_path.c_str());
    }
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;

    const std::string& path() const { return _path; }
    // True once the thread has the FIFO open; it then waits for data.
    bool waitUntilEntered(std::chrono::milliseconds limit = 10s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!_entered) {
            // Opening without blocking succeeds only while a reader has it open.
            _writer = ::open(_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            _entered = _writer >= 0;
            if (_entered) break;
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // The thread reads the end of the file.
    void release() {
        if (_writer >= 0) ::close(_writer);
        _writer = -1;
    }

private:
    std::string _path;
    int _writer = -1;
    bool _entered = false;
};

class AsynchLoadTest : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        engine = new SXSoundEngine();
        ASSERT_TRUE(engine->functioning());
        tone = toneFile("a.wav", 0.1);
    }
    void TearDown() override {
        AudioNotificationCenter::defaultCenter().removeObserver(this);
        if (engine) engine->release();
        AudioFixture::TearDown();
    }
    // Runs the main thread's queue until `done` or 10 seconds have passed.
    bool runUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(1ms);
            drainMainThread();
        }
        return true;
    }
    void countNotices(int& notices) {
        AudioNotificationCenter::defaultCenter().addObserver(this, kCDN_AsynchLoadComplete,
                                                             [&notices] { ++notices; });
    }

    SXSoundEngine* engine = nullptr;
    std::string tone;
};

TEST_F(AsynchLoadTest, FilesLoadInOrderOnTheMainThreadAndAdvanceTheProgress) {
    Gate gate(path("gate.ogg"));
    const std::string stereo = path("b.flac");
    ASSERT_TRUE(writeTone(stereo, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, {22050, 2, 0.2, 441.0, 0.5}));
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::string> events;
    AudioNotificationCenter::defaultCenter().addObserver(this, kCDN_AsynchLoadComplete, [&] {
        events.push_back(std::this_thread::get_id() == mainThread ? "notice" : "notice off the main thread");
    });
    std::vector<SXBufferLoadResult> results;
    engine->setAsynchLoadProgress(0.5f);
    // By name through the bundle root, by full path; id 70 grows the table.
    auto loader = engine->loadBuffersAsynchronously(
        {{0, "a.wav"}, {1, gate.path()}, {70, stereo}}, [&](const std::vector<SXBufferLoadResult>& r) {
            events.push_back(std::this_thread::get_id() == mainThread ? "completion"
                                                                      : "completion off the main thread");
            results = r;
        });
    ASSERT_NE(loader, nullptr);
    EXPECT_FLOAT_EQ(engine->asynchLoadProgress(), 0.0f);

    // The thread has read the first file and waits in the second: the first goes in at the update.
    ASSERT_TRUE(gate.waitUntilEntered());
    EXPECT_FALSE(engine->validateBufferId(0));
    drainMainThread();
    EXPECT_TRUE(engine->validateBufferId(0));
    EXPECT_NEAR(engine->asynchLoadProgress(), 1.0f / 3, 1e-6);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(loader->isFinished());

    gate.release();
    ASSERT_TRUE(runUntil([&] { return loader->isFinished(); }));
    EXPECT_FLOAT_EQ(engine->asynchLoadProgress(), 1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"completion", "notice"}));
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].soundId, 0);
    EXPECT_EQ(results[0].filePath, "a.wav");
    EXPECT_TRUE(results[0].loaded);
    EXPECT_EQ(results[0].error, "");
    EXPECT_FALSE(results[1].loaded);
    EXPECT_EQ(results[1].error, "not a sound file that can be read");
    EXPECT_TRUE(results[2].loaded);
    EXPECT_EQ(loader->results()[2].soundId, 70);

    EXPECT_EQ(engine->bufferInfo(0)->format, AL_FORMAT_MONO16);
    EXPECT_EQ(engine->bufferInfo(1)->loadState, BUFFER_FAILED);
    EXPECT_EQ(engine->bufferTotal(), 80);
    EXPECT_EQ(engine->bufferInfo(70)->format, AL_FORMAT_STEREO16);
    EXPECT_EQ(engine->bufferFrequencyInHertz(70), 22050);
    // The same files loaded at once fill their buffers alike.
    for (const auto& [id, file] : {std::pair{0, "a.wav"}, std::pair{70, stereo.c_str()}}) {
        ASSERT_TRUE(engine->loadBuffer(id + 1, file)) << file;
        const SXBufferInfo* read = engine->bufferInfo(id);
        const SXBufferInfo* loaded = engine->bufferInfo(id + 1);
        EXPECT_EQ(loaded->loadState, BUFFER_LOADED) << file;
        EXPECT_EQ(loaded->format, read->format) << file;
        EXPECT_EQ(loaded->byteSize, read->byteSize) << file;
        EXPECT_EQ(loaded->frequency, read->frequency) << file;
    }
    for (int id : {0, 70}) {
        ALuint source = engine->playSound(id, 0, 1, 0, 1, false);
        EXPECT_NE(source, SOUND_MUTED) << id;
        EXPECT_NE(source, SOUND_NO_SOURCE) << id;
    }
    EXPECT_GT(render(engine->openALDevice(), 0.05).rms(), 0.05);
    // Later updates deliver nothing more.
    drainMainThread();
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(AsynchLoadTest, FailedFilesGetTheirReasonAndOneLogLineAndLeaveTheBufferAsALoadWould) {
    const std::string garbage = path("garbage.wav");
    writeBytes(garbage, {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e'});
    const std::string deep = path("deep.wav");
    ASSERT_TRUE(writeTone(deep, SF_FORMAT_WAV | SF_FORMAT_PCM_24, {44100, 1, 0.1, 441.0, 0.5}));
    struct Case {
        const char* what;
        int soundId;
        std::string file;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"missing file", 2, "missing.wav", "no such file"},
        {"not a sound file", 3, garbage, "not a sound file that can be read"},
        {"24-bit samples", 4, deep, "not a sound file that can be read"},
        {"empty path", 5, "", "no file named"},
        {"negative id", -1, "a.wav", "sound id below 0"},
    };
    std::vector<SXBufferLoadRequest> requests;
    for (const Case& c : cases) requests.push_back({c.soundId, c.file});
    // Failures do not stop the batch.
    requests.push_back({6, "a.wav"});

    kite::test::LogCapture capture;
    auto loader = engine->loadBuffersAsynchronously(requests);
    loader->waitUntilFinished();
    const std::vector<std::string> lines = capture.logLines();
    ASSERT_TRUE(loader->isFinished());
    const auto& results = loader->results();
    ASSERT_EQ(results.size(), cases.size() + 1);
    EXPECT_TRUE(results.back().loaded);
    EXPECT_TRUE(engine->validateBufferId(6));

    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_FALSE(results[i].loaded) << c.what;
        EXPECT_EQ(results[i].error, c.error) << c.what;
        const std::string line =
            "audio: cannot load sound " + std::to_string(c.soundId) + " from " + c.file + ": " + c.error;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << c.what;
        if (c.soundId < 0) continue;
        // The same file loaded at once into another id ends the same way.
        const int other = c.soundId + 10;
        EXPECT_FALSE(engine->loadBuffer(other, c.file)) << c.what;
        EXPECT_EQ(engine->bufferInfo(c.soundId)->loadState, engine->bufferInfo(other)->loadState) << c.what;
    }
    EXPECT_EQ(lines.size(), cases.size()) << capture.stop();
}

// The loader's owner, the engine's owner, or the audio manager's end (which shuts the engine down
// and releases it) let go while the thread reads: nothing freed is touched (the sanitizers watch),
// the batch completes, and each object goes once nothing needs it.
TEST_F(AsynchLoadTest, OwnersLettingGoWhileLoadingLoseNothing) {
    enum class Engine { Kept, Released, ManagerEnded };
    struct Case {
        const char* what;
        bool dropLoader;
        Engine engine;
    };
    const Case cases[] = {
        {"the loader's owner", true, Engine::Kept},
        {"the engine's owner", false, Engine::Released},
        {"the audio manager's end", true, Engine::ManagerEnded},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SXSoundEngine* own = c.engine == Engine::ManagerEnded ? SXAudioManager::sharedManager()->soundEngine()
                                                              : new SXSoundEngine();
        ASSERT_TRUE(own->functioning());
        WeakRef<SXSoundEngine> weakEngine(own);
        Gate gate(path("gate-" + std::to_string(index++) + ".ogg"));
        bool completed = false;
        std::vector<SXBufferLoadResult> results;
        auto loader = own->loadBuffersAsynchronously({{0, "a.wav"}, {1, gate.path()}, {2, "a.wav"}},
                                                     [&](const std::vector<SXBufferLoadResult>& r) {
                                                         completed = true;
                                                         results = r;
                                                     });
        std::weak_ptr<SXAsynchBufferLoader> weakLoader = loader;
        // Before its thread may even have started.
        if (c.dropLoader) loader.reset();
        ASSERT_TRUE(gate.waitUntilEntered());
        if (c.engine == Engine::Released) own->release();
        if (c.engine == Engine::ManagerEnded) SXAudioManager::end();
        EXPECT_TRUE(weakEngine);
        gate.release();
        ASSERT_TRUE(runUntil([&] { return completed; }));
        drainMainThread();

        // The first file was read before the engine went, but goes in only at the update.
        const bool shutDown = c.engine == Engine::ManagerEnded;
        ASSERT_EQ(results.size(), 3u);
        for (size_t i : {0u, 2u}) {
            EXPECT_EQ(results[i].loaded, !shutDown) << i;
            if (shutDown) {
                EXPECT_EQ(results[i].error, "the sound engine is not running");
            }
        }
        EXPECT_FALSE(results[1].loaded);
        EXPECT_EQ(weakLoader.expired(), c.dropLoader);
        EXPECT_EQ(static_cast<bool>(weakEngine), c.engine == Engine::Kept);
        if (c.engine == Engine::Kept) {
            EXPECT_TRUE(own->validateBufferId(2));
            own->release();
        }
    }
}

TEST_F(AsynchLoadTest, CancelSkipsWhatIsNotReadAndWaitingFinishesTheBatch) {
    Gate gate(path("gate.ogg"));
    int completions = 0, notices = 0;
    countNotices(notices);
    auto loader =
        engine->loadBuffersAsynchronously({{0, "a.wav"}, {1, gate.path()}, {2, "a.wav"}, {3, "a.wav"}},
                                          [&](const std::vector<SXBufferLoadResult>&) { ++completions; });
    ASSERT_TRUE(gate.waitUntilEntered());
    loader->cancel();
    gate.release();
    loader->waitUntilFinished();
    EXPECT_TRUE(loader->isFinished());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(notices, 1);
    EXPECT_FLOAT_EQ(engine->asynchLoadProgress(), 1.0f);
    const auto& results = loader->results();
    EXPECT_TRUE(results[0].loaded);
    EXPECT_EQ(results[1].error, "not a sound file that can be read");
    for (int id : {2, 3}) {
        EXPECT_FALSE(results[id].loaded);
        EXPECT_EQ(results[id].error, "cancelled");
        EXPECT_EQ(engine->bufferInfo(id)->loadState, BUFFER_EMPTY);
    }
    // What the thread queued meanwhile finds the batch done.
    drainMainThread();
    loader->waitUntilFinished();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(notices, 1);

    // An empty batch completes at the next update.
    bool emptyDone = false;
    auto empty = engine->loadBuffersAsynchronously(
        {}, [&](const std::vector<SXBufferLoadResult>& r) { emptyDone = r.empty(); });
    EXPECT_FLOAT_EQ(engine->asynchLoadProgress(), 0.0f);
    ASSERT_TRUE(runUntil([&] { return empty->isFinished(); }));
    EXPECT_TRUE(emptyDone);
    EXPECT_FLOAT_EQ(engine->asynchLoadProgress(), 1.0f);
    EXPECT_EQ(notices, 2);
}

} // namespace
} // namespace kite::sound::test
