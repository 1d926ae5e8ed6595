#include "base/linux/Folders.h"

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

bool makeDirectory(const std::string& path, mode_t mode) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    return mkdir(path.c_str(), mode) == 0 || errno == EEXIST;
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
        if (!makeDirectory(prefix, 0755)) return false;
    }
    return makeDirectory(f.dataRoot + "Documents/", 0755) && makeDirectory(f.dataRoot + "Library/", 0755) &&
           makeDirectory(f.caches(), 0755) && makeDirectory(f.preferences(), 0755) &&
           makeDirectory(f.keychain(), 0700) && chmod(f.keychain().c_str(), 0700) == 0;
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
