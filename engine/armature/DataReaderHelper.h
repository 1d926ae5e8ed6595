#pragma once

#include "armature/ArmatureData.h"
#include "base/Ref.h"
#include "base/Timer.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <queue>
#include <string>
#include <thread>
#include <vector>

namespace kite::studio {

// One queued asynchronous load.
struct AsyncLoadRequest {
    std::string filename;
    std::string fileContent;
    int32_t fileKind = 0;
    std::string baseFilePath;
    kite::Ref* target = nullptr;
    kite::SEL_SCHEDULE selector = nullptr;
    bool autoLoadSpriteFile = false;
    std::string imagePath;
    std::string plistPath;
};

// The state of the reading of one file.
struct ParseContext {
    AsyncLoadRequest* asyncRequest = nullptr;
    std::queue<std::string> sheetQueue;
    float contentScale = 1;
    std::string filename;
    std::string baseFilePath;
    float xmlVersion = 0;
    float dataVersion = 0;
    // Set by a reader that found the content unreadable; the load logs one line.
    bool failed = false;
    // Log lines of a load on the loader thread, written on the main thread.
    std::vector<std::string> notes;
};

// Turns armature data files into records in the data cache, at once or on the loader thread.
class DataReaderHelper : public kite::Ref {
public:
    enum FileKind { kXml = 0, kJson = 1, kBinary = 2 };

    static DataReaderHelper* getInstance();
    // Forgets the loaded paths and destroys the reader: the loader thread is joined and pending
    // requests are dropped without their callbacks.
    static void purge();

    ~DataReaderHelper() override;

    void loadDataFile(const std::string& filePath);
    void loadDataFileAsync(const std::string& imagePath, const std::string& plistPath,
                           const std::string& filePath, kite::Ref* target, kite::SEL_SCHEDULE selector);
    void removeConfigFile(const std::string& filePath);
    bool isLoaded(const std::string& filePath) const;
    void applyAsyncResults(float dt);

    uint64_t getPendingCount() const { return _pendingCount; }

    static void parseXmlData(const std::string& text, ParseContext* context);
    static void parseJsonData(const std::string& text, ParseContext* context);
    static void parseBinaryData(const std::string& bytes, ParseContext* context);

    // Shared steps of the format readers.
    static void unwrapRotation(MovementBoneData* movementBoneData);
    static void appendClosingFrame(MovementBoneData* movementBoneData);
    // Adds a read frame to its track; before data version 0.3 frames are placed by their durations.
    static void addFrame(MovementBoneData* track, FrameData* frame, const ParseContext* context);
    // The steps that bring a track of an older data version to the current conventions.
    static void finishTrack(MovementBoneData* track, const ParseContext* context);
    // Whether the sprite sheets a data file names are loaded with it.
    static bool autoLoadsSheets(const ParseContext* context);
    // The particle file a display names, refused when it leaves the data file's folder.
    static void setParticleFile(DisplayData* display, const std::string& path, ParseContext* context);
    // A sprite sheet a data file names: refused when absolute or climbing out with "..".
    static void addSheet(const std::string& path, ParseContext* context);
    // A path a data file names, usable below the data file's folder.
    static bool isSafeDataPath(const std::string& path);
    // One log line about the file: at once on the main thread, later for the loader thread.
    static void note(ParseContext* context, const std::string& text);
    // The cache takes the reader's reference to a record; a missing record is skipped.
    static void insertArmature(ArmatureData* data, ParseContext* context);
    static void insertAnimation(AnimationData* data, ParseContext* context);
    static void insertTexture(TextureData* data, ParseContext* context);

private:
    DataReaderHelper() = default;
    void loaderThreadMain();
    static void parse(int kind, const std::string& content, ParseContext* context);
    void finishRequest(AsyncLoadRequest* request);

    std::vector<std::string> _loadedFiles;
    std::unique_ptr<std::thread> _loadingThread;
    bool _quitFlag = false;
    std::deque<AsyncLoadRequest*> _requestQueue;
    std::deque<ParseContext*> _resultQueue;
    uint64_t _pendingCount = 0;
    uint64_t _totalCount = 0;
    std::mutex _requestMutex;
    std::mutex _resultMutex;
    std::mutex _fileReadMutex;
    std::condition_variable _requestCondition;
};

// Adds a record a reader made to its parent, which keeps it; a missing record is skipped.
template <typename Parent, typename Child>
void adoptRecord(Parent* parent, void (Parent::*add)(Child*), Child* child) {
    if (!child) return;
    (parent->*add)(child);
    child->release();
}

} // namespace kite::studio
