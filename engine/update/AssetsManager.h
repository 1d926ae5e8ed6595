#pragma once

#include "base/Ref.h"
#include "update/Downloader.h"
#include "update/EventAssetsManager.h"
#include "update/Manifest.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace kite {
class EventDispatcher;
}

namespace kite::extension {

// The manifest-driven hot updater. It keeps the local manifest (the last update in its storage
// folder, else the shipped one), fetches the server's version file and manifest, downloads the
// changed assets as one batch that survives interruption, and reports every step as an
// EventAssetsManager. New and changed assets are staged in a folder inside the storage folder and
// moved into place, removed assets deleted and zips unpacked only once the whole batch arrived:
// until then the previous version stays complete. Main thread only.
class AssetsManager : public Ref {
public:
    enum class State : int32_t {
        UNCHECKED = 0,
        VERSION_PENDING = 1,
        VERSION_DOWNLOADING = 2,
        VERSION_LOADED = 3,
        MANIFEST_PENDING = 4,
        MANIFEST_DOWNLOADING = 5,
        MANIFEST_LOADED = 6,
        UPDATE_NEEDED = 7,
        UPDATING = 8,
        UP_TO_DATE = 9,
        FAILED_TO_UPDATE = 10,
    };

    static constexpr const char* kVersionId = "@version";
    static constexpr const char* kManifestId = "@manifest";
    static constexpr const char* kBatchId = "@batch_update";
    // Inside the storage folder: where an update's files wait until all of them arrived.
    static constexpr const char* kStagingFolder = "update.staging/";

    // Never null; autoreleased. The storage path must lie in Documents/ or Library/Caches/ (or be
    // one of them): another is refused with a log line, and the manager then touches no file,
    // keeps an empty storage path and answers every check and update with NO_LOCAL_MANIFEST.
    static AssetsManager* create(const std::string& manifestUrl, const std::string& storagePath);

    // Whether an update exists, without downloading assets.
    void checkUpdate();
    // Check, then update.
    void update();
    // After a failed batch: fetch again the assets that failed.
    void downloadFailedAssets();

    State getState() const { return _state; }
    const std::string& getStoragePath() const { return _storagePath; }
    const Manifest* getLocalManifest() const { return _localManifest; }
    // Null after a successful update.
    const Manifest* getRemoteManifest() const { return _remoteManifest; }
    const std::string& getEventName() const { return _eventName; }

    virtual void onError(const Downloader::Error& error);
    virtual void onProgress(double total, double downloaded, const std::string& url,
                            const std::string& customId);
    virtual void onSuccess(const std::string& srcUrl, const std::string& storagePath,
                           const std::string& customId);

    // Unchecked and autoreleased by nothing: create() is the usual way.
    AssetsManager(const std::string& manifestUrl, const std::string& storagePath);

protected:
    ~AssetsManager() override;

private:
    void dispatchUpdateEvent(EventAssetsManager::EventCode code, const std::string& assetId = "",
                             const std::string& message = "", int curleCode = 0, int curlmCode = 0);
    void loadLocalManifest();
    // Else dispatches NO_LOCAL_MANIFEST, saying so when the storage path was refused.
    bool hasLocalManifest();
    void downloadVersion();
    void parseVersion();
    void downloadManifest();
    void parseManifest();
    void fetch(const std::string& url, State downloading, const std::string& path, const char* id);
    // Up to date when the versions are equal; else a new version: true when an update waits.
    bool remoteVersionIsNew();
    void startUpdate();
    void startBatch(const char* message);
    void updateAssets(const Downloader::DownloadUnits& units);
    void onBatchEnd();
    void updateSucceed();
    // The local manifest becomes the remote one: files, memory and search paths.
    void promoteRemoteManifest();
    // Moves the staged files into place, removes deleted assets and unpacks the new zips.
    void installStagedFiles();
    void unpackZip(const std::string& zipPath);
    // Starts a download at 0 %.
    void resetPercent();
    void setPercent(float percent);
    std::string stagingPath() const { return _storagePath + kStagingFolder; }
    // Points a manifest field at value, each field holding its own reference.
    static void hold(Manifest*& field, Manifest* value);

    std::string _eventName;
    EventDispatcher* _eventDispatcher = nullptr; // retained
    State _state = State::UNCHECKED;
    std::shared_ptr<Downloader> _downloader;
    // Normalised, ending with "/"; empty when the path given was refused.
    std::string _storagePath;
    bool _storageRefused = false;
    std::string _cacheVersionPath;
    std::string _cacheManifestPath;
    std::string _tempManifestPath;
    std::string _manifestUrl;
    // Each field holds its own reference; the temporary one may be the remote one.
    Manifest* _localManifest = nullptr;
    Manifest* _tempManifest = nullptr;
    Manifest* _remoteManifest = nullptr;
    bool _waitToUpdate = false;
    // The remote manifest came from the manifest itself, not only from the version file.
    bool _remoteManifestComplete = false;
    Downloader::DownloadUnits _downloadUnits;
    Downloader::DownloadUnits _failedUnits;
    float _percent = 0;
    float _percentByFile = 0;
    // Aggregate progress: bytes by asset, their running sum, and the announced sizes.
    bool _totalSizeKnown = false;
    int _sizesCollected = 0;
    double _totalSize = 0;
    double _downloadedSum = 0;
    std::unordered_map<std::string, double> _downloadedSizes;
    int _totalToDownload = 0;
    int _totalWaiting = 0;
};

} // namespace kite::extension
