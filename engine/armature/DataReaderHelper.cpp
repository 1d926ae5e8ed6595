/*
 * Loads armature data files, either in one call or split between the calling side and a loader
 * thread. An asynchronous load reads the bytes at once, queues a request, has it parsed by
 * loaderThreadMain and gets a ParseContext back through the result queue, which a scheduled step
 * empties one entry at a time. Each queue has its own mutex, while the counts and the list of
 * loaded paths have none and are not touched by loaderThreadMain itself. A path is recorded before
 * its file is read, so asking for it again does not load it twice.
 */
#include "armature/DataReaderHelper.h"

#include "armature/ArmatureDataManager.h"
#include "armature/SaturatedInt.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "core/Director.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace kite::studio {
namespace {

DataReaderHelper* s_instance = nullptr;


std::string basePathOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string extensionOf(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    return dot == std::string::npos ? std::string() : path.substr(dot);
}

// Matches exactly, case included, so ".XML" gives -1. The synchronous load hands -1 to parse,
// which then does nothing; the asynchronous one puts kXml in its place.
int kindOf(const std::string& extension) {
    if (extension == ".xml") return DataReaderHelper::kXml;
    if (extension == ".json" || extension == ".ExportJson") return DataReaderHelper::kJson;
    if (extension == ".csb") return DataReaderHelper::kBinary;
    return -1;
}

// The whole file under the read lock; empty when it cannot be read.
std::string readWhole(const std::string& path, const char* mode, std::mutex& lock) {
    std::lock_guard<std::mutex> guard(lock);
    ssize_t size = 0;
    unsigned char* bytes = kite::FileUtils::getInstance()->getFileData(path, mode, &size);
    std::string content;
    if (bytes && size > 0) content.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
    // The buffer from getFileData belongs to this function; free accepts null, so a failed read
    // needs no branch of its own.
    free(bytes);
    return content;
}

// Shifts the earlier angle by a full turn when the step to the later one is more than half a turn,
// so that interpolation goes the short way. With previous 3.0 and current -3.0 the difference is
// -6.0; previous becomes about -3.28 and the step shrinks to 0.28.
void unwrapSkew(float& previous, float current) {
    const float difference = current - previous;
    if (static_cast<double>(difference) < -std::numbers::pi || static_cast<double>(difference) > std::numbers::pi)
        previous = static_cast<float>(difference < 0 ? previous - 2 * std::numbers::pi : previous + 2 * std::numbers::pi);
}

void callBack(AsyncLoadRequest* request, float progress) {
    if (request->target && request->selector) (request->target->*(request->selector))(progress);
}

} // namespace

DataReaderHelper* DataReaderHelper::getInstance() {
    if (!s_instance) s_instance = new DataReaderHelper();
    return s_instance;
}

void DataReaderHelper::purge() {
    if (s_instance) s_instance->_loadedFiles.clear();
    DataReaderHelper* instance = s_instance;
    // The static pointer is cleared before the release, so a getInstance call made while the old
    // reader is going away creates a new one.
    s_instance = nullptr;
    if (instance) instance->release();
}

DataReaderHelper::~DataReaderHelper() {
    std::deque<AsyncLoadRequest*> dropped;
    {
        // Emptying the queue and setting the flag under one lock leaves the loader nothing more to
        // take: it finishes the file it may be parsing, then returns.
        std::lock_guard<std::mutex> guard(_requestMutex);
        dropped.swap(_requestQueue);
        _quitFlag = true;
    }
    _requestCondition.notify_one();
    if (_loadingThread) {
        _loadingThread->join();
        _loadingThread.reset();
    }
    for (AsyncLoadRequest* request : dropped) finishRequest(request);
    // The thread has been joined, so nothing else uses the result queue and it is read without its
    // mutex.
    for (ParseContext* context : _resultQueue) {
        finishRequest(context->asyncRequest);
        delete context;
    }
    _resultQueue.clear();
    // The step is scheduled only while loads are pending; with none left, applyAsyncResults has
    // already unscheduled it.
    if (_pendingCount > 0 && kite::Director::getInstance())
        kite::Director::getInstance()->getScheduler()->unschedule(
            static_cast<kite::SEL_SCHEDULE>(&DataReaderHelper::applyAsyncResults), this);
    if (s_instance == this) s_instance = nullptr;
}

void DataReaderHelper::finishRequest(AsyncLoadRequest* request) {
    if (!request) return;
    if (request->target) request->target->release();
    delete request;
}

bool DataReaderHelper::isLoaded(const std::string& filePath) const {
    return std::find(_loadedFiles.begin(), _loadedFiles.end(), filePath) != _loadedFiles.end();
}

void DataReaderHelper::removeConfigFile(const std::string& filePath) {
    auto found = std::find(_loadedFiles.rbegin(), _loadedFiles.rend(), filePath);
    // next(found).base() turns the reverse iterator into a forward one on the same element. With
    // entries a, b, a the last a is erased.
    if (found != _loadedFiles.rend()) _loadedFiles.erase(std::next(found).base());
}

void DataReaderHelper::parse(int kind, const std::string& content, ParseContext* context) {
    switch (kind) {
    case kXml:
        // Text ends at the first zero byte; when there is none, find returns npos and substr keeps
        // everything. Binary content may contain zero bytes and is passed on whole.
        parseXmlData(content.substr(0, content.find('\0')), context);
        break;
    case kJson:
        parseJsonData(content.substr(0, content.find('\0')), context);
        break;
    case kBinary:
        parseBinaryData(content, context);
        break;
    default:
        break;
    }
}

void DataReaderHelper::loadDataFile(const std::string& filePath) {
    if (isLoaded(filePath)) return;
    _loadedFiles.push_back(filePath);

    const std::string extension = extensionOf(filePath);
    const std::string content = readWhole(filePath, extension == ".csb" ? "rb" : "r", _fileReadMutex);
    if (content.empty()) {
        // Not recorded: a later copy of the file (a download, say) loads.
        removeConfigFile(filePath);
        kite::log("armature: cannot read %s", filePath.c_str());
        return;
    }
    ParseContext context;
    context.filename = filePath;
    context.baseFilePath = basePathOf(filePath);
    parse(kindOf(extension), content, &context);
    if (context.failed) kite::log("armature: cannot parse %s", filePath.c_str());
}

void DataReaderHelper::loadDataFileAsync(const std::string& imagePath, const std::string& plistPath,
                                         const std::string& filePath, kite::Ref* target,
                                         kite::SEL_SCHEDULE selector) {
    // A path already recorded still gets its callback at once, possibly before that file has been
    // parsed. With 4 loads counted and 1 pending it reports 0.75, and with no batch running 1.0.
    if (isLoaded(filePath)) {
        if (target && selector) {
            const float progress =
                (_totalCount || _pendingCount)
                    ? static_cast<float>(_totalCount - _pendingCount) / static_cast<float>(_totalCount)
                    : 1.0f;
            (target->*selector)(progress);
        }
        return;
    }
    _loadedFiles.push_back(filePath);

    // The thread starts with the first asynchronous load and is kept for later ones. The flag
    // needs no lock here because no thread exists yet to read it.
    if (!_loadingThread) {
        _quitFlag = false;
        _loadingThread = std::make_unique<std::thread>(&DataReaderHelper::loaderThreadMain, this);
    }
    // Only the change from no pending load to one schedules the step; the matching unschedule is
    // in applyAsyncResults when the count returns to 0.
    if (_pendingCount == 0)
        kite::Director::getInstance()->getScheduler()->schedule(
            static_cast<kite::SEL_SCHEDULE>(&DataReaderHelper::applyAsyncResults), this, 0, false);
    ++_pendingCount;
    ++_totalCount;
    // This reference keeps the target alive until its callback has run; finishRequest gives it
    // back.
    if (target) target->retain();

    auto* request = new AsyncLoadRequest();
    request->filename = filePath;
    request->baseFilePath = basePathOf(filePath);
    request->target = target;
    request->selector = selector;
    // The setting is copied into the request, so autoLoadsSheets can answer on the loader thread
    // without asking the cache.
    request->autoLoadSpriteFile = ArmatureDataManager::getInstance()->isAutoLoadSpriteFile();
    request->imagePath = imagePath;
    request->plistPath = plistPath;

    const std::string extension = extensionOf(filePath);
    const std::string fullPath = kite::FileUtils::getInstance()->fullPathForFilename(filePath);
    request->fileContent = readWhole(fullPath, extension == ".csb" ? "rb" : "r", _fileReadMutex);
    // An unreadable file is still queued, with empty content. The loader skips the parse, and the
    // result comes back as usual, so the counts stay right and the target gets its callback.
    if (request->fileContent.empty()) {
        removeConfigFile(filePath);
        kite::log("armature: cannot read %s", filePath.c_str());
    }
    const int kind = kindOf(extension);
    request->fileKind = kind < 0 ? kXml : kind;

    {
        std::lock_guard<std::mutex> guard(_requestMutex);
        _requestQueue.push_back(request);
    }
    _requestCondition.notify_one();
}

void DataReaderHelper::loaderThreadMain() {
    for (;;) {
        AsyncLoadRequest* request = nullptr;
        {
            // The condition is checked again after each wake-up, since a wait can end without a
            // notify. The quit flag ends the thread only once the queue is empty.
            std::unique_lock<std::mutex> lock(_requestMutex);
            while (_requestQueue.empty() && !_quitFlag) _requestCondition.wait(lock);
            if (_requestQueue.empty()) return;
            request = _requestQueue.front();
            _requestQueue.pop_front();
        }
        // Parsing runs with no queue lock held, so further loads can be queued meanwhile. The
        // result lock is taken only for the final push.
        auto* context = new ParseContext();
        context->asyncRequest = request;
        context->filename = request->filename;
        context->baseFilePath = request->baseFilePath;
        if (!request->fileContent.empty()) parse(request->fileKind, request->fileContent, context);
        std::lock_guard<std::mutex> guard(_resultMutex);
        _resultQueue.push_back(context);
    }
}

void DataReaderHelper::applyAsyncResults(float) {
    ParseContext* context = nullptr;
    {
        std::lock_guard<std::mutex> guard(_resultMutex);
        // At most one result is applied per call, which spreads the loading of sprite sheets over
        // several scheduler steps.
        if (_resultQueue.empty()) return;
        context = _resultQueue.front();
        _resultQueue.pop_front();
    }
    // A callback may purge this reader: keep it to the end of the step.
    retain();
    AsyncLoadRequest* request = context->asyncRequest;
    for (const std::string& line : context->notes) kite::log("armature: %s", line.c_str());
    if (context->failed) kite::log("armature: cannot parse %s", context->filename.c_str());
    ArmatureDataManager* cache = ArmatureDataManager::getInstance();
    if (!request->imagePath.empty() && !request->plistPath.empty()) {
        std::lock_guard<std::mutex> guard(_fileReadMutex);
        cache->addSpriteFrameFromFile(request->plistPath, request->imagePath, context->filename);
    }
    // These are the stems that addSheet put aside during parsing; each one names a .plist and a
    // .png beside the data file.
    while (!context->sheetQueue.empty()) {
        const std::string name = context->sheetQueue.front();
        context->sheetQueue.pop();
        std::lock_guard<std::mutex> guard(_fileReadMutex);
        cache->addSpriteFrameFromFile(request->baseFilePath + name + ".plist",
                                      request->baseFilePath + name + ".png", context->filename);
    }
    --_pendingCount;
    // Three loads queued together report 1/3, 2/3 and 1.0.
    const float progress = static_cast<float>(_totalCount - _pendingCount) / static_cast<float>(_totalCount);
    const bool last = _pendingCount == 0;
    // The batch is closed before the callback runs. A load queued from inside the callback then
    // finds the pending count at 0, schedules the step again and starts a new total.
    if (last) {
        _totalCount = 0;
        kite::Director::getInstance()->getScheduler()->unschedule(
            static_cast<kite::SEL_SCHEDULE>(&DataReaderHelper::applyAsyncResults), this);
    }
    delete context;
    callBack(request, progress);
    finishRequest(request);
    release();
}

void DataReaderHelper::unwrapRotation(MovementBoneData* movementBoneData) {
    auto& frames = movementBoneData->frameList;
    // Runs from the last pair to the first, because a correction moves the earlier frame and the
    // pair before it must compare with the moved value. Skews 6.0, 3.0, -3.0 become about -0.28,
    // -3.28, -3.0. Tracks with fewer than two frames are left alone.
    for (size_t j = frames.size(); j-- > 1;) {
        FrameData* current = frames.at(j);
        FrameData* previous = frames.at(j - 1);
        unwrapSkew(previous->skewX, current->skewX);
        unwrapSkew(previous->skewY, current->skewY);
    }
}

void DataReaderHelper::appendClosingFrame(MovementBoneData* movementBoneData) {
    if (movementBoneData->frameList.empty()) return;
    auto* closing = new FrameData();
    // The last frame is repeated at the index where the track ends, which gives its pose a
    // definite end point.
    closing->copy(movementBoneData->frameList.back());
    closing->frameIndex = saturatedInt(movementBoneData->duration);
    movementBoneData->addFrameData(closing);
    closing->release();
}

// Refuses an empty path, a leading slash or backslash, a colon as second character, and a
// component that is exactly "..", with both kinds of slash as separators. "a/../b" is refused,
// while "a/..b" passes because its second component has three characters.
bool DataReaderHelper::isSafeDataPath(const std::string& path) {
    if (path.empty() || path[0] == '/' || path[0] == '\\') return false;
    if (path.size() > 1 && path[1] == ':') return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

void DataReaderHelper::addSheet(const std::string& path, ParseContext* context) {
    if (!isSafeDataPath(path)) {
        note(context, "names the sprite sheet " + path + " outside its folder; ignored");
        return;
    }
    const size_t dot = path.find_last_of('.');
    const std::string stem = dot == std::string::npos ? path : path.substr(0, dot);
    // A load with a request only queues the stem, because the sheet is to be loaded by
    // applyAsyncResults and not by the loader thread.
    if (context->asyncRequest) {
        context->sheetQueue.push(stem);
        return;
    }
    ArmatureDataManager::getInstance()->addSpriteFrameFromFile(
        context->baseFilePath + stem + ".plist", context->baseFilePath + stem + ".png", context->filename);
}

void DataReaderHelper::note(ParseContext* context, const std::string& text) {
    const std::string line = context->filename + ": " + text;
    if (context->asyncRequest)
        context->notes.push_back(line);
    else
        kite::log("armature: %s", line.c_str());
}

void DataReaderHelper::insertArmature(ArmatureData* data, ParseContext* context) {
    if (!data) return;
    ArmatureDataManager::getInstance()->addArmatureData(data->name, data, context->filename);
    data->release();
}

void DataReaderHelper::insertAnimation(AnimationData* data, ParseContext* context) {
    if (!data) return;
    ArmatureDataManager::getInstance()->addAnimationData(data->name, data, context->filename);
    data->release();
}

void DataReaderHelper::insertTexture(TextureData* data, ParseContext* context) {
    if (!data) return;
    ArmatureDataManager::getInstance()->addTextureData(data->name, data, context->filename);
    data->release();
}

void DataReaderHelper::addFrame(MovementBoneData* track, FrameData* frame, const ParseContext* context) {
    track->addFrameData(frame);
    // The track's own reference keeps the frame valid for the lines below.
    frame->release();
    if (context->dataVersion < 0.3f) {
        // The running duration is the start of this frame. From a duration of 0, frames lasting 5
        // and 10 land at 0 and 5 and leave 15, where appendClosingFrame puts its copy.
        frame->frameIndex = saturatedInt(track->duration);
        track->duration += static_cast<float>(frame->duration);
    }
}

void DataReaderHelper::finishTrack(MovementBoneData* track, const ParseContext* context) {
    // Versions below 0.3 go through both steps, those from 0.3 up to but not including 1.0 only
    // through the unwrapping.
    if (context->dataVersion < 1.0f) unwrapRotation(track);
    if (context->dataVersion < 0.3f) appendClosingFrame(track);
}

bool DataReaderHelper::autoLoadsSheets(const ParseContext* context) {
    return context->asyncRequest ? context->asyncRequest->autoLoadSpriteFile
                                 : ArmatureDataManager::getInstance()->isAutoLoadSpriteFile();
}

void DataReaderHelper::setParticleFile(DisplayData* display, const std::string& path, ParseContext* context) {
    // A refused path is noted and leaves displayName as it was.
    if (isSafeDataPath(path))
        display->displayName = context->baseFilePath + path;
    else
        note(context, "names the particle file " + path + " outside its folder; ignored");
}

} // namespace kite::studio
