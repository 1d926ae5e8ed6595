/*
 * Builds a copy of a live folder out of hard links and swaps a finished tree into the live place
 * by rename. linkTree prepares the copy, the caller changes it, and switchIn flushes it to disk
 * before renaming. Where two renames are needed, the old tree waits at the aside path, and recover
 * uses what it finds there to undo or finish the switch at the next start. Failures return false
 * with the reason and errno text in error.
 */
#include "update/FolderSwitch.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kite::extension {

namespace {

// Atomic because the hook may be set on one thread while another is in step.
std::atomic<FolderSwitch::StepHook> s_stepHook{nullptr};

bool switchFailed(std::string* error, const std::string& reason) {
    // Reads errno, so nothing that may change it can come between the failed call and this one.
    if (error) *error = reason + ": " + std::strerror(errno);
    return false;
}

bool pathPresent(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a dangling symbolic link counts as present.
    return ::lstat(path.c_str(), &info) == 0;
}

// "a/b//" becomes "a/b", while "/" stays. With a slash left on, parent_path of "a/b/" would be
// "a/b" itself and syncParent would sync the wrong folder.
std::string trimmedFolder(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The folder entry of path itself made durable: its parent synced.
void syncParent(const std::string& path) {
    const std::string parent = fs::path(path).parent_path().string();
    // A bare name such as "live" has an empty parent, which means the current directory.
    const int fd = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Every file written under path on its way to the disk before the switch names it live.
void syncTree(const std::string& path) {
    FolderSwitch::step("sync");
    // One descriptor is enough, since syncfs flushes the whole file system that holds it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::syncfs(fd);
    ::close(fd);
}

bool removeTree(const std::string& path) {
    FolderSwitch::step("remove");
    std::error_code failed;
    fs::remove_all(path, failed);
    return !failed;
}

bool linkFolder(const std::string& from, const std::string& to, const std::string& skip, mode_t mode,
                std::string* error) {
    FolderSwitch::step("mkdir");
    // Owner-only but writable while it is filled; the real mode is set at the end, as a read-only
    // source folder would otherwise refuse its own entries. Fails when the folder already exists.
    if (::mkdir(to.c_str(), 0700) != 0) return switchFailed(error, "cannot create " + to);
    std::error_code failed;
    for (fs::directory_iterator it(from, failed), end; !failed && it != end; it.increment(failed)) {
        const std::string source = it->path().string();
        // A plain text comparison, so skip must be spelled with the same prefix as live.
        if (source == skip) continue;
        const std::string target = to + "/" + it->path().filename().string();
        struct stat info {};
        if (::lstat(source.c_str(), &info) != 0) return switchFailed(error, "cannot read " + source);
        // Only folders, regular files and symbolic links are carried over; sockets, devices and
        // the like are left out.
        if (S_ISDIR(info.st_mode)) {
            if (!linkFolder(source, target, skip, info.st_mode & 07777, error)) return false;
        } else if (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) {
            FolderSwitch::step("link");
            // A linked file shares its data with the live one, so a changed file must be replaced
            // in the copy and not written in place. When link fails, for example at the link
            // limit, the code goes on to a real copy.
            if (S_ISREG(info.st_mode) && ::link(source.c_str(), target.c_str()) == 0) continue;
            std::error_code copyFailed;
            if (S_ISREG(info.st_mode))
                fs::copy_file(source, target, copyFailed);
            else
                fs::copy_symlink(source, target, copyFailed);
            if (copyFailed) {
                // The filesystem library reports through its own code, while switchFailed reads
                // errno.
                errno = copyFailed.value();
                return switchFailed(error, "cannot copy " + source);
            }
        }
    }
    if (failed) {
        errno = failed.value();
        return switchFailed(error, "cannot list " + from);
    }
    return ::chmod(to.c_str(), mode) == 0 || switchFailed(error, "cannot set the mode of " + to);
}

} // namespace

void FolderSwitch::setStepHook(StepHook hook) {
    s_stepHook = hook;
}

void FolderSwitch::step(const char* what) {
    if (StepHook hook = s_stepHook.load()) hook(what);
}

bool FolderSwitch::linkTree(const std::string& live, const std::string& copy, const std::string& skip,
                            std::string* error) {
    const std::string from = trimmedFolder(live);
    struct stat info {};
    if (::lstat(from.c_str(), &info) != 0) {
        FolderSwitch::step("mkdir");
        return ::mkdir(trimmedFolder(copy).c_str(), 0777) == 0 ||
               switchFailed(error, "cannot create " + copy);
    }
    if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return switchFailed(error, from + " is no folder");
    }
    return linkFolder(from, trimmedFolder(copy), trimmedFolder(skip), info.st_mode & 07777, error);
}

bool FolderSwitch::switchIn(const std::string& tree, const std::string& live, const std::string& aside,
                            bool exchange, std::string* error) {
    const std::string from = trimmedFolder(tree);
    const std::string to = trimmedFolder(live);
    const std::string old = trimmedFolder(aside);
    // Comes before any rename, so that after a power loss the live name does not point to a tree
    // whose files never reached the disk.
    syncTree(from);
    if (!pathPresent(to)) {
        step("rename");
        if (::rename(from.c_str(), to.c_str()) != 0) return switchFailed(error, "cannot rename " + from);
        syncParent(to);
        return true;
    }
    if (exchange) {
        step("exchange");
        // After the exchange the old tree sits at from, which is why from is removed. The switch
        // already stands by then, so a failed removal does not change the result.
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0) {
            syncParent(to);
            removeTree(from);
            return true;
        }
        // These three errors mean the exchange is not supported here and lead to the two renames
        // below. With any other error the switch stops, and nothing has moved.
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
            return switchFailed(error, "cannot exchange " + from + " and " + to);
    }
    // While live is aside, recover puts it back.
    if (pathPresent(old) && !removeTree(old)) return switchFailed(error, "cannot remove " + old);
    // The aside place was emptied above because rename cannot replace a folder that has entries.
    step("rename");
    if (::rename(to.c_str(), old.c_str()) != 0) return switchFailed(error, "cannot rename " + to);
    syncParent(old);
    step("rename");
    if (::rename(from.c_str(), to.c_str()) != 0) {
        // Reported before the rename back, which could overwrite errno.
        switchFailed(error, "cannot rename " + from);
        ::rename(old.c_str(), to.c_str());
        return false;
    }
    syncParent(to);
    removeTree(old);
    return true;
}

bool FolderSwitch::recover(const std::string& live, const std::string& aside) {
    const std::string to = trimmedFolder(live);
    const std::string old = trimmedFolder(aside);
    if (!pathPresent(old)) return false;
    // Both present means the second rename went through, so live is the new tree and aside only
    // the old one.
    if (pathPresent(to)) {
        removeTree(old);
        return false;
    }
    step("rename");
    if (::rename(old.c_str(), to.c_str()) != 0) return false;
    syncParent(to);
    return true;
}

} // namespace kite::extension
