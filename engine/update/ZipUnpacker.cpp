#include "update/ZipUnpacker.h"

#include "update/Manifest.h"

#include <minizip/unzip.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace kite::extension {

namespace {

constexpr size_t kChunkSize = 8192;

bool fail(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return false;
}

bool isSymbolicLink(const unz_file_info& info) {
    const unsigned long mode = info.external_fa >> 16;
    return (mode & S_IFMT) == S_IFLNK;
}

// Moves every staged entry into the target, folders merged into existing ones.
bool moveIntoPlace(const fs::path& staged, const fs::path& target) {
    std::error_code failed;
    for (const fs::directory_entry& entry : fs::directory_iterator(staged, failed)) {
        const fs::path destination = target / entry.path().filename();
        if (entry.is_directory() && !fs::exists(destination, failed)) {
            fs::rename(entry.path(), destination, failed);
            if (failed) return false;
        } else if (entry.is_directory()) {
            fs::create_directories(destination, failed);
            if (failed || !moveIntoPlace(entry.path(), destination)) return false;
        } else {
            fs::rename(entry.path(), destination, failed);
            if (failed) return false;
        }
    }
    return !failed;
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
        if (info.size_filename >= sizeof name) return fail(error, "an entry name is too long");
        const std::string entry = name;
        const bool folder = !entry.empty() && entry.back() == '/';
        const std::string relative = folder ? entry.substr(0, entry.size() - 1) : entry;
        if (!Manifest::isSafeRelativePath(relative))
            return fail(error, "entry " + entry + " leaves the folder");
        if (isSymbolicLink(info)) return fail(error, "entry " + entry + " is a symbolic link");
        const fs::path staged = staging / relative;
        std::error_code failed;
        if (folder) {
            fs::create_directories(staged, failed);
            if (failed) return fail(error, "cannot create folder " + entry);
            continue;
        }
        // A file's folder must have come from an earlier folder entry or exist already.
        const fs::path parent = fs::path(relative).parent_path();
        if (!parent.empty() && parent != lastParent) {
            if (!fs::is_directory(staging / parent) && !fs::is_directory(target / parent))
                return fail(error, "no folder for entry " + entry);
            fs::create_directories(staging / parent, failed);
            lastParent = parent;
        }
        if (unzOpenCurrentFile(zip) != UNZ_OK) return fail(error, "cannot open entry " + entry);
        std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(staged.c_str(), "wb"), std::fclose);
        if (!out) {
            unzCloseCurrentFile(zip);
            return fail(error, "cannot create " + entry);
        }
        int read;
        while ((read = unzReadCurrentFile(zip, chunk.data(), kChunkSize)) > 0) {
            total += static_cast<uint64_t>(read);
            if (total > maxTotalBytes) {
                unzCloseCurrentFile(zip);
                return fail(error, "the archive unpacks to more than the cap");
            }
            if (std::fwrite(chunk.data(), 1, static_cast<size_t>(read), out.get()) !=
                static_cast<size_t>(read)) {
                unzCloseCurrentFile(zip);
                return fail(error, "cannot write " + entry);
            }
        }
        if (unzCloseCurrentFile(zip) != UNZ_OK || read < 0)
            return fail(error, "entry " + entry + " is damaged");
    }
    return true;
}

} // namespace

bool ZipUnpacker::unpack(const std::string& zipPath, const std::string& stagingParent, uint64_t maxTotalBytes,
                         std::string* error) {
    const size_t separator = zipPath.find_last_of("/\\");
    if (separator == std::string::npos) return fail(error, "the zip path has no folder");
    const fs::path target = zipPath.substr(0, separator + 1);
    Archive archive(zipPath);
    if (!archive.get()) return fail(error, "cannot open " + zipPath);
    std::string pattern = (fs::path(stagingParent) / ".unpack-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return fail(error, "cannot create a staging folder");
    const fs::path staging = pattern;
    bool ok = unpackEntries(archive.get(), staging, target, maxTotalBytes, error);
    if (ok && !moveIntoPlace(staging, target)) ok = fail(error, "cannot move the unpacked files into place");
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    return ok;
}

} // namespace kite::extension
