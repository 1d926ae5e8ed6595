#pragma once

#include "base/Ref.h"
#include "update/Downloader.h"

#include <rapidjson/document.h>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kite::extension {

// One asset manifest: versions, the remote URLs, the assets with their digests and extra search
// paths, read from JSON. Keys of other types count as absent; unknown keys are kept and written
// back. Asset paths and search paths that are absolute, hold a ".." component or a drive letter
// are refused (dropped with a log line).
class Manifest : public Ref {
public:
    enum class DownloadState : int32_t { NOT_STARTED = 0, DOWNLOADING = 1, SUCCEEDED = 2 };
    enum class DiffType : int32_t { ADDED = 0, DELETED = 1, MODIFIED = 2 };

    struct Asset {
        std::string md5;
        std::string path;
        bool compressed = false;
        DownloadState downloadState = DownloadState::NOT_STARTED;
        // Our addition: checked in place of md5 when present.
        std::string sha256;
    };
    struct AssetDiff {
        Asset asset;
        DiffType type = DiffType::ADDED;
    };

    explicit Manifest(const std::string& manifestUrl = "");

    void parse(const std::string& manifestUrl);
    bool isVersionLoaded() const { return _versionLoaded; }
    bool isLoaded() const { return _loaded; }

    const std::string& getPackageUrl() const { return _packageUrl; }
    const std::string& getManifestFileUrl() const { return _remoteManifestUrl; }
    const std::string& getVersionFileUrl() const { return _remoteVersionUrl; }
    const std::string& getVersion() const { return _version; }
    const std::string& getManifestRoot() const { return _manifestRoot; }
    const std::vector<std::string>& getGroups() const { return _groups; }
    const std::unordered_map<std::string, std::string>& getGroupVersions() const { return _groupVersions; }
    const std::unordered_map<std::string, Asset>& getAssets() const { return _assets; }
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }

    // Same version and the same groups with the same versions, in the same order.
    bool versionEquals(const Manifest* other) const;
    // What changes from this set to other's.
    std::unordered_map<std::string, AssetDiff> genDiff(const Manifest* other) const;
    // Units for every asset not yet downloaded; those in progress resume.
    void genResumeAssetsList(Downloader::DownloadUnits* units) const;
    // root + each search path, then root, in front of the engine's search paths.
    void prependSearchPaths();
    void setAssetDownloadState(const std::string& assetId, DownloadState state);
    void saveToFile(const std::string& path);

    // Whether a relative path stays inside its folder: not absolute, no drive letter, no ".."
    // component under either separator.
    static bool isSafeRelativePath(const std::string& path);

private:
    void clear();
    void loadVersion(const rapidjson::Document& json);
    void loadManifest(const rapidjson::Document& json);
    Asset parseAsset(const std::string& id, const rapidjson::Value& json) const;
    void writeUnsavedStates();

    bool _versionLoaded = false;
    bool _loaded = false;
    std::string _manifestRoot;
    std::string _packageUrl;
    std::string _remoteManifestUrl;
    std::string _remoteVersionUrl;
    std::string _version;
    std::vector<std::string> _groups;
    std::unordered_map<std::string, std::string> _groupVersions;
    std::string _engineVersion;
    std::unordered_map<std::string, Asset> _assets;
    std::vector<std::string> _searchPaths;
    rapidjson::Document _json;
    // The asset objects of the document by asset id, so that a saved state finds them in constant time.
    std::unordered_map<std::string, std::vector<rapidjson::Value*>> _assetObjects;
    // The states set since the document was last written, by their key in _assets, in order: the
    // document takes them when it is saved, so that setting a state leaves it untouched.
    std::vector<std::pair<const std::string*, DownloadState>> _unsavedStates;
};

} // namespace kite::extension
