/*
 * Keeps downloaded assets up to date by comparing a local manifest with a remote one and fetching
 * what differs. A state machine drives it: checkUpdate and update start or resume a run, fetch
 * starts a transfer, and the downloader's callbacks move the state on and call the next parse
 * step. A small version file is tried first and the full manifest after it, because only the
 * manifest lists assets. _waitToUpdate decides whether a run stops at reporting a new version or
 * goes on to the download. Results and progress reach the application as events through the
 * dispatcher.
 */
#include "update/AssetsManager.h"

#include "base/FileUtils.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/WritableArea.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"

#include <algorithm>
#include <cmath>

namespace kite::extension {

namespace {

// Passed to the downloader's setConnectionTimeout in the constructor.
constexpr int kConnectionTimeout = 8;

// Holds a reference for the length of a call that dispatches events: a listener may release the
// manager.
class KeepAlive {
public:
    // Retain and release are paired by scope, so every early return of the guarded method gives
    // the reference back. The release may be the last one, so the guard has to be declared before
    // anything else that uses the manager.
    explicit KeepAlive(Ref* object) : _object(object) { _object->retain(); }
    ~KeepAlive() { _object->release(); }
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

private:
    Ref* _object;
};

} // namespace

// Swaps a counted manifest reference. The new value is retained before the old one is released, so
// passing the manifest already held cannot destroy it. A fresh object from new already carries a
// reference and is assigned directly instead; going through here would count it twice.
void AssetsManager::hold(Manifest*& field, Manifest* value) {
    if (value) value->retain();
    if (field) field->release();
    field = value;
}

AssetsManager* AssetsManager::create(const std::string& manifestUrl, const std::string& storagePath) {
    auto* manager = new AssetsManager(manifestUrl, storagePath);
    manager->autorelease();
    return manager;
}

// Sets up the downloader, then the three manifests. The callbacks capture the bare pointer and do
// not keep the manager alive, so the destructor has to clear them. With a refused storage path the
// manifests stay empty but not null, so later code can query them and hasLocalManifest fails.
AssetsManager::AssetsManager(const std::string& manifestUrl, const std::string& storagePath)
    : _eventName(assetsManagerEventName(this)), _manifestUrl(manifestUrl) {
    _eventDispatcher = Director::getInstance()->getEventDispatcher();
    _eventDispatcher->retain();
    _downloader = std::make_shared<Downloader>();
    _downloader->setConnectionTimeout(kConnectionTimeout);
    _downloader->setErrorCallback([this](const Downloader::Error& error) { onError(error); });
    _downloader->setProgressCallback(
        [this](double total, double downloaded, const std::string& url, const std::string& id) {
            onProgress(total, downloaded, url, id);
        });
    _downloader->setSuccessCallback([this](const std::string& url, const std::string& path,
                                           const std::string& id) { onSuccess(url, path, id); });

    // new gives the fields their reference.
    _remoteManifest = new Manifest();
    if (!platform::isInWritableArea(storagePath, true)) {
        // Nothing is read, made or removed; checks and updates report NO_LOCAL_MANIFEST.
        kite::log("AssetsManager: storage path '%s' refused, outside Documents/ and Library/Caches/",
                  storagePath.c_str());
        _storageRefused = true;
        _localManifest = new Manifest();
        _tempManifest = new Manifest();
        return;
    }
    _storagePath = platform::absolutePath(storagePath);
    // File names are appended directly below, so the slash is needed: "/a/b" becomes
    // "/a/b/version.manifest" and not "/a/bversion.manifest".
    if (_storagePath.back() != '/') _storagePath += '/';
    FileUtils::getInstance()->createDirectories(_storagePath);
    _cacheVersionPath = _storagePath + "version.manifest";
    _cacheManifestPath = _storagePath + "project.manifest";
    _tempManifestPath = _storagePath + "project.manifest.temp";

    loadLocalManifest();

    // Picks up a temporary manifest left by an earlier run; one that does not load is deleted so
    // that it is not met again.
    _tempManifest = new Manifest(_tempManifestPath);
    if (!_tempManifest->isLoaded()) FileUtils::getInstance()->removeFile(_tempManifestPath);
}

AssetsManager::~AssetsManager() {
    // Late reports of running transfers find no callback.
    _downloader->setErrorCallback(nullptr);
    _downloader->setSuccessCallback(nullptr);
    _downloader->setProgressCallback(nullptr);
    hold(_localManifest, nullptr);
    hold(_tempManifest, nullptr);
    hold(_remoteManifest, nullptr);
    _eventDispatcher->release();
}

// Prefers the manifest cached in the storage path, and reads the one at _manifestUrl only when the
// cached file is absent or does not load. A cached file that fails to load is removed, so the next
// start goes straight to _manifestUrl.
void AssetsManager::loadLocalManifest() {
    FileUtils* files = FileUtils::getInstance();
    hold(_localManifest, nullptr);
    _localManifest = new Manifest();
    if (files->isFileExist(_cacheManifestPath)) {
        _localManifest->parse(_cacheManifestPath);
        if (!_localManifest->isLoaded()) files->removeFile(_cacheManifestPath);
    }
    if (!_localManifest->isLoaded()) _localManifest->parse(_manifestUrl);
    if (_localManifest->isLoaded())
        _localManifest->prependSearchPaths();
    else
        dispatchUpdateEvent(EventAssetsManager::EventCode::NO_LOCAL_MANIFEST);
}

// The gate of checkUpdate and update: each failed call sends the event again, with a message when
// the storage path was the cause.
bool AssetsManager::hasLocalManifest() {
    if (_localManifest->isLoaded()) return true;
    dispatchUpdateEvent(EventAssetsManager::EventCode::NO_LOCAL_MANIFEST, "",
                        _storageRefused ? "Storage path refused" : "");
    return false;
}

void AssetsManager::dispatchUpdateEvent(EventAssetsManager::EventCode code, const std::string& assetId,
                                        const std::string& message, int curleCode, int curlmCode) {
    EventAssetsManager event(_eventName, this, code, _percent, _percentByFile, assetId, message, curleCode,
                             curlmCode);
    _eventDispatcher->dispatchEvent(&event);
}

void AssetsManager::resetPercent() {
    _percent = 0;
}

// Progress only rises between two resets: after 40, a report of 35 leaves 40. NaN and infinity are
// dropped first, since clamping would let NaN through.
void AssetsManager::setPercent(float percent) {
    if (!std::isfinite(percent)) return;
    _percent = std::max(_percent, std::clamp(percent, 0.0f, 100.0f));
}

// Starts a check, or repeats the known result as an event when an earlier check has finished.
// States in the middle of a transfer or parse fall to the default, so a second call does not start
// a second download.
void AssetsManager::checkUpdate() {
    KeepAlive alive(this);
    if (!hasLocalManifest()) return;
    switch (_state) {
    case State::UNCHECKED:
        _state = State::VERSION_PENDING;
        downloadVersion();
        break;
    case State::VERSION_PENDING:
        downloadVersion();
        break;
    case State::UPDATE_NEEDED:
    case State::FAILED_TO_UPDATE:
        dispatchUpdateEvent(EventAssetsManager::EventCode::NEW_VERSION_FOUND);
        break;
    case State::UP_TO_DATE:
        dispatchUpdateEvent(EventAssetsManager::EventCode::ALREADY_UP_TO_DATE);
        break;
    default:
        break;
    }
}

void AssetsManager::update() {
    KeepAlive alive(this);
    if (!hasLocalManifest()) return;
    // Set before the switch, because the steps below may reach remoteVersionIsNew, which returns
    // this flag to tell its caller whether to go on.
    _waitToUpdate = true;
    switch (_state) {
    case State::UNCHECKED:
        _state = State::VERSION_PENDING;
        [[fallthrough]];
    case State::VERSION_PENDING:
        downloadVersion();
        break;
    case State::VERSION_LOADED:
        parseVersion();
        break;
    case State::MANIFEST_PENDING:
        downloadManifest();
        break;
    case State::MANIFEST_LOADED:
        parseManifest();
        break;
    case State::UPDATE_NEEDED:
    case State::FAILED_TO_UPDATE:
        // A version file names no assets: the update needs the manifest itself.
        if (_remoteManifest && _remoteManifest->isLoaded() && _remoteManifestComplete) {
            startUpdate();
        } else {
            _state = State::MANIFEST_PENDING;
            downloadManifest();
        }
        break;
    case State::UPDATING:
    case State::UP_TO_DATE:
        _waitToUpdate = false;
        break;
    default:
        break; // a running check goes on into the update
    }
}

void AssetsManager::downloadVersion() {
    if (_state != State::VERSION_PENDING) return;
    // The version file is optional: without a URL for it, the run goes straight to the manifest.
    if (_localManifest->getVersionFileUrl().empty()) {
        _state = State::MANIFEST_PENDING;
        downloadManifest();
        return;
    }
    fetch(_localManifest->getVersionFileUrl(), State::VERSION_DOWNLOADING, _cacheVersionPath, kVersionId);
}

void AssetsManager::downloadManifest() {
    if (_state != State::MANIFEST_PENDING) return;
    if (_localManifest->getManifestFileUrl().empty()) {
        dispatchUpdateEvent(EventAssetsManager::EventCode::MANIFEST_DOWNLOAD_ERROR);
        _state = State::UNCHECKED;
        return;
    }
    fetch(_localManifest->getManifestFileUrl(), State::MANIFEST_DOWNLOADING, _tempManifestPath, kManifestId);
}

void AssetsManager::fetch(const std::string& url, State downloading, const std::string& path,
                          const char* id) {
    // The state comes first because onSuccess and onError ignore a version or manifest report
    // unless the matching downloading state is set. The percentage is reset because setPercent
    // would otherwise hold the new file at the level the last one reached.
    _state = downloading;
    resetPercent();
    _downloader->downloadAsync(url, path, id);
}

void AssetsManager::parseVersion() {
    if (_state != State::VERSION_LOADED) return;
    _remoteManifest->parse(_cacheVersionPath);
    _remoteManifestComplete = false;
    // A version file that cannot be read is no failure: the comparison is skipped and the manifest
    // settles the matter. Otherwise remoteVersionIsNew has already set the state, and it is
    // overwritten only if an update is wanted.
    if (!_remoteManifest->isVersionLoaded() || remoteVersionIsNew()) {
        _state = State::MANIFEST_PENDING;
        downloadManifest();
    }
}

void AssetsManager::parseManifest() {
    if (_state != State::MANIFEST_LOADED) return;
    _remoteManifest->parse(_tempManifestPath);
    // Marks that _remoteManifest now comes from the full manifest and not from the version file;
    // update checks this before it calls startUpdate.
    _remoteManifestComplete = _remoteManifest->isLoaded();
    if (!_remoteManifest->isLoaded()) {
        dispatchUpdateEvent(EventAssetsManager::EventCode::MANIFEST_PARSE_ERROR);
        _state = State::UNCHECKED;
    } else if (remoteVersionIsNew()) {
        startUpdate();
    }
}

// Does more than answer: it sets UP_TO_DATE or UPDATE_NEEDED and sends the matching event. True
// means a new version exists and an update was asked for, so after a plain check it returns false
// even for a new version. An update that passes through both the version file and the manifest
// gets here twice, and so reports the new version twice.
bool AssetsManager::remoteVersionIsNew() {
    if (_localManifest->versionEquals(_remoteManifest)) {
        _state = State::UP_TO_DATE;
        dispatchUpdateEvent(EventAssetsManager::EventCode::ALREADY_UP_TO_DATE);
        return false;
    }
    _state = State::UPDATE_NEEDED;
    dispatchUpdateEvent(EventAssetsManager::EventCode::NEW_VERSION_FOUND);
    return _waitToUpdate;
}

void AssetsManager::onError(const Downloader::Error& error) {
    KeepAlive alive(this);
    if (error.customId == kVersionId) {
        // No version file: fetch the manifest directly.
        if (_state != State::VERSION_DOWNLOADING) return;
        _state = State::MANIFEST_PENDING;
        downloadManifest();
    } else if (error.customId == kManifestId) {
        if (_state != State::MANIFEST_DOWNLOADING) return;
        dispatchUpdateEvent(EventAssetsManager::EventCode::MANIFEST_DOWNLOAD_ERROR, error.customId,
                            error.message, error.curleCode, error.curlmCode);
        // Back to the start, so the next checkUpdate or update begins the whole check again.
        _state = State::UNCHECKED;
    } else {
        auto unit = _downloadUnits.find(error.customId);
        // Remembered for downloadFailedAssets. The state is left alone, as one failed asset does
        // not end the batch; emplace keeps the first entry if the same asset fails again.
        if (unit != _downloadUnits.end()) _failedUnits.emplace(unit->first, unit->second);
        dispatchUpdateEvent(EventAssetsManager::EventCode::ASSET_UPDATE_ERROR, error.customId, error.message,
                            error.curleCode, error.curlmCode);
    }
}

void AssetsManager::onProgress(double total, double downloaded, const std::string&,
                               const std::string& customId) {
    KeepAlive alive(this);
    if (customId == kVersionId || customId == kManifestId) {
        // With 50 of 200 bytes this gives 25. A total that is not yet known counts as 0, which
        // also avoids dividing by zero.
        setPercent(total > 0 ? static_cast<float>(downloaded * 100.0 / total) : 0.0f);
        dispatchUpdateEvent(EventAssetsManager::EventCode::UPDATE_PROGRESSION, customId);
        return;
    }
    // The map holds the last byte count of each asset, and its first report also adds the asset's
    // full size to the total. On later reports the old count is taken out before the new one goes
    // in: 100 and then 250 bytes add up to 250, not 350.
    auto [known, first] = _downloadedSizes.try_emplace(customId, downloaded);
    if (first) {
        if (_tempManifest)
            _tempManifest->setAssetDownloadState(customId, Manifest::DownloadState::DOWNLOADING);
        _totalSize += total;
        if (++_sizesCollected == _totalToDownload) _totalSizeKnown = true;
    } else {
        _downloadedSum -= known->second;
        known->second = downloaded;
    }
    _downloadedSum += downloaded;
    // Until every asset has reported its size, the total is too small and the percentage would
    // come out too high, so nothing is sent.
    if (!_totalSizeKnown || _state != State::UPDATING || _totalSize <= 0) return;
    const float current = static_cast<float>(std::min(100.0, _downloadedSum * 100.0 / _totalSize));
    // Sends an event only when a new whole percent is reached: going from 41.2 to 41.9 is silent,
    // 42.0 is reported. This keeps frequent transfer reports from flooding the listeners.
    if (std::trunc(current) > std::trunc(_percent)) {
        setPercent(current);
        dispatchUpdateEvent(EventAssetsManager::EventCode::UPDATE_PROGRESSION);
    }
}

void AssetsManager::onSuccess(const std::string&, const std::string&, const std::string& customId) {
    KeepAlive alive(this);
    if (customId == kVersionId) {
        if (_state != State::VERSION_DOWNLOADING) return;
        _state = State::VERSION_LOADED;
        parseVersion();
    } else if (customId == kManifestId) {
        if (_state != State::MANIFEST_DOWNLOADING) return;
        _state = State::MANIFEST_LOADED;
        parseManifest();
    } else if (customId == kBatchId) {
        onBatchEnd();
    } else {
        if (_remoteManifest && _remoteManifest->getAssets().count(customId) && _tempManifest)
            _tempManifest->setAssetDownloadState(customId, Manifest::DownloadState::SUCCEEDED);
        if (_downloadUnits.count(customId)) {
            // With 10 assets and 4 waiting, this leaves 3 and gives 70 percent by file. The floor
            // of 0 keeps surplus reports from pushing the figure above 100.
            _totalWaiting = std::max(0, _totalWaiting - 1);
            _percentByFile = static_cast<float>(_totalToDownload - _totalWaiting) * 100.0f /
                             static_cast<float>(_totalToDownload);
            dispatchUpdateEvent(EventAssetsManager::EventCode::UPDATE_PROGRESSION);
        }
        dispatchUpdateEvent(EventAssetsManager::EventCode::ASSET_UPDATED, customId);
        // An asset that failed earlier and has now arrived must not be fetched again by
        // downloadFailedAssets.
        _failedUnits.erase(customId);
    }
}

// Retries just the assets recorded by onError. It acts only in FAILED_TO_UPDATE, with both
// manifests loaded and at least one failure on record; otherwise it returns without an event.
void AssetsManager::downloadFailedAssets() {
    KeepAlive alive(this);
    if (_state != State::FAILED_TO_UPDATE || !_localManifest->isLoaded() || !_remoteManifest ||
        !_remoteManifest->isLoaded() || _failedUnits.empty())
        return;
    updateAssets(_failedUnits);
}

} // namespace kite::extension
