#include "base/Folders.h"

#include "base/KeepAside.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kite::platform {

std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

namespace {

std::string envOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

std::string workingDirectory() {
    std::vector<char> buffer(4096);
    if (getcwd(buffer.data(), buffer.size()) == nullptr) return "/";
    return buffer.data();
}

Folders fromEnvironment() {
    std::string home = envOr("HOME", "/tmp");
    std::string dataHome = envOr("XDG_DATA_HOME", home + "/.local/share");
    std::string appId = envOr("KITE_APP_ID", "kite");
    Folders f;
    f.dataRoot = absolutePath(withSlash(envOr("KITE_DATA_DIR", dataHome + "/kite/" + appId)));
    f.bundleRoot = absolutePath(withSlash(envOr("KITE_BUNDLE_DIR", workingDirectory())));
    return f;
}

std::mutex s_mutex;
Folders* s_folders = nullptr;

// The data root and the folders made in it are the user's only.
constexpr mode_t kPrivateFolder = 0700;

bool makeDirectory(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    return mkdir(path.c_str(), kPrivateFolder) == 0 || errno == EEXIST;
}

// A sandbox folder: something else in its place is kept aside, and the folder made private
// (a folder of another owner that cannot be closed is used as it is, unless it `mustBePrivate`).
bool makeSandboxFolder(const std::string& path, bool mustBePrivate = false) {
    const std::string bare = path.substr(0, path.find_last_not_of('/') + 1);
    struct stat st {};
    struct stat link {};
    const bool there = lstat(bare.c_str(), &link) == 0;
    if (there && (stat(bare.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) &&
        keepAside(bare, "data folders: not a folder").empty())
        return false;
    if (mkdir(bare.c_str(), kPrivateFolder) != 0 && errno != EEXIST) return false;
    if (lstat(bare.c_str(), &link) != 0) return false;
    // A link to a folder elsewhere is the user's choice, its mode too (but for the keychain).
    if (S_ISLNK(link.st_mode))
        return stat(bare.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
               (!mustBePrivate || chmod(bare.c_str(), kPrivateFolder) == 0);
    if (!S_ISDIR(link.st_mode)) return false;
    // Folders made by earlier runs with wider modes are closed too.
    return (link.st_mode & 0777) == kPrivateFolder || chmod(bare.c_str(), kPrivateFolder) == 0 ||
           !mustBePrivate;
}

} // namespace

const Folders& folders() {
    std::lock_guard<std::mutex> lock(s_mutex);
    if (s_folders == nullptr) s_folders = new Folders(fromEnvironment());
    return *s_folders;
}

void setFolders(const std::string& dataRoot, const std::string& bundleRoot) {
    folders();
    std::lock_guard<std::mutex> lock(s_mutex);
    if (!dataRoot.empty()) s_folders->dataRoot = absolutePath(withSlash(dataRoot));
    if (!bundleRoot.empty()) s_folders->bundleRoot = absolutePath(withSlash(bundleRoot));
}

bool ensureFolders() {
    const Folders& f = folders();
    // Every prefix of the data root, then the sandbox folders.
    std::string prefix;
    for (size_t i = 1; i <= f.dataRoot.size(); ++i) {
        if (f.dataRoot[i - 1] != '/') continue;
        prefix = f.dataRoot.substr(0, i);
        if (!makeDirectory(prefix)) return false;
    }
    return makeSandboxFolder(f.documents()) && makeSandboxFolder(f.dataRoot + "Library/") &&
           makeSandboxFolder(f.caches()) && makeSandboxFolder(f.preferences()) &&
           makeSandboxFolder(f.keychain(), true);
}

std::string absolutePath(const std::string& path) {
    std::string full = (!path.empty() && path[0] == '/') ? path : withSlash(workingDirectory()) + path;
    bool trailingSlash = !full.empty() && full.back() == '/';
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= full.size()) {
        size_t end = full.find('/', start);
        if (end == std::string::npos) end = full.size();
        std::string part = full.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result = "/";
    for (size_t i = 0; i < parts.size(); ++i) {
        result += parts[i];
        if (i + 1 < parts.size() || trailingSlash) result += '/';
    }
    return result;
}

} // namespace kite::platform
