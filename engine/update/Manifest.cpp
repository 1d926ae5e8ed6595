/*
 * Reads an asset manifest from JSON, compares it with another and turns it into download units.
 * parse keeps the document in _json and fills the version, group, asset and search path fields
 * from it, while _assetObjects points back into the document for each asset. State changes go to
 * the asset at once and are queued in _unsavedStates; saveToFile applies the queue to the document
 * and writes it out. The pointers tie these members together, so parse resets them as one.
 */
#include "update/Manifest.h"

#include "base/FileUtils.h"
#include "base/Log.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cctype>
#include <fstream>

namespace kite::extension {

namespace {

std::string stringMember(const rapidjson::Value& object, const char* key, const std::string& fallback = "") {
    auto it = object.FindMember(key);
    // A missing key and a value of another type both give the fallback. The explicit length keeps
    // text after an embedded null character.
    return it != object.MemberEnd() && it->value.IsString()
               ? std::string(it->value.GetString(), it->value.GetStringLength())
               : fallback;
}

} // namespace

Manifest::Manifest(const std::string& manifestUrl) {
    if (!manifestUrl.empty()) parse(manifestUrl);
}

// Checks part by part, with both slashes as separators: "a/../b" splits into "a", ".." and "b" and
// is refused, while "a..b" is a single part and passes. Absolute paths and drive prefixes such as
// "C:" are refused first.
bool Manifest::isSafeRelativePath(const std::string& path) {
    if (path.empty() || path[0] == '/' || path[0] == '\\') return false;
    if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') return false;
    size_t start = 0;
    // start may equal the size after a trailing slash; substr then gives an empty part and the
    // loop ends.
    while (start <= path.size()) {
        const size_t end = path.find_first_of("/\\", start);
        const std::string part =
            path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..") return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

void Manifest::clear() {
    // A manifest may have only its version part loaded, so that part is cleared under either flag
    // and the assets only after a full load.
    if (_versionLoaded || _loaded) {
        _groups.clear();
        _groupVersions.clear();
        _remoteManifestUrl.clear();
        _remoteVersionUrl.clear();
        _version.clear();
        _engineVersion.clear();
        _versionLoaded = false;
    }
    if (_loaded) {
        _assets.clear();
        _searchPaths.clear();
        _loaded = false;
    }
}

void Manifest::parse(const std::string& manifestUrl) {
    // The queued entries point at keys of _assets, which clear is about to destroy.
    _unsavedStates.clear();
    clear();
    // These pointers lead into _json and must go before the document is replaced.
    _assetObjects.clear();
    _json.SetNull();
    FileUtils* files = FileUtils::getInstance();
    if (files->isFileExist(manifestUrl)) {
        const std::string text = files->getStringFromFile(manifestUrl);
        // A parse error resets the document to null, so the check below returns and the manifest
        // stays empty and not loaded.
        if (!text.empty() && _json.Parse(text.c_str(), text.size()).HasParseError()) _json.SetNull();
    }
    if (!_json.IsObject()) return;
    const size_t separator = manifestUrl.find_last_of("/\\");
    // The root keeps its slash: "data/project.manifest" gives "data/". Asset paths are appended to
    // it directly.
    if (separator != std::string::npos) _manifestRoot = manifestUrl.substr(0, separator + 1);
    loadManifest(_json);
    auto assets = _json.FindMember("assets");
    if (assets == _json.MemberEnd() || !assets->value.IsObject()) return;
    // JSON allows a name twice in one object. All objects of an id are collected, so a later state
    // change is written to each of them.
    for (auto it = assets->value.MemberBegin(); it != assets->value.MemberEnd(); ++it)
        if (it->value.IsObject())
            _assetObjects[std::string(it->name.GetString(), it->name.GetStringLength())].push_back(
                &it->value);
}

void Manifest::loadVersion(const rapidjson::Document& json) {
    _remoteManifestUrl = stringMember(json, "remoteManifestUrl");
    _remoteVersionUrl = stringMember(json, "remoteVersionUrl");
    _version = stringMember(json, "version");
    auto groups = json.FindMember("groupVersions");
    if (groups != json.MemberEnd() && groups->value.IsObject()) {
        for (auto it = groups->value.MemberBegin(); it != groups->value.MemberEnd(); ++it) {
            const std::string name(it->name.GetString(), it->name.GetStringLength());
            const std::string version = it->value.IsString() ? it->value.GetString() : "0";
            // _groups keeps the order of the file, which versionEquals relies on. For a repeated
            // name, emplace keeps the first version.
            _groups.push_back(name);
            _groupVersions.emplace(name, version);
        }
    }
    _engineVersion = stringMember(json, "engineVersion");
    _versionLoaded = true;
}

Manifest::Asset Manifest::parseAsset(const std::string& id, const rapidjson::Value& json) const {
    Asset asset;
    asset.md5 = stringMember(json, "md5");
    asset.sha256 = stringMember(json, "sha256");
    // An asset without a path of its own is stored under its id.
    asset.path = stringMember(json, "path", id);
    auto compressed = json.FindMember("compressed");
    asset.compressed =
        compressed != json.MemberEnd() && compressed->value.IsBool() && compressed->value.GetBool();
    auto state = json.FindMember("downloadState");
    if (state != json.MemberEnd() && state->value.IsInt()) {
        const int value = state->value.GetInt();
        // A number outside the enum's range leaves the default state in place.
        if (value >= 0 && value <= 2) asset.downloadState = static_cast<DownloadState>(value);
    }
    return asset;
}

void Manifest::loadManifest(const rapidjson::Document& json) {
    loadVersion(json);
    // A missing key keeps the current value, and clear does not reset it either.
    _packageUrl = stringMember(json, "packageUrl", _packageUrl);
    if (!_packageUrl.empty() && _packageUrl.back() != '/') _packageUrl += '/';
    auto assets = json.FindMember("assets");
    if (assets != json.MemberEnd() && assets->value.IsObject()) {
        for (auto it = assets->value.MemberBegin(); it != assets->value.MemberEnd(); ++it) {
            const std::string id(it->name.GetString(), it->name.GetStringLength());
            Asset asset;
            asset.path = id;
            if (it->value.IsObject()) asset = parseAsset(id, it->value);
            // Refused assets never enter _assets, so no diff and no download unit can name a path
            // outside the root.
            if (!isSafeRelativePath(asset.path)) {
                log("Manifest: asset %s refused: its path leaves the storage folder", id.c_str());
                continue;
            }
            _assets.emplace(id, asset);
        }
    }
    auto paths = json.FindMember("searchPaths");
    if (paths != json.MemberEnd() && paths->value.IsArray()) {
        for (auto it = paths->value.Begin(); it != paths->value.End(); ++it) {
            if (!it->IsString()) continue;
            const std::string path = it->GetString();
            // An empty search path is allowed and stands for the manifest root itself.
            if (!path.empty() && !isSafeRelativePath(path)) {
                log("Manifest: search path %s refused: it leaves the storage folder", path.c_str());
                continue;
            }
            _searchPaths.push_back(path);
        }
    }
    _loaded = true;
}

bool Manifest::versionEquals(const Manifest* other) const {
    // The size check comes first because the loop indexes both lists. The same groups in another
    // order count as different.
    if (_version != other->_version || _groups.size() != other->_groups.size()) return false;
    for (size_t i = 0; i < _groups.size(); ++i) {
        const std::string& name = _groups[i];
        if (name != other->_groups[i]) return false;
        // at cannot throw here, since loadVersion adds each name to both containers.
        if (_groupVersions.at(name) != other->_groupVersions.at(name)) return false;
    }
    return true;
}

// Seen from this manifest towards other: an asset only here is DELETED, one only there is ADDED. A
// deleted entry carries this manifest's asset, the other two carry the asset of other, which is
// the one to fetch.
std::unordered_map<std::string, Manifest::AssetDiff> Manifest::genDiff(const Manifest* other) const {
    std::unordered_map<std::string, AssetDiff> diff;
    for (const auto& [id, asset] : _assets) {
        auto theirs = other->_assets.find(id);
        if (theirs == other->_assets.end())
            diff[id] = {asset, DiffType::DELETED};
        else if (theirs->second.md5 != asset.md5)
            diff[id] = {theirs->second, DiffType::MODIFIED};
    }
    for (const auto& [id, asset] : other->_assets)
        if (!_assets.count(id)) diff[id] = {asset, DiffType::ADDED};
    return diff;
}

void Manifest::genResumeAssetsList(Downloader::DownloadUnits* units) const {
    for (const auto& [id, asset] : _assets) {
        // Finished assets are left out, so an interrupted update fetches only the rest.
        if (asset.downloadState == DownloadState::SUCCEEDED) continue;
        Downloader::DownloadUnit unit;
        unit.customId = id;
        unit.srcUrl = _packageUrl + asset.path;
        unit.storagePath = _manifestRoot + asset.path;
        // Only an asset whose download had begun asks to continue a partial file; the others start
        // from the beginning.
        unit.resumeDownload = asset.downloadState == DownloadState::DOWNLOADING;
        unit.md5 = asset.md5;
        unit.sha256 = asset.sha256;
        (*units)[id] = unit;
    }
}

void Manifest::prependSearchPaths() {
    FileUtils* files = FileUtils::getInstance();
    std::vector<std::string> paths = files->getSearchPaths();
    // The root goes in first and the manifest's paths are then put before it in reverse, which
    // restores their order. With root "r/", paths "a" and "b" and an existing "x", the result is
    // "r/a/", "r/b/", "r/", "x".
    paths.insert(paths.begin(), _manifestRoot);
    for (auto it = _searchPaths.rbegin(); it != _searchPaths.rend(); ++it) {
        std::string path = *it;
        if (!path.empty() && path.back() != '/') path += '/';
        paths.insert(paths.begin(), _manifestRoot + path);
    }
    files->setSearchPaths(paths);
}

void Manifest::setAssetDownloadState(const std::string& assetId, DownloadState state) {
    auto asset = _assets.find(assetId);
    if (asset == _assets.end()) return;
    asset->second.downloadState = state;
    // Holds the address of the key inside _assets, which stays valid until that entry is removed.
    _unsavedStates.emplace_back(&asset->first, state);
}

void Manifest::writeUnsavedStates() {
    // In the order they were set: an object whose "downloadState" is not an integer gets one
    // member per state, as if each had been written at once.
    for (const auto& [assetId, state] : _unsavedStates) {
        auto objects = _assetObjects.find(*assetId);
        // An asset whose JSON value is not an object has no place for a state, so its state lives
        // in memory only.
        if (objects == _assetObjects.end()) continue;
        // Adding a member moves only that asset object's members, never the asset objects themselves.
        for (rapidjson::Value* object : objects->second) {
            auto member = object->FindMember("downloadState");
            if (member != object->MemberEnd() && member->value.IsInt())
                member->value.SetInt(static_cast<int>(state));
            else
                object->AddMember("downloadState", static_cast<int>(state), _json.GetAllocator());
        }
    }
    _unsavedStates.clear();
}

void Manifest::saveToFile(const std::string& path) {
    // Must run before the document is serialised, or states set since the last save would be
    // missing from the file.
    writeUnsavedStates();
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 4);
    _json.Accept(writer);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    // When the file cannot be opened nothing is written, but the states are already in _json and
    // go out with the next save.
    if (file) file << buffer.GetString() << '\n';
}

} // namespace kite::extension
