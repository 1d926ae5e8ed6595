#pragma once

#include "base/Ref.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

namespace kite {

class Image;
class Texture2D;

// One texture per image file, keyed by the file's full path. Files load synchronously on the main
// thread or asynchronously: one loader thread decodes them and the main thread makes at most one
// texture per frame from the decoded images, handing each to its requester's callback.
class TextureCache : public Ref {
public:
    TextureCache();
    ~TextureCache() override;

    virtual std::string getDescription() const;

    // The cached texture for the file, or a new one; null when the file cannot be found, read or
    // uploaded. The caller retains what it keeps.
    Texture2D* addImage(const std::string& path);
    // The same for a path that FileUtils::fullPathForFilename gave, used as the key as it is.
    Texture2D* addImageAtFullPath(const std::string& fullPath);
    // The texture under the key (used as given); otherwise a new one made from the image.
    Texture2D* addImage(Image* image, const std::string& key);

    // Decodes the file on the loader thread; the callback (may be empty) receives the texture, or
    // null, on the main thread. A file already cached calls the callback at once.
    virtual void addImageAsync(const std::string& path, std::function<void(Texture2D*)> callback);
    // Drops the callback of the first decoded but not yet delivered result for the file.
    virtual void unbindImageAsync(const std::string& path);
    // Drops the callbacks of every decoded but not yet delivered result.
    virtual void unbindAllImageAsync();

    // The texture under the key itself, else under its full path; null when neither exists.
    Texture2D* getTextureForKey(const std::string& key) const;
    // Decodes the file again into the cached texture (which keeps its identity), or adds it.
    bool reloadTexture(const std::string& path);

    void removeAllTextures();
    // Removes every texture that only the cache holds.
    void removeUnusedTextures();
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);

    // Asks the loader thread to end and waits for it.
    void waitForQuit();

    // One line per texture and a total line.
    std::string getCachedTextureInfo() const;

    // Number of asynchronous requests not yet answered on the main thread.
    int getPendingCount() const { return _asyncRefCount; }
    // Number of decoded results waiting for the main thread.
    size_t getQueuedResultCount() const;

    // The main-thread handler, scheduled every frame while requests are pending.
    void addImageAsyncCallBack(float dt);

    // Called on a loader thread with each request's full path before it is decoded (tests hold
    // the loader there); null for none.
    using LoaderHook = void (*)(const std::string& fullPath);
    static void setLoaderHook(LoaderHook hook);

private:
    struct AsyncRequest {
        std::string filename;
        std::function<void(Texture2D*)> callback;
    };
    struct AsyncResult {
        AsyncRequest* request = nullptr; // owned
        Image* image = nullptr;          // one reference, or null
    };

    // The loader thread's body.
    void loadImage();
    // Inserts under the key, taking over one reference.
    void insertTexture(const std::string& key, Texture2D* texture);
    // Erases the entry and releases its texture.
    void eraseTexture(std::unordered_map<std::string, Texture2D*>::iterator entry);
    // The map's texture for the key, or null; main thread, no lock.
    Texture2D* findTexture(const std::string& key) const;
    // Wakes the loader thread once.
    void wakeLoader();
    // Drops what is left in the queues after the loader thread ended.
    void discardQueues();
    void unscheduleHandler();

    std::thread* _loadingThread = nullptr;
    std::deque<AsyncRequest*>* _requestQueue = nullptr;
    std::deque<AsyncResult*>* _resultQueue = nullptr;
    std::mutex _requestMutex;
    mutable std::mutex _resultMutex;
    std::mutex _sleepMutex;
    std::condition_variable _sleepCondition;
    // Set with the sleep mutex held whenever the loader has something to look at.
    bool _wakeSignal = false;
    std::atomic<bool> _needQuit{false};
    int _asyncRefCount = 0;
    std::unordered_map<std::string, Texture2D*> _textures;
    mutable std::mutex _texturesMutex;
};

} // namespace kite
