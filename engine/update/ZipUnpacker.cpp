/*
 * Unpacks a zip by building the result in a fresh staging folder before anything live changes.
 * unpack writes the entries under "files", compares them with the zip's own folder and renames
 * them in one by one, with a record that a failed rename walks backwards. install writes them over
 * a tree made from the live folder and has FolderSwitch put that tree in its place. Both go
 * through unpackEntries, which checks names, links, folders and size, and both remove the staging
 * folder whether they succeed or fail. recoverInstall needs the same two folders as install, since
 * the old tree's path is derived from them.
 */
#include "update/ZipUnpacker.h"

#include "base/FileIO.h"
#include "update/FolderSwitch.h"
#include "update/Manifest.h"

#include <minizip/unzip.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace kite::extension {

namespace {

// Inflated bytes handed to one write; a file of up to this size takes one.
constexpr size_t kChunkSize = 64 * 1024;

// Returns false so that a caller can give the reason and leave in one statement; with a null error
// the reason is dropped.
bool fail(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return false;
}

// Unix archivers keep the file mode in the upper 16 bits of the external attributes: 0xA1FF0000
// shifts down to octal 0120777, whose type bits are those of a link.
bool isSymbolicLink(const unz_file_info& info) {
    const unsigned long mode = info.external_fa >> 16;
    return (mode & S_IFMT) == S_IFLNK;
}

// A symbolic link counts as OTHER even when it points to a folder, because lstat reports the link
// itself; a staged folder that meets one is therefore a clash and is not merged through it.
enum class Place { EMPTY, FOLDER, OTHER };

// What is at the path, its last component not followed.
Place placeAt(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return Place::EMPTY;
    return S_ISDIR(info.st_mode) ? Place::FOLDER : Place::OTHER;
}

// A new file at path, open for writing; -1 with errno set when it cannot be made (EISDIR: a
// folder is there). A file already there may be a link of a live one: it is replaced, never
// written through.
int createFile(const fs::path& path) {
    // O_EXCL refuses any name that exists, a symbolic link included, so the open cannot end up on
    // the file behind it.
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
    int fd = ::open(path.c_str(), kFlags, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
    if (placeAt(path) == Place::FOLDER) {
        errno = EISDIR;
        return -1;
    }
    // Unlinking drops this name alone. Another hard link to the same file keeps the old content,
    // so a live file sharing it stays as it was.
    if (::unlink(path.c_str()) != 0) return -1;
    return ::open(path.c_str(), kFlags, 0666);
}

// An open file closed once: by close(), which reports the result, or when it goes.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : _fd(fd) {}
    ~FileDescriptor() { close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return _fd; }
    bool close() {
        // The member becomes -1 before the close, so the destructor does nothing after an explicit
        // close() and the number, which the system may reuse, is not closed twice.
        const int fd = std::exchange(_fd, -1);
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int _fd;
};

// A staged entry whose place in target holds the other kind: a file where a folder is, or the
// reverse.
bool clashes(const fs::path& staged, const fs::path& target) {
    // Runs before the first rename, so a clash deep in the tree is found while the target is still
    // untouched. A walk that breaks off with an error counts as a clash too, since the rest was
    // not compared.
    std::error_code failed;
    for (fs::recursive_directory_iterator it(staged, failed), end; !failed && it != end;
         it.increment(failed)) {
        const Place place = placeAt(target / fs::relative(it->path(), staged));
        if (place != Place::EMPTY && (place == Place::FOLDER) != it->is_directory()) return true;
    }
    return static_cast<bool>(failed);
}

// The renames done so far, undone in reverse order when a later one fails.
class Moves {
public:
    explicit Moves(fs::path replaced) : _replaced(std::move(replaced)) {}
    bool move(const fs::path& from, const fs::path& to) {
        FolderSwitch::step("rename");
        std::error_code failed;
        fs::rename(from, to, failed);
        if (failed) return false;
        // Recorded only after the rename worked, so undo() reverses nothing that did not happen.
        _done.emplace_back(from, to);
        return true;
    }
    // A file already at the destination goes aside first, so that it can be put back.
    bool replace(const fs::path& from, const fs::path& to) {
        // The number of renames so far serves as the name set aside, which keeps equal file names
        // from different folders apart: the first replaced file becomes "0", its successor's move
        // makes the count 2, and the next one becomes "2".
        if (placeAt(to) != Place::EMPTY && !move(to, _replaced / std::to_string(_done.size()))) return false;
        return move(from, to);
    }
    void undo() {
        std::error_code ignored;
        // The reverse order matters for a replaced file: the new one has to leave the destination
        // before the old one can return to it. One failed rename does not stop the others.
        for (auto it = _done.rbegin(); it != _done.rend(); ++it) fs::rename(it->second, it->first, ignored);
        _done.clear();
    }

private:
    fs::path _replaced;
    std::vector<std::pair<fs::path, fs::path>> _done;
};

// Moves every staged entry into the target, folders merged into existing ones.
bool moveIntoPlace(const fs::path& staged, const fs::path& target, Moves& moves) {
    std::error_code failed;
    for (fs::directory_iterator it(staged, failed), end; !failed && it != end; it.increment(failed)) {
        const fs::path destination = target / it->path().filename();
        // Only a folder that exists on both sides is entered. A folder new to the target moves
        // whole, with its contents, in a single rename.
        if (it->is_directory() && placeAt(destination) == Place::FOLDER) {
            if (!moveIntoPlace(it->path(), destination, moves)) return false;
        } else if (!moves.replace(it->path(), destination)) {
            return false;
        }
    }
    return !failed;
}

// Errors are ignored, so a staging folder that cannot be removed does not change the result the
// caller already has.
void removeStaging(const fs::path& staging) {
    FolderSwitch::step("remove");
    std::error_code ignored;
    fs::remove_all(staging, ignored);
}

class Archive {
public:
    explicit Archive(const std::string& path) : _file(unzOpen(path.c_str())) {}
    ~Archive() {
        if (_file) unzClose(_file);
    }
    unzFile get() const { return _file; }

private:
    unzFile _file;
};

// The archive readable and a staging folder of its own made inside parent.
bool openWithStaging(const Archive& archive, const std::string& zipPath, const std::string& parent,
                     std::string* staging, std::string* error) {
    // Checked first, so an unreadable zip creates no staging folder.
    if (!archive.get()) return fail(error, "cannot open " + zipPath);
    std::string pattern = (fs::path(parent) / ".unpack-XXXXXX").string();
    FolderSwitch::step("mkdir");
    // mkdtemp replaces the X's in the string itself, so pattern holds the real path afterwards.
    if (!mkdtemp(pattern.data())) return fail(error, "cannot create a staging folder");
    *staging = pattern;
    return true;
}

// Writes every entry under staging; the byte count may not pass the cap.
bool unpackEntries(unzFile zip, const fs::path& staging, const fs::path& target, uint64_t maxTotalBytes,
                   std::string* error) {
    unz_global_info global;
    if (unzGetGlobalInfo(zip, &global) != UNZ_OK) return fail(error, "cannot read the archive");
    uint64_t total = 0;
    std::vector<char> chunk(kChunkSize);
    fs::path lastParent;
    for (uLong i = 0; i < global.number_entry; ++i) {
        if (i > 0 && unzGoToNextFile(zip) != UNZ_OK) return fail(error, "cannot move to the next entry");
        char name[ZipUnpacker::kNameBufferSize];
        unz_file_info info;
        if (unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            return fail(error, "cannot read an entry");
        // minizip ends the name with a zero only when it is shorter than the buffer: 511 bytes
        // fit, 512 are refused before the buffer is read as a string.
        if (info.size_filename >= sizeof name) return fail(error, "an entry name is too long");
        const std::string entry = name;
        // Zip marks a folder with a trailing slash; "a/b/" is checked and created as "a/b".
        const bool folder = !entry.empty() && entry.back() == '/';
        const std::string relative = folder ? entry.substr(0, entry.size() - 1) : entry;
        if (!Manifest::isSafeRelativePath(relative))
            return fail(error, "entry " + entry + " leaves the folder");
        if (isSymbolicLink(info)) return fail(error, "entry " + entry + " is a symbolic link");
        const fs::path staged = staging / relative;
        std::error_code failed;
        if (folder) {
            FolderSwitch::step("mkdir");
            fs::create_directories(staged, failed);
            if (failed) return fail(error, "cannot create folder " + entry);
            continue;
        }
        // A file's folder must have come from an earlier folder entry or exist already.
        const fs::path parent = fs::path(relative).parent_path();
        // Remembering the last parent spares a run of files in one folder the repeated lookups. A
        // folder that exists only in the target is made in staging as well, so that the file can
        // be created there.
        if (!parent.empty() && parent != lastParent) {
            if (!fs::is_directory(staging / parent) && !fs::is_directory(target / parent))
                return fail(error, "no folder for entry " + entry);
            fs::create_directories(staging / parent, failed);
            lastParent = parent;
        }
        if (unzOpenCurrentFile(zip) != UNZ_OK) return fail(error, "cannot open entry " + entry);
        FolderSwitch::step("write");
        FileDescriptor out(createFile(staged));
        if (out.get() < 0) {
            // Read before the zip entry is closed, as that call may change errno.
            const bool folderThere = errno == EISDIR;
            unzCloseCurrentFile(zip);
            return fail(error, folderThere ? "entry " + entry + " is a file where a folder is"
                                           : "cannot create " + entry);
        }
        int read;
        while ((read = unzReadCurrentFile(zip, chunk.data(), kChunkSize)) > 0) {
            total += static_cast<uint64_t>(read);
            // The total runs over all entries and is tested before the write, so a chunk that
            // passes the cap does not reach the disk.
            if (total > maxTotalBytes) {
                unzCloseCurrentFile(zip);
                return fail(error, "the archive unpacks to more than the cap");
            }
            if (!platform::writeAll(out.get(), std::string_view(chunk.data(), static_cast<size_t>(read)))) {
                unzCloseCurrentFile(zip);
                return fail(error, "cannot write " + entry);
            }
        }
        // minizip compares the checksum when a fully read entry is closed, so damage can show up
        // here even though each read succeeded.
        if (unzCloseCurrentFile(zip) != UNZ_OK || read < 0)
            return fail(error, "entry " + entry + " is damaged");
        // Some file systems report a failed write only at close, so this result counts as well.
        if (!out.close()) return fail(error, "cannot write " + entry);
    }
    return true;
}

} // namespace

bool ZipUnpacker::unpack(const std::string& zipPath, const std::string& stagingParent, uint64_t maxTotalBytes,
                         std::string* error) {
    const size_t separator = zipPath.find_last_of("/\\");
    if (separator == std::string::npos) return fail(error, "the zip path has no folder");
    // The separator stays in the path, so a zip at "/a.zip" gives "/" and not an empty folder.
    const fs::path target = zipPath.substr(0, separator + 1);
    Archive archive(zipPath);
    std::string staging;
    if (!openWithStaging(archive, zipPath, stagingParent, &staging, error)) return false;
    const fs::path files = fs::path(staging) / "files";
    // Replaced files wait here until the moves are over and go with the staging folder. Both
    // subfolders are reached by rename, so stagingParent has to be on the target's file system.
    const fs::path replaced = fs::path(staging) / "replaced";
    std::error_code failed;
    bool ok = fs::create_directory(files, failed) && fs::create_directory(replaced, failed);
    if (!ok) fail(error, "cannot create a staging folder");
    ok = ok && unpackEntries(archive.get(), files, target, maxTotalBytes, error);
    if (ok && clashes(files, target))
        ok = fail(error, "an entry is a file where a folder is, or the reverse");
    Moves moves(replaced);
    if (ok && !moveIntoPlace(files, target, moves)) {
        moves.undo();
        ok = fail(error, "cannot move the unpacked files into place");
    }
    removeStaging(staging);
    return ok;
}

bool ZipUnpacker::install(const std::string& zipPath, const std::string& liveFolder,
                          const std::string& stagingParent, uint64_t maxTotalBytes, std::string* error) {
    Archive archive(zipPath);
    std::string staging;
    if (!openWithStaging(archive, zipPath, stagingParent, &staging, error)) return false;
    const std::string tree = staging + "/tree";
    // The order carries the guarantee: the tree is linked, then filled, and only a complete one is
    // switched in. A failure in either of the first two steps skips the switch.
    bool ok = FolderSwitch::linkTree(liveFolder, tree, zipPath, error) &&
              unpackEntries(archive.get(), tree, tree, maxTotalBytes, error) &&
              FolderSwitch::switchIn(tree, liveFolder, asidePath(liveFolder, stagingParent), true, error);
    removeStaging(staging);
    return ok;
}

// Trailing slashes go first because the file name of "/data/live/" would be empty. With
// "/data/tmp" as the parent, both "/data/live" and "/data/live/" give "/data/tmp/live.old".
std::string ZipUnpacker::asidePath(const std::string& liveFolder, const std::string& stagingParent) {
    std::string name = liveFolder;
    while (!name.empty() && name.back() == '/') name.pop_back();
    return (fs::path(stagingParent) / (fs::path(name).filename().string() + ".old")).string();
}

bool ZipUnpacker::recoverInstall(const std::string& liveFolder, const std::string& stagingParent) {
    return FolderSwitch::recover(liveFolder, asidePath(liveFolder, stagingParent));
}

} // namespace kite::extension
