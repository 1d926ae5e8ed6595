/*
 * Turns a remote manifest that differs from the local one into installed files. startUpdate
 * collects what to fetch, either the unfinished rest of an earlier attempt or a fresh diff, and
 * hands it to the downloader as one batch aimed at the staging folder. When the batch ends,
 * onBatchEnd either installs the staged files and promotes the remote manifest, or saves the
 * download states for a later run. The state gates both ends: starting needs UPDATE_NEEDED, ending
 * needs UPDATING.
 */
#include "update/AssetsManager.h"

#include "base/FileUtils.h"
#include "base/Log.h"
#include "platform/DeviceProfile.h"
#include "update/ZipUnpacker.h"

#include <cstdio>

namespace kite::extension {

namespace {

// The folder part of a path, with its separator; "" when there is none.
std::string folderOf(const std::string& path) {
    // "img/ui/a.png" gives "img/ui/", while "a.png" has no separator and gives "".
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? "" : path.substr(0, separator + 1);
}

// Staged files live under the staging folder, so no asset may sit there itself.
bool isInsideStaging(const std::string& path) {
    const std::string staging = AssetsManager::kStagingFolder;
    // The folder name is compared without its closing slash, 14 characters. "update.staging" and
    // "update.staging/a" are inside; "update.staging2" is not, because a separator must follow the
    // name.
    return path.compare(0, staging.size() - 1, staging, 0, staging.size() - 1) == 0 &&
           (path.size() == staging.size() - 1 || path[staging.size() - 1] == '/' ||
            path[staging.size() - 1] == '\\');
}

Downloader::DownloadUnit unitFor(const std::string& id, const Manifest::Asset& asset,
                                 const std::string& packageUrl, const std::string& stagingPath) {
    Downloader::DownloadUnit unit;
    unit.customId = id;
    // URL and path are joined as they stand, so both prefixes must already end with their
    // separator.
    unit.srcUrl = packageUrl + asset.path;
    unit.storagePath = stagingPath + asset.path;
    unit.md5 = asset.md5;
    unit.sha256 = asset.sha256;
    return unit;
}

bool fileExists(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file) std::fclose(file);
    return file != nullptr;
}

} // namespace

void AssetsManager::startUpdate() {
    if (_state != State::UPDATE_NEEDED) return;
    // From here a second call returns at the check above until the state is UPDATE_NEEDED again.
    _state = State::UPDATING;
    _failedUnits.clear();
    _downloadUnits.clear();
    _totalToDownload = _totalWaiting = 0;
    _percent = _percentByFile = 0;
    _sizesCollected = 0;
    _totalSize = _downloadedSum = 0;
    _downloadedSizes.clear();
    _totalSizeKnown = false;
    FileUtils* files = FileUtils::getInstance();

    if (_tempManifest && _tempManifest->isLoaded() && _tempManifest->versionEquals(_remoteManifest)) {
        // An earlier attempt at this version: its staged files stay, the rest is fetched.
        Downloader::DownloadUnits resumed;
        _tempManifest->genResumeAssetsList(&resumed);
        for (auto& [id, unit] : resumed) {
            // at() throws for an unknown id, so the resume list may hold only ids of the temporary
            // manifest.
            const Manifest::Asset& asset = _tempManifest->getAssets().at(id);
            if (isInsideStaging(asset.path)) continue;
            unit.storagePath = stagingPath() + asset.path;
            files->createDirectories(folderOf(unit.storagePath));
            _downloadUnits.emplace(id, unit);
        }
        startBatch("Resuming from previous unfinished update, %d files remains to be finished.");
    } else {
        // A new attempt: nothing staged for another version may be installed.
        hold(_tempManifest, _remoteManifest);
        files->removeDirectory(stagingPath());
        const auto diff = _localManifest->genDiff(_remoteManifest);
        // The versions differ but no asset does: there is nothing to fetch, and promoting the
        // manifest completes the update.
        if (diff.empty()) {
            promoteRemoteManifest();
            _state = State::UP_TO_DATE;
            dispatchUpdateEvent(EventAssetsManager::EventCode::ALREADY_UP_TO_DATE);
            _waitToUpdate = false;
            return;
        }
        for (const auto& [id, entry] : diff) {
            if (entry.type == Manifest::DiffType::DELETED) continue; // removed once the update is complete
            if (isInsideStaging(entry.asset.path)) {
                log("AssetsManager: asset %s refused: its path is the staging folder", id.c_str());
                continue;
            }
            Downloader::DownloadUnit unit =
                unitFor(id, entry.asset, _remoteManifest->getPackageUrl(), stagingPath());
            // The downloader opens its file with fopen, which creates no folders, so the folder
            // must exist before the batch starts.
            files->createDirectories(folderOf(unit.storagePath));
            _downloadUnits.emplace(id, unit);
        }
        // Unchanged assets count as done in the temporary manifest, whose states onBatchEnd saves
        // after a failure.
        for (const auto& [id, asset] : _remoteManifest->getAssets())
            if (!diff.count(id)) _tempManifest->setAssetDownloadState(id, Manifest::DownloadState::SUCCEEDED);
        // A diff made only of deletions gives a batch of 0 units; the downloader still sends its
        // closing report for it.
        startBatch("Start to update %d files from remote package.");
    }
    _waitToUpdate = false;
}

// The message is a printf format that must take exactly one int, the number of units.
void AssetsManager::startBatch(const char* message) {
    _totalToDownload = _totalWaiting = static_cast<int>(_downloadUnits.size());
    // Every unit reports its size once: no report rehashes the table.
    _downloadedSizes.reserve(_downloadUnits.size());
    _downloader->batchDownloadAsync(_downloadUnits, kBatchId);
    char text[160];
    std::snprintf(text, sizeof text, message, _totalToDownload);
    dispatchUpdateEvent(EventAssetsManager::EventCode::UPDATE_PROGRESSION, "", text);
}

// Runs a further batch within the same update: unlike startBatch, it leaves the totals and the
// byte sums as they are.
void AssetsManager::updateAssets(const Downloader::DownloadUnits& units) {
    _state = State::UPDATING;
    _downloadUnits = units;
    _downloader->batchDownloadAsync(_downloadUnits, kBatchId);
}

void AssetsManager::onBatchEnd() {
    if (_state != State::UPDATING) return;
    // An empty failure list is not enough: a unit still counted as waiting also makes the update
    // fail.
    if (_failedUnits.empty() && _totalWaiting < 1) {
        updateSucceed();
        return;
    }
    // The download states survive, so that a later run resumes; the staged files wait.
    if (_tempManifest) _tempManifest->saveToFile(_tempManifestPath);
    _state = State::FAILED_TO_UPDATE;
    dispatchUpdateEvent(EventAssetsManager::EventCode::UPDATE_FAILED);
}

void AssetsManager::updateSucceed() {
    // Installing must come first: it compares the old local manifest with the remote one, and
    // promotion replaces the former and clears the latter.
    installStagedFiles();
    promoteRemoteManifest();
    _state = State::UP_TO_DATE;
    if (_percent < 100 || _percentByFile < 100) {
        _percent = _percentByFile = 100;
        dispatchUpdateEvent(EventAssetsManager::EventCode::UPDATE_PROGRESSION);
    }
    dispatchUpdateEvent(EventAssetsManager::EventCode::UPDATE_FINISHED);
}

void AssetsManager::installStagedFiles() {
    FileUtils* files = FileUtils::getInstance();
    std::vector<std::string> zips;
    for (const auto& [id, asset] : _remoteManifest->getAssets()) {
        if (isInsideStaging(asset.path)) continue;
        const std::string staged = stagingPath() + asset.path;
        // The loop covers the whole remote manifest, so an asset without a staged file is normal:
        // it did not change.
        if (!fileExists(staged)) continue;
        const std::string target = _storagePath + asset.path;
        files->createDirectories(folderOf(target));
        if (!files->renameFile("", staged, target)) {
            log("AssetsManager: cannot move %s into place", asset.path.c_str());
            continue;
        }
        if (asset.compressed) zips.push_back(target);
    }
    for (const auto& [id, entry] : _localManifest->genDiff(_remoteManifest)) {
        if (entry.type != Manifest::DiffType::DELETED) continue;
        const std::string path = _storagePath + entry.asset.path;
        if (fileExists(path)) files->removeFile(path);
    }
    files->removeDirectory(stagingPath());
    // Unpacking comes after the deletions, so a file that used to be an asset and now comes out of
    // a zip is not deleted again.
    for (const std::string& zip : zips) unpackZip(zip);
}

void AssetsManager::unpackZip(const std::string& zipPath) {
    std::string reason;
    // Entries land relative to the storage folder, not to the folder of the zip, and the device
    // profile caps the unpacked size.
    if (!ZipUnpacker::unpack(zipPath, _storagePath, platform::deviceProfile().zipMaxUnpackedBytes, &reason)) {
        log("AssetsManager: %s did not unpack: %s", zipPath.c_str(), reason.c_str());
        dispatchUpdateEvent(EventAssetsManager::EventCode::DECOMPRESS_ERROR, "",
                            "Unable to decompress file " + zipPath);
    }
    FileUtils::getInstance()->removeFile(zipPath);
}

void AssetsManager::promoteRemoteManifest() {
    FileUtils::getInstance()->renameFile(_storagePath, "project.manifest.temp", "project.manifest");
    // The local field takes its reference before the other two let go, so the manifest keeps an
    // owner throughout.
    hold(_localManifest, _remoteManifest);
    hold(_remoteManifest, nullptr);
    hold(_tempManifest, nullptr);
    _localManifest->prependSearchPaths();
}

} // namespace kite::extension
