#include "base/WritableArea.h"

#include "base/Folders.h"
#include "base/Log.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kite::platform {

namespace {

// As the kernel allows in one lookup.
constexpr int kMaxLinks = 40;

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool readLink(const std::string& path, std::string* target) {
    std::vector<char> buffer(4096);
    ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (length <= 0 || size_t(length) >= buffer.size()) return false;
    target->assign(buffer.data(), size_t(length));
    return true;
}

// Pushes the components of a path so that the first is last; empty ones are left out.
void pushComponents(const std::string& path, std::vector<std::string>* pending) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    pending->insert(pending->end(), parts.rbegin(), parts.rend());
}

// The path the kernel opens for `path` when it exists, else resolvedPath.
std::string kernelPath(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) return resolvedPath(path);
    std::string out(real);
    std::free(real);
    return out;
}

void logRefusedWrite(const char* operation, const std::string& path) {
    kite::log("%s: refused, '%s' is outside the writable folders", operation, path.c_str());
}

void logRefusedRead(const char* operation, const std::string& path) {
    kite::log("%s: refused, '%s' is in the keychain", operation, path.c_str());
}

} // namespace

std::string resolvedPath(const std::string& path) {
    const std::string normal = absolutePath(path);
    // Components still to walk, the next one last.
    std::vector<std::string> pending;
    pushComponents(normal, &pending);
    // Real folders only, so that ".." in a link's target is lexical over them; "" is the root.
    std::string done;
    bool missing = false;
    int links = 0;
    while (!pending.empty()) {
        const std::string part = std::move(pending.back());
        pending.pop_back();
        if (part == ".") continue;
        if (part == "..") {
            if (!done.empty()) done.erase(done.rfind('/'));
            continue;
        }
        const std::string next = done + "/" + part;
        struct stat st {};
        // Below a missing entry nothing exists: the rest is kept as it is.
        if (!missing && ::lstat(next.c_str(), &st) != 0) missing = true;
        if (!missing && S_ISLNK(st.st_mode)) {
            std::string target;
            if (++links > kMaxLinks || !readLink(next, &target)) return std::string();
            if (target[0] == '/') done.clear();
            pushComponents(target, &pending);
            continue;
        }
        done = next;
    }
    if (done.empty()) return "/";
    return normal.back() == '/' ? done + "/" : done;
}

bool isInWritableArea(const std::string& path, bool orAreaItself) {
    if (path.empty()) return false;
    const std::string candidate = withSlash(resolvedPath(path));
    if (candidate.empty()) return false;
    const Folders& f = folders();
    const std::string bundle = withSlash(resolvedPath(f.bundleRoot));
    for (const std::string& folder : {f.documents(), f.caches()}) {
        const std::string area = withSlash(resolvedPath(folder));
        if (area.empty() || !startsWith(candidate, area)) continue;
        if (candidate.size() == area.size() && !orAreaItself) return false;
        // A bundle kept in a writable folder stays read-only.
        return bundle.empty() || !startsWith(bundle, area) || !startsWith(candidate, bundle);
    }
    return false;
}

bool checkWritablePath(const std::string& path, const char* operation, bool orAreaItself) {
    if (isInWritableArea(path, orAreaItself)) return true;
    logRefusedWrite(operation, path);
    return false;
}

bool isInKeychain(const std::string& path) {
    if (path.empty()) return false;
    const std::string keychain = withSlash(kernelPath(folders().keychain()));
    const std::string candidate = withSlash(kernelPath(path));
    return keychain.size() > 1 && startsWith(candidate, keychain);
}

bool checkReadablePath(const std::string& path, const char* operation) {
    if (!isInKeychain(path)) return true;
    logRefusedRead(operation, path);
    return false;
}

} // namespace kite::platform
