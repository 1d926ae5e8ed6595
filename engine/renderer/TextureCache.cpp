/*
 * Loads image files into textures and keeps them in a map by full path or by a key the caller
 * chose. Synchronous loads decode and upload within one call. addImageAsync sends a request
 * through two queues instead: the loader thread takes it from the first, decodes the file and puts
 * a result on the second, and addImageAsyncCallBack turns one result per scheduler call into a
 * texture on the main thread and answers the requester. Main-thread lookups in the map take no
 * lock, but changes do while the loader thread may be looking into it. That thread starts with the
 * first uncached asynchronous request and runs until waitForQuit.
 */
#include "renderer/TextureCache.h"

#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "renderer/Image.h"
#include "renderer/RenderHost.h"
#include "renderer/Texture2D.h"

#include <cstdio>
#include <system_error>

namespace kite {

namespace {

// Atomic because the loader thread reads it for each request while another thread may be setting
// it. It is shared by all caches.
std::atomic<TextureCache::LoaderHook> g_textureLoaderHook{nullptr};

} // namespace

void TextureCache::setLoaderHook(LoaderHook hook) {
    g_textureLoaderHook = hook;
}

TextureCache::TextureCache() {
    _textures.max_load_factor(1.0f);
}

TextureCache::~TextureCache() {
    // The loader thread uses this object's map, queues and mutexes, so it has to end before they
    // go. After the join the map can be emptied without its lock.
    waitForQuit();
    for (auto& entry : _textures) entry.second->release();
    _textures.clear();
}

std::string TextureCache::getDescription() const {
    char text[80];
    std::snprintf(text, sizeof(text), "<TextureCache | Number of textures = %d>",
                  static_cast<int>(_textures.size()));
    return text;
}

Texture2D* TextureCache::findTexture(const std::string& key) const {
    const auto entry = _textures.find(key);
    return entry == _textures.end() ? nullptr : entry->second;
}

void TextureCache::insertTexture(const std::string& key, Texture2D* texture) {
    std::lock_guard<std::mutex> lock(_texturesMutex);
    // emplace leaves an existing entry alone and would not take over the reference then, so
    // callers look the key up first and insert after a miss.
    _textures.emplace(key, texture);
}

void TextureCache::eraseTexture(std::unordered_map<std::string, Texture2D*>::iterator entry) {
    // The pointer is saved because erasing invalidates the entry. The release waits until the lock
    // is dropped, so destroying a texture does not hold up the loader thread's lookup.
    Texture2D* texture = entry->second;
    {
        std::lock_guard<std::mutex> lock(_texturesMutex);
        _textures.erase(entry);
    }
    texture->release();
}

Texture2D* TextureCache::addImage(const std::string& path) {
    return addImageAtFullPath(FileUtils::getInstance()->fullPathForFilename(path));
}

Texture2D* TextureCache::addImageAtFullPath(const std::string& fullPath) {
    if (fullPath.empty()) return nullptr;
    if (Texture2D* cached = findTexture(fullPath)) return cached;

    auto* image = new Image();
    Texture2D* result = nullptr;
    if (image->initWithImageFile(fullPath)) {
        auto* texture = new Texture2D();
        if (texture->initWithImage(image)) {
            // The creation reference becomes the cache's. The caller gets a plain pointer without
            // a reference of its own, unlike the overload that takes an Image.
            insertTexture(fullPath, texture);
            result = texture;
        } else {
            texture->release();
        }
    }
    image->release();
    return result;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    if (Texture2D* cached = findTexture(key)) return cached;
    if (!image) return nullptr;
    auto* texture = new Texture2D();
    // A texture whose upload failed is unusable: it is not cached.
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    // The cache's reference, and the creation's for the autorelease pool.
    insertTexture(key, texture);
    texture->retain();
    texture->autorelease();
    return texture;
}

void TextureCache::wakeLoader() {
    {
        std::lock_guard<std::mutex> lock(_sleepMutex);
        // Setting the flag under the mutex keeps a wake from getting lost between the loader's
        // check and its sleep: the wait's predicate finds the flag set and returns at once.
        _wakeSignal = true;
    }
    _sleepCondition.notify_one();
}

void TextureCache::addImageAsync(const std::string& path, std::function<void(Texture2D*)> callback) {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    if (Texture2D* cached = findTexture(fullPath)) {
        if (callback) callback(cached);
        return;
    }

    // Both queues must exist before the thread starts, since loadImage uses them without a null
    // check. Clearing _needQuit lets the loader start again after waitForQuit, which leaves these
    // pointers null.
    if (!_requestQueue) {
        _requestQueue = new std::deque<AsyncRequest*>();
        _resultQueue = new std::deque<AsyncResult*>();
        _needQuit = false;
        try {
            _loadingThread = new std::thread(&TextureCache::loadImage, this);
        } catch (const std::system_error&) {
            log("thread constructor failed");
            delete _requestQueue;
            delete _resultQueue;
            _requestQueue = nullptr;
            _resultQueue = nullptr;
            _loadingThread = nullptr;
            // Nothing can decode the file: the requester hears at once.
            if (callback) callback(nullptr);
            return;
        }
    }

    RenderHost* host = RenderHost::get();
    Scheduler* scheduler = host ? host->getScheduler() : nullptr;
    if (scheduler == nullptr) {
        // Nothing would deliver the result on the main thread.
        log("TextureCache: no scheduler delivers %s", fullPath.c_str());
        if (callback) callback(nullptr);
        return;
    }
    // The first pending request schedules the handler and later ones share it. Three requests in a
    // row schedule once and bring the count to 3; the third delivery brings it back to 0 and
    // unschedules.
    if (_asyncRefCount == 0) {
        scheduler->schedule(static_cast<SEL_SCHEDULE>(&TextureCache::addImageAsyncCallBack), this, 0.0f,
                            false);
    }
    ++_asyncRefCount;

    {
        std::lock_guard<std::mutex> lock(_requestMutex);
        // The request changes owner on its way: this queue, the loader thread, then the
        // AsyncResult. addImageAsyncCallBack or discardQueues deletes it.
        _requestQueue->push_back(new AsyncRequest{fullPath, std::move(callback)});
    }
    wakeLoader();
}

void TextureCache::loadImage() {
    for (;;) {
        AsyncRequest* request = nullptr;
        {
            std::lock_guard<std::mutex> lock(_requestMutex);
            if (!_requestQueue->empty()) {
                request = _requestQueue->front();
                _requestQueue->pop_front();
            }
        }
        // Quitting is considered only once the queue is empty, so requests queued before
        // waitForQuit are still processed. After a wake the loop drains the queue before sleeping
        // again, so one signal can stand for several requests.
        if (!request) {
            if (_needQuit) break;
            std::unique_lock<std::mutex> lock(_sleepMutex);
            _sleepCondition.wait(lock, [this] { return _wakeSignal || _needQuit; });
            _wakeSignal = false;
            continue;
        }

        // The queued results first, then the map: the main thread caches a texture before it
        // takes its result off the queue, so one of the two looks always sees a finished decode.
        bool decoded = false;
        {
            std::lock_guard<std::mutex> lock(_resultMutex);
            for (const AsyncResult* queued : *_resultQueue) {
                if (queued->request->filename == request->filename) {
                    decoded = true;
                    break;
                }
            }
        }
        if (!decoded) {
            std::lock_guard<std::mutex> lock(_texturesMutex);
            decoded = _textures.count(request->filename) != 0;
        }

        if (LoaderHook hook = g_textureLoaderHook.load()) hook(request->filename);
        Image* image = nullptr;
        // Paths the main thread could not resolve are not looked up here: the lookup is its own.
        if (!decoded && !request->filename.empty() && request->filename[0] == '/') {
            // Decoding runs with no lock held, so the main thread can queue requests and deliver
            // results meanwhile.
            image = new Image();
            if (!image->initWithImageFileThreadSafe(request->filename)) {
                image->release();
                image = nullptr;
            }
        }

        // A result is queued even without an image, whether the file was already decoded or could
        // not be read. Otherwise its callback would not be answered and _asyncRefCount would not
        // return to 0.
        std::lock_guard<std::mutex> lock(_resultMutex);
        _resultQueue->push_back(new AsyncResult{request, image});
    }
}

void TextureCache::addImageAsyncCallBack(float /*dt*/) {
    AsyncResult* result = nullptr;
    {
        std::lock_guard<std::mutex> lock(_resultMutex);
        if (!_resultQueue || _resultQueue->empty()) return;
        // The result is only looked at here and stays queued until its texture is in the map.
        // Popping it now would leave a gap in which the loader finds the file in neither place and
        // decodes it again.
        result = _resultQueue->front();
    }
    const std::string& filename = result->request->filename;

    // A synchronous load may have cached the file since it was decoded. That texture is then
    // handed out and the decoded image goes unused.
    Texture2D* texture = findTexture(filename);
    if (result->image && !texture) {
        auto* made = new Texture2D();
        if (made->initWithImage(result->image)) {
            insertTexture(filename, made);
            // The cache took over the creation reference. This second one, left to the autorelease
            // pool, keeps the texture alive during the callback even if the callback removes it
            // from the cache.
            made->retain();
            made->autorelease();
            texture = made;
        } else {
            made->release();
        }
    }

    std::function<void(Texture2D*)> callback;
    {
        std::lock_guard<std::mutex> lock(_resultMutex);
        _resultQueue->pop_front();
        // The unbind methods edit the callback under this same lock. The call itself waits until
        // the lock is dropped, because a callback that used one of them would otherwise block on a
        // mutex its own thread holds.
        callback = std::move(result->request->callback);
    }
    // The count drops after this call, not before. If the last pending callback requests another
    // uncached file, the count goes from 1 to 2 and back to 1, and the handler stays scheduled.
    if (callback) callback(texture);

    if (result->image) result->image->release();
    delete result->request;
    delete result;
    // A callback that stopped the loader (waitForQuit) has already settled the count.
    if (_asyncRefCount > 0 && --_asyncRefCount == 0) unscheduleHandler();
}

size_t TextureCache::getQueuedResultCount() const {
    std::lock_guard<std::mutex> lock(_resultMutex);
    return _resultQueue ? _resultQueue->size() : 0;
}

void TextureCache::unscheduleHandler() {
    RenderHost* host = RenderHost::current();
    if (host == nullptr) return;
    if (Scheduler* scheduler = host->getScheduler())
        scheduler->unschedule(static_cast<SEL_SCHEDULE>(&TextureCache::addImageAsyncCallBack), this);
}

void TextureCache::unbindImageAsync(const std::string& path) {
    std::lock_guard<std::mutex> lock(_resultMutex);
    if (!_resultQueue || _resultQueue->empty()) return;
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    for (AsyncResult* queued : *_resultQueue) {
        if (queued->request->filename == fullPath) {
            // Only the callback goes. The result stays queued, so its texture is still made and
            // cached and the pending count still settles.
            queued->request->callback = nullptr;
            break;
        }
    }
}

void TextureCache::unbindAllImageAsync() {
    std::lock_guard<std::mutex> lock(_resultMutex);
    if (!_resultQueue) return;
    for (AsyncResult* queued : *_resultQueue) queued->request->callback = nullptr;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    if (Texture2D* texture = findTexture(key)) return texture;
    return findTexture(FileUtils::getInstance()->fullPathForFilename(key));
}

bool TextureCache::reloadTexture(const std::string& path) {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    if (fullPath.empty()) return false;
    Texture2D* texture = findTexture(fullPath);
    if (!texture) return addImage(fullPath) != nullptr;

    auto* image = new Image();
    // Uploading into the same object lets its holders keep their pointers. When decoding fails,
    // the upload is skipped and the texture stays as it was.
    const bool ok = image->initWithImageFile(fullPath) && texture->initWithImage(image);
    image->release();
    return ok;
}

void TextureCache::removeAllTextures() {
    std::unordered_map<std::string, Texture2D*> textures;
    {
        std::lock_guard<std::mutex> lock(_texturesMutex);
        // The swap empties the map in one short step under the lock; the releases, which may
        // destroy textures, then run on the local map without it.
        textures.swap(_textures);
    }
    for (auto& entry : textures) entry.second->release();
}

void TextureCache::removeUnusedTextures() {
    for (auto entry = _textures.begin(); entry != _textures.end();) {
        // A count of 1 is the cache's own reference. The next iterator is taken before the erase,
        // which invalidates only the erased one.
        if (entry->second->getReferenceCount() == 1) {
            auto next = std::next(entry);
            eraseTexture(entry);
            entry = next;
        } else {
            ++entry;
        }
    }
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto entry = _textures.begin(); entry != _textures.end(); ++entry) {
        if (entry->second == texture) {
            eraseTexture(entry);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto entry = _textures.find(key);
    if (entry == _textures.end()) entry = _textures.find(FileUtils::getInstance()->fullPathForFilename(key));
    if (entry != _textures.end()) eraseTexture(entry);
}

void TextureCache::waitForQuit() {
    _needQuit = true;
    // Gets the thread out of its sleep so that the join can return. Results still queued after
    // that are dropped without calling their callbacks. A second call finds null pointers and has
    // nothing left to do.
    wakeLoader();
    if (_loadingThread) {
        if (_loadingThread->joinable()) _loadingThread->join();
        delete _loadingThread;
        _loadingThread = nullptr;
    }
    discardQueues();
}

void TextureCache::discardQueues() {
    if (_requestQueue) {
        for (AsyncRequest* request : *_requestQueue) delete request;
        delete _requestQueue;
        _requestQueue = nullptr;
    }
    if (_resultQueue) {
        // A result owns its request, which left the request queue before the result was made, so
        // no request is deleted twice.
        for (AsyncResult* result : *_resultQueue) {
            if (result->image) result->image->release();
            delete result->request;
            delete result;
        }
        delete _resultQueue;
        _resultQueue = nullptr;
    }
    // Dropped requests are never answered: the handler has nothing left to wait for.
    if (_asyncRefCount > 0) {
        _asyncRefCount = 0;
        unscheduleHandler();
    }
}

std::string TextureCache::getCachedTextureInfo() const {
    std::string info;
    char line[4096];
    // 64-bit: a 16384 x 16384 RGBA8888 texture holds 2^33 bits.
    uint64_t totalBytes = 0;
    for (const auto& [key, texture] : _textures) {
        const auto wide = static_cast<uint64_t>(texture->getPixelsWide());
        const auto high = static_cast<uint64_t>(texture->getPixelsHigh());
        const auto bpp = static_cast<uint64_t>(texture->getBitsPerPixelForFormat());
        // Multiplying before dividing by 8 keeps formats under 8 bits per pixel exact. 256 x 256
        // at 16 bits gives 131072 bytes, printed as 128 KB.
        const uint64_t bytes = wide * high * bpp / 8;
        totalBytes += bytes;
        std::snprintf(line, sizeof(line), "\"%s\" rc=%lu id=%lu %lu x %lu @ %ld bpp => %lu KB\n", key.c_str(),
                      static_cast<unsigned long>(texture->getReferenceCount()),
                      static_cast<unsigned long>(texture->getName()), static_cast<unsigned long>(wide),
                      static_cast<unsigned long>(high), static_cast<long>(bpp),
                      static_cast<unsigned long>(bytes / 1024));
        info += line;
    }
    std::snprintf(line, sizeof(line), "TextureCache dumpDebugInfo: %ld textures, for %lu KB (%.2f MB)\n",
                  static_cast<long>(_textures.size()), static_cast<unsigned long>(totalBytes / 1024),
                  static_cast<double>(totalBytes) / (1024.0 * 1024.0));
    info += line;
    return info;
}

} // namespace kite
