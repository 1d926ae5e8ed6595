/*
 * Reads a store file into memory and moves what cannot be used as a store out of the way under a
 * new name. Reading sorts its failures: a missing file is simply reported, a shortage of
 * descriptors or memory leaves the file where it is, and other trouble ends in a rename that keeps
 * the data. The dictionary reader builds on the byte reader and adds the parse, setting aside text
 * that is not a property list dictionary.
 */
#include "base/KeepAside.h"

#include "base/Log.h"
#include "base/PropertyList.h"
#include "base/StringUtils.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kite::platform {

namespace {

// rename that never replaces what is at `to`; false with errno set otherwise.
bool renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: look first.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
        // The same error the flag would give, so that keepAside goes on to the next number.
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// These tell of the process or the moment, not of the file, so the store must stay in place.
bool passingFailure(int error) {
    return error == EMFILE || error == ENFILE || error == ENOMEM || error == EINTR || error == EAGAIN;
}

} // namespace

// Trailing slashes go first, so "a/b/" becomes "a/b.damaged" and not a name inside the folder.
// When that is taken, "a/b.damaged.1" follows, up to ".9999". An empty result means nothing was
// moved.
std::string keepAside(const std::string& path, const std::string& reason) {
    std::string from = path;
    while (from.size() > 1 && from.back() == '/') from.pop_back();
    for (unsigned n = 0; n < 10000; ++n) {
        std::string to = from + ".damaged";
        if (n > 0) {
            to += '.';
            to += std::to_string(n);
        }
        if (renameNoReplace(from, to)) {
            kite::log("%s: %s kept aside as %s", reason.c_str(), from.c_str(), to.c_str());
            return to;
        }
        // Only a taken name is worth another number; other errors end the search with errno still
        // set for the log.
        if (errno != EEXIST && errno != ENOTEMPTY) break;
    }
    kite::log("%s: %s cannot be kept aside: %s", reason.c_str(), from.c_str(), std::strerror(errno));
    return std::string();
}

StoreFile readStoreFile(const std::string& path, std::string& bytes, const std::string& store) {
    bytes.clear();
    // O_NONBLOCK keeps a pipe without a writer from hanging the open; fstat below then turns it
    // down.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        // Saved at once, since lstat may overwrite errno.
        const int error = errno;
        struct stat st {};
        // A dangling link is something there too.
        if (error == ENOENT && ::lstat(path.c_str(), &st) != 0) return StoreFile::Missing;
        if (passingFailure(error)) {
            kite::log("%s: cannot open %s for now: %s", store.c_str(), path.c_str(), std::strerror(error));
            return StoreFile::Unavailable;
        }
        keepAside(path, store + ": cannot open it: " + std::strerror(error));
        return StoreFile::KeptAside;
    }
    struct stat st {};
    int error = 0;
    bool notAFile = false;
    if (::fstat(fd, &st) != 0) {
        error = errno;
    } else if (!S_ISREG(st.st_mode)) {
        notAFile = true;
    } else {
        char chunk[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof(chunk));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) error = errno;
            if (n <= 0) break;
            bytes.append(chunk, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    if (error == 0 && !notAFile) {
        // Stores are property lists in UTF-8: a string of other bytes would not be written back.
        std::u16string unused;
        if (StringUtils::UTF8ToUTF16(bytes, unused)) return StoreFile::Read;
        bytes.clear();
        keepAside(path, store + ": not UTF-8 text");
        return StoreFile::KeptAside;
    }
    // Drops what was read before the failure, so the caller gets no partial store.
    bytes.clear();
    if (passingFailure(error)) {
        kite::log("%s: cannot read %s for now: %s", store.c_str(), path.c_str(), std::strerror(error));
        return StoreFile::Unavailable;
    }
    keepAside(path, store + (notAFile ? std::string(": not a file")
                                      : ": cannot read it: " + std::string(std::strerror(error))));
    return StoreFile::KeptAside;
}

std::optional<ValueMap> readStoreDictionary(const std::string& path, const std::string& store) {
    std::string bytes;
    if (readStoreFile(path, bytes, store) != StoreFile::Read) return std::nullopt;
    Value root;
    if (plist::parse(bytes.data(), bytes.size(), root) && root.getType() == Value::Type::MAP)
        return std::move(root.asValueMap());
    keepAside(path, store + ": not a property list dictionary");
    return std::nullopt;
}

} // namespace kite::platform
