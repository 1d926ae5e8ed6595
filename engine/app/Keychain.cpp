/*
 * Keeps one dictionary per service in a file named after it, as a serialized property list. A save
 * writes the whole map to a private temporary file and then renames it over the item, so a reader
 * finds either the old item or the new one. Loading and setting aside build the path and the log
 * wording through the same helpers, which keeps their messages alike.
 */
#include "app/Keychain.h"

#include "base/Folders.h"
#include "base/KeepAside.h"
#include "base/Log.h"
#include "base/PropertyList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string_view>

namespace kite::app {

namespace {

// write may accept only part of the bytes, so the loop drops what was taken and goes on. An
// interrupted call is repeated; a return of zero counts as failure, which keeps the loop from
// spinning.
bool writeAllBytes(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Like writeFileAtomically, with the temporary file made 0600 before a byte is written.
bool writePrivateFile(const std::string& path, std::string_view bytes) {
    static std::atomic<unsigned> s_counter{0};
    // Process id and counter keep the names of parallel saves apart, and O_EXCL refuses a leftover
    // file. The name extends the target path, so the rename stays inside one folder.
    const std::string temp = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(s_counter++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, 0600) == 0 && writeAllBytes(fd, bytes) && ::fsync(fd) == 0;
    // close stands first so that it runs even after a failed write, and its own error fails the
    // save too.
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

} // namespace

std::string CHKeychain::itemPath(const std::string& service) {
    return platform::folders().keychain() + service;
}

namespace {

std::string unarchiveFailed(const std::string& service) {
    return "Unarchive of " + service + " failed";
}

} // namespace

std::optional<ValueMap> CHKeychain::load(const std::string& service) {
    return platform::readStoreDictionary(itemPath(service), unarchiveFailed(service));
}

bool CHKeychain::keepAside(const std::string& service, const std::string& why) {
    return !platform::keepAside(itemPath(service), unarchiveFailed(service) + ": " + why).empty();
}

bool CHKeychain::save(const std::string& service, const ValueMap& data) {
    ::mkdir(platform::folders().dataRoot.c_str(), 0700);
    const std::string folder = platform::folders().keychain();
    ::mkdir(folder.c_str(), 0700);
    ::chmod(folder.c_str(), 0700);
    return writePrivateFile(itemPath(service), plist::serialize(Value(data)));
}

void CHKeychain::remove(const std::string& service) {
    ::unlink(itemPath(service).c_str());
}

} // namespace kite::app
