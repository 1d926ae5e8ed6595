/*
 * Reads whole files and replaces files atomically with plain POSIX calls. writeFileAtomically
 * fills a uniquely named temporary file beside the target, syncs it and renames it over the
 * target, so a reader opens the old content or the new, not a mixture. removeStaleTemporaryFiles
 * recognises that naming pattern and deletes leftovers; it treats files bearing this process's own
 * pid as abandoned, so it must run before this process starts writing in the folder.
 */
#include "base/FileIO.h"

#include "base/Log.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kite::platform {

namespace {

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// A write takes far less; a temporary file this old is no write under way, whoever has its pid.
constexpr time_t kStaleTemporarySeconds = 600;

bool allDigits(const std::string& text) {
    // Nine digits at most keep the value inside an int for atoi.
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The writer of a temporary file named "<name>.tmp-<pid>-<n>"; 0 for any other name.
pid_t temporaryFileWriter(const std::string& name) {
    // For "a.plist.tmp-812-3" the pid is 812 and the counter 3; a name that starts with the mark
    // has no target and is not matched.
    const size_t mark = name.rfind(".tmp-");
    if (mark == std::string::npos || mark == 0) return 0;
    const size_t dash = name.find('-', mark + 5);
    if (dash == std::string::npos) return 0;
    const std::string pid = name.substr(mark + 5, dash - mark - 5);
    if (!allDigits(pid) || !allDigits(name.substr(dash + 1))) return 0;
    return static_cast<pid_t>(std::atoi(pid.c_str()));
}

bool writerGone(pid_t writer) {
    // Signal 0 sends nothing and just tests for the process; a failure other than ESRCH counts as
    // still running.
    return writer == ::getpid() || (::kill(writer, 0) != 0 && errno == ESRCH);
}

} // namespace

int removeStaleTemporaryFiles(const std::string& folder) {
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    DIR* dir = ::opendir(base.c_str());
    if (!dir) return 0;
    int removed = 0;
    const time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const pid_t writer = temporaryFileWriter(name);
        if (writer <= 0) continue;
        const std::string path = base + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (!writerGone(writer) && now - st.st_mtime < kStaleTemporarySeconds) continue;
        if (::unlink(path.c_str()) == 0) {
            kite::log("removed %s, left by a write that did not finish", path.c_str());
            ++removed;
        }
    }
    ::closedir(dir);
    return removed;
}

bool writeAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Appends to bytes without clearing it, and a read error can leave part of the file there.
bool readWholeFile(const std::string& path, std::string& bytes) {
    FILE* fp = std::fopen(path.c_str(), "rb");
    if (fp == nullptr) return false;
    char chunk[64 * 1024];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), fp)) > 0) bytes.append(chunk, n);
    bool ok = std::ferror(fp) == 0;
    std::fclose(fp);
    return ok;
}

int writeFileAtomically(const std::string& path, std::string_view bytes, unsigned mode) {
    static std::atomic<unsigned> s_counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(s_counter++);
        // O_EXCL refuses an existing name, so another writer's file is not overwritten; the next
        // attempt takes a new counter value.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
        if (fd < 0 && errno != EEXIST) return errno;
    }
    if (fd < 0) return EEXIST;
    errno = 0;
    // Synced before the rename, so that the target's name does not come to refer to data not yet
    // on disk.
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        // Saved before unlink can change errno; a failure that set none is reported as EIO.
        int failure = errno != 0 ? errno : EIO;
        ::unlink(temp.c_str());
        return failure;
    }
    // Make the rename itself durable.
    int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place, so a folder that cannot be opened is not an error.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return 0;
}

} // namespace kite::platform
