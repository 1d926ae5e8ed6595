/*
 * Turns resource names into paths, reads files and zip members into memory, and creates, renames
 * and removes entries on disk. A relative name goes through the lookup dictionary and then through
 * the search paths and resolution orders; the first existing file wins and is remembered in
 * _fullPathCache. A cached file path is returned without another look at the disk, so the setters
 * that replace the search settings also clear the cache. init copies _defaultResRootPath into the
 * search list, so the root must be set before it runs.
 */
#include "base/FileUtils.h"

#include "base/Folders.h"
#include "base/Log.h"
#include "base/WritableArea.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <sys/stat.h>
#include <unzip.h>
#include <utility>

namespace kite {

FileUtils* FileUtils::s_sharedFileUtils = nullptr;

namespace {

// Read by findFile on the texture loader's thread too.
std::atomic<bool> s_popupNotify{true};

// Empty stays empty; anything else ends with "/".
std::string normalisedEntry(std::string entry) {
    // "res/hd" becomes "res/hd/", which lets the search build paths by plain concatenation.
    if (!entry.empty() && entry.back() != '/') entry += '/';
    return entry;
}

// The part up to and including the last "/", or empty.
std::string directoryPart(const std::string& path) {
    // "ui/hd/a.png" gives "ui/hd/" and "a.png" gives "". As the slash is included, the rest of the
    // path from that length on is the bare file name.
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Callback of the nftw walk in removeDirectory. std::remove handles files and empty directories
// alike. A nonzero return stops the walk and becomes its result, so entries deleted before the
// failure stay deleted.
int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    if (std::remove(path) == 0) return 0;
    kite::log("Fail to remove:%s ", path);
    return -1;
}

} // namespace

// Resetting the pointer makes a second call harmless, since deleting null does nothing. References
// obtained from getSearchPaths or getFullPathCache end with the instance.
void FileUtils::destroyInstance() {
    delete s_sharedFileUtils;
    s_sharedFileUtils = nullptr;
}

FileUtils::FileUtils() = default;
FileUtils::~FileUtils() = default;

// Starts with the default root as the one search path and "" as the one resolution order. The
// empty order is needed: with no entry at all the inner search loop would never run and no
// relative name would be found.
bool FileUtils::init() {
    _searchPathArray.assign(1, _defaultResRootPath);
    _searchResolutionsOrderArray.assign(1, "");
    return true;
}

void FileUtils::purgeCachedEntries() {
    _fullPathCache.clear();
}

// --- reading ---

Data FileUtils::getData(const std::string& filename, bool forString) {
    Data data;
    if (filename.empty()) return data;
    std::string fullPath = getInstance()->findFile(filename);
    if (fullPath.empty() ||
        !platform::checkReadablePath(fullPath, forString ? "getStringFromFile" : "getDataFromFile"))
        return data;
    FILE* fp = std::fopen(fullPath.c_str(), forString ? "rt" : "rb");
    if (fp == nullptr) return data;
    // A folder opens too, and its end lies far past anything that could be allocated.
    struct stat status;
    if (fstat(fileno(fp), &status) != 0 || !S_ISREG(status.st_mode)) {
        std::fclose(fp);
        return data;
    }
    // Stays -1 when either the seek or ftell fails, so the single test below covers both.
    long size = -1;
    if (std::fseek(fp, 0, SEEK_END) == 0) size = std::ftell(fp);
    if (size < 0 || std::fseek(fp, 0, SEEK_SET) != 0) {
        std::fclose(fp);
        return data;
    }
    // Text mode needs one byte more for the terminator. For an empty binary file malloc(0) may
    // return null or a pointer; both ways end in the same empty Data.
    auto* buffer = static_cast<unsigned char*>(std::malloc(size_t(size) + (forString ? 1 : 0)));
    if (buffer == nullptr) {
        std::fclose(fp);
        return data;
    }
    // The file can shrink after it was measured, so from here on the count really read is used,
    // not the size.
    size_t read = std::fread(buffer, 1, size_t(size), fp);
    std::fclose(fp);
    if (forString) buffer[read] = '\0';
    if (read > 0) {
        // The buffer is handed over to data and not freed here. When nothing was read there is
        // nothing to hand over, and it is freed instead.
        data.fastSet(buffer, int64_t(read));
    } else {
        std::free(buffer);
    }
    return data;
}

// A missing, refused or empty file leaves the Data from getData unset, so all three come back as
// an empty string and the caller cannot tell them apart.
std::string FileUtils::getStringFromFile(const std::string& filename) {
    Data data = getData(filename, true);
    if (data.isNull()) return std::string();
    // The buffer holds a zero after the last byte read; the text ends at the first zero.
    return std::string(reinterpret_cast<const char*>(data.getBytes()));
}

Data FileUtils::getDataFromFile(const std::string& filename) {
    return getData(filename, false);
}

unsigned char* FileUtils::getFileData(const std::string& filename, const char* mode, ssize_t* size) {
    *size = 0;
    std::string fullPath = findFile(filename);
    if (fullPath.empty() || !platform::checkReadablePath(fullPath, "getFileData")) return nullptr;
    FILE* fp = std::fopen(fullPath.c_str(), mode);
    if (fp == nullptr) return nullptr;
    long length = -1;
    if (std::fseek(fp, 0, SEEK_END) == 0) length = std::ftell(fp);
    if (length < 0 || std::fseek(fp, 0, SEEK_SET) != 0) {
        std::fclose(fp);
        return nullptr;
    }
    // Asks for at least one byte because malloc(0) may return null. An empty file thus gives a
    // buffer with size 0, while null means failure.
    auto* buffer = static_cast<unsigned char*>(std::malloc(length > 0 ? size_t(length) : 1));
    if (buffer != nullptr) *size = ssize_t(std::fread(buffer, 1, size_t(length), fp));
    std::fclose(fp);
    return buffer;
}

unsigned char* FileUtils::getFileDataFromZip(const std::string& zipFilePath, const std::string& filename,
                                             ssize_t* size) {
    *size = 0;
    // The archive path is used as given; it does not go through the search paths as the names of
    // plain files do.
    if (zipFilePath.empty() || !platform::checkReadablePath(zipFilePath, "getFileDataFromZip"))
        return nullptr;
    unzFile zip = unzOpen(zipFilePath.c_str());
    if (zip == nullptr) return nullptr;

    unsigned char* buffer = nullptr;
    char memberName[260];
    unz_file_info info{};
    // The 1 asks for a case-sensitive match of the member name. The member is opened last, so a
    // failure in any of the three steps leaves nothing but the archive itself to close.
    if (unzLocateFile(zip, filename.c_str(), 1) == UNZ_OK &&
        unzGetCurrentFileInfo(zip, &info, memberName, sizeof(memberName), nullptr, 0, nullptr, 0) == UNZ_OK &&
        unzOpenCurrentFile(zip) == UNZ_OK) {
        const size_t length = info.uncompressed_size;
        // The declared size is the archive's word: the buffer grows with what is really read.
        size_t capacity = std::min<size_t>(length, 1u << 16);
        buffer = static_cast<unsigned char*>(std::malloc(capacity > 0 ? capacity : 1));
        size_t read = 0;
        while (buffer != nullptr && read < length) {
            if (read == capacity) {
                // Doubles up to the declared length: a member of 200000 bytes starts with 65536,
                // then grows to 131072 and then to 200000.
                capacity = std::min<size_t>(length, capacity * 2);
                auto* grown = static_cast<unsigned char*>(std::realloc(buffer, capacity));
                // A failed realloc leaves the old block allocated, so it is freed before the
                // pointer to it is overwritten.
                if (grown == nullptr) std::free(buffer);
                buffer = grown;
                if (buffer == nullptr) break;
            }
            // unzReadCurrentFile takes an unsigned length and returns the count as an int; a limit
            // of 1 GiB per call fits both.
            size_t chunk = std::min<size_t>(capacity - read, 1u << 30);
            int n = unzReadCurrentFile(zip, buffer + read, unsigned(chunk));
            // 0 means the data ended and a negative value is an error. Either one leaves read
            // below length, which the check after closing turns into a failure.
            if (n <= 0) break;
            read += size_t(n);
        }
        // A short read or a CRC mismatch (reported on close) leaves no usable member.
        int closed = unzCloseCurrentFile(zip);
        if (buffer != nullptr && (read != length || closed != UNZ_OK)) {
            std::free(buffer);
            buffer = nullptr;
        }
        if (buffer != nullptr) *size = ssize_t(length);
    }
    unzClose(zip);
    return buffer;
}

// --- resolution ---

std::string FileUtils::fullPathForFilename(const std::string& filename) {
    if (filename.empty()) return std::string();
    // Unlike findFile, this gives back the requested name when the search fails, so a non-empty
    // result is no proof that the file exists.
    std::string found = searchFullPathForFilename(filename);
    // Moved out, not copied.
    if (found.empty()) return filename;
    return found;
}

std::string FileUtils::findFile(const std::string& filename) const {
    if (filename.empty()) return std::string();
    std::string fullPath = searchFullPathForFilename(filename);
    // An absolute name is its own full path, found or not.
    if (!fullPath.empty() && (!isAbsolutePath(filename) || isFileExistInternal(fullPath))) return fullPath;
    if (s_popupNotify) kite::log("file not found: %s", filename.c_str());
    return std::string();
}

std::string FileUtils::searchFullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return std::string();
    // Returns before the cache is touched. The cache has no lock, so only absolute names can be
    // looked up from several threads at once.
    if (isAbsolutePath(filename)) return filename;
    auto cached = _fullPathCache.find(filename);
    if (cached != _fullPathCache.end()) return cached->second;

    // The dictionary is applied once, before the loops, but the cache key below remains the name
    // that was asked for. A new dictionary therefore has to clear the cache.
    const std::string newFilename = getNewFilename(filename);
    // All resolution orders of one search path are tried before the next path. With paths "/a/"
    // and "/b/" and orders "hd/" and "", the name "ui/x.png" is tried as /a/ui/hd/x.png,
    // /a/ui/x.png, /b/ui/hd/x.png and /b/ui/x.png.
    for (const std::string& searchPath : _searchPathArray) {
        for (const std::string& resolution : _searchResolutionsOrderArray) {
            std::string fullPath = getPathForFilename(newFilename, resolution, searchPath);
            if (!fullPath.empty()) {
                _fullPathCache.emplace(filename, fullPath);
                return fullPath;
            }
        }
    }
    // A miss is not cached, so a file created later is found by the next search.
    return std::string();
}

// Replaces the name at most once: the replacement is not looked up again, and a name without an
// entry passes through unchanged.
std::string FileUtils::getNewFilename(const std::string& filename) const {
    auto entry = _filenameLookupDict.find(filename);
    return entry == _filenameLookupDict.end() ? filename : entry->second.asString();
}

std::string FileUtils::getPathForFilename(const std::string& filename, const std::string& resolutionDirectory,
                                          const std::string& searchPath) const {
    // The resolution directory goes between the name's own folder and the file, so the name has to
    // be split first.
    std::string directory = directoryPart(filename);
    std::string file = filename.substr(directory.size());
    return getFullPathForDirectoryAndFilename(searchPath + directory + resolutionDirectory, file);
}

std::string FileUtils::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                          const std::string& filename) const {
    std::string fullPath = directory;
    if (!fullPath.empty() && fullPath.back() != '/') fullPath += '/';
    fullPath += filename;
    // The empty string is what the search loops read as "not here, try the next one".
    return isFileExistInternal(fullPath) ? fullPath : std::string();
}

// Gives a sibling of relativeFile without checking that it exists: "bg.png" with "ui/menu.plist"
// gives "ui/bg.png".
std::string FileUtils::fullPathFromRelativeFile(const std::string& filename,
                                                const std::string& relativeFile) {
    return directoryPart(relativeFile) + getNewFilename(filename);
}

// --- search paths, resolution orders, lookup dictionary ---

void FileUtils::setSearchPaths(const std::vector<std::string>& searchPaths) {
    std::vector<std::string> paths;
    bool hasDefaultRoot = false;
    for (const std::string& path : searchPaths) {
        // A relative entry is placed below the default root: with the root "/app/", "mods" becomes
        // "/app/mods/".
        std::string entry = normalisedEntry(isAbsolutePath(path) ? path : _defaultResRootPath + path);
        // Compared after the slash is added, so the default root is recognised with or without one
        // in the argument, provided _defaultResRootPath itself ends in "/".
        hasDefaultRoot = hasDefaultRoot || entry == _defaultResRootPath;
        paths.push_back(std::move(entry));
    }
    // The default root goes last, so the caller's paths take priority and files in the root can
    // still be found.
    if (!hasDefaultRoot) paths.push_back(_defaultResRootPath);
    _fullPathCache.clear();
    _searchPathArray = std::move(paths);
}

// With front set the new entry is tried before all the present ones, otherwise after them.
void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string entry = normalisedEntry(isAbsolutePath(path) ? path : _defaultResRootPath + path);
    if (front) {
        _searchPathArray.insert(_searchPathArray.begin(), std::move(entry));
    } else {
        _searchPathArray.push_back(std::move(entry));
    }
}

const std::vector<std::string>& FileUtils::getSearchPaths() const {
    return _searchPathArray;
}

void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder) {
    std::vector<std::string> orders;
    bool hasEmpty = false;
    for (const std::string& order : searchResolutionsOrder) {
        hasEmpty = hasEmpty || order.empty();
        orders.push_back(normalisedEntry(order));
    }
    // The empty order is tried last, as the fallback to the file directly in its folder when no
    // resolution variant exists.
    if (!hasEmpty) orders.emplace_back();
    _fullPathCache.clear();
    _searchResolutionsOrderArray = std::move(orders);
}

void FileUtils::addSearchResolutionsOrder(const std::string& order, bool front) {
    std::string entry = normalisedEntry(order);
    if (front) {
        _searchResolutionsOrderArray.insert(_searchResolutionsOrderArray.begin(), std::move(entry));
    } else {
        _searchResolutionsOrderArray.push_back(std::move(entry));
    }
}

const std::vector<std::string>& FileUtils::getSearchResolutionsOrder() const {
    return _searchResolutionsOrderArray;
}

void FileUtils::setFilenameLookupDictionary(const ValueMap& filenameLookupDict) {
    _fullPathCache.clear();
    _filenameLookupDict = filenameLookupDict;
}

void FileUtils::loadFilenameLookupDictionaryFromFile(const std::string& filename) {
    std::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty()) return;
    ValueMap dict = getInstance()->getValueMapFromFile(fullPath);
    // Each early return from here on keeps the dictionary in force, so a missing or unsuitable
    // file does not wipe it.
    if (dict.empty()) return;
    auto metadata = dict.find("metadata");
    // The type is tested before asValueMap is called, as the file could hold any kind of value
    // under this key.
    if (metadata == dict.end() || metadata->second.getType() != Value::Type::MAP) return;
    const ValueMap& meta = metadata->second.asValueMap();
    auto version = meta.find("version");
    if (version == meta.end() || version->second.asInt() != 1) return;
    // A version-1 file without a "filenames" dictionary changes nothing.
    auto filenames = dict.find("filenames");
    if (filenames == dict.end() || filenames->second.getType() != Value::Type::MAP) return;
    // Replaces the whole dictionary rather than merging into it, and clears the cache on the way.
    setFilenameLookupDictionary(filenames->second.asValueMap());
}

void FileUtils::setPopupNotify(bool notify) {
    s_popupNotify = notify;
}
bool FileUtils::isPopupNotify() const {
    return s_popupNotify;
}

// --- property lists (the platform provides them) ---

ValueMap FileUtils::getValueMapFromFile(const std::string&) {
    return ValueMap();
}
bool FileUtils::writeToFile(const ValueMap&, const std::string&) {
    return false;
}
ValueVector FileUtils::getValueVectorFromFile(const std::string&) {
    return ValueVector();
}

// --- file system ---

bool FileUtils::isAbsolutePath(const std::string& path) const {
    return !path.empty() && path[0] == '/';
}

bool FileUtils::isFileExist(const std::string& filename) const {
    // A search only finds what exists.
    const bool absolute = isAbsolutePath(filename);
    const std::string fullPath = absolute ? filename : searchFullPathForFilename(filename);
    if (fullPath.empty() || (absolute && !isFileExistInternal(fullPath))) return false;
    // The path check has the last word: a file that exists but may not be read is reported as
    // missing.
    return platform::checkReadablePath(fullPath, "isFileExist");
}

bool FileUtils::isDirectoryExistInternal(const std::string& dirPath) const {
    struct stat st {};
    // stat follows symbolic links, so a link to a directory counts as a directory.
    return stat(dirPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileUtils::isDirectoryExist(const std::string& dirPath) const {
    if (isAbsolutePath(dirPath)) return isDirectoryExistInternal(dirPath);
    auto cached = _fullPathCache.find(dirPath);
    // The cached path is tested on disk again, so a directory removed since then is not reported
    // as present.
    if (cached != _fullPathCache.end()) return isDirectoryExistInternal(cached->second);
    for (const std::string& searchPath : _searchPathArray) {
        for (const std::string& resolution : _searchResolutionsOrderArray) {
            std::string candidate = searchPath + dirPath + resolution;
            if (isDirectoryExistInternal(candidate)) {
                _fullPathCache.emplace(dirPath, candidate);
                return true;
            }
        }
    }
    return false;
}

bool FileUtils::makeDirectory(const std::string& dirPath) const {
    if (isDirectoryExist(dirPath)) return true;
    // Makes a single level, with permissions 0777 less the umask; a missing parent makes it fail.
    if (mkdir(dirPath.c_str(), 0777) == 0) return true;
    // Someone else may have made it meanwhile; a file of that name is no directory.
    return errno == EEXIST && isDirectoryExistInternal(dirPath);
}

bool FileUtils::createDirectory(const std::string& dirPath) {
    if (isDirectoryExist(dirPath)) return true;
    // Comes after the existence test, so an existing directory outside the writable area still
    // gives true: nothing has to be written for it.
    if (!platform::checkWritablePath(dirPath, "createDirectory", true)) return false;
    return makeDirectory(platform::absolutePath(dirPath));
}

bool FileUtils::createDirectories(const std::string& dirPath) {
    if (isDirectoryExist(dirPath)) return true;
    if (!platform::checkWritablePath(dirPath, "createDirectories", true)) return false;

    // Components keep the separator that ends them: "/a/b" gives "/", "a/", "b".
    std::vector<std::string> components;
    std::string component;
    for (char c : platform::absolutePath(dirPath)) {
        component += c;
        if (c == '/') {
            components.push_back(component);
            component.clear();
        }
    }
    // Without a trailing "/" the last component is still pending after the loop.
    if (!component.empty()) components.push_back(std::move(component));

    std::string prefix;
    for (const std::string& part : components) {
        prefix += part;
        // "/a/b" is made as "/", "/a/" and "/a/b"; those that exist already count as success. Only
        // the full target went through the writable check, not each parent. Directories made
        // before a failure are left in place.
        if (!makeDirectory(prefix)) return false;
    }
    return true;
}

bool FileUtils::removeDirectory(const std::string& dirPath) {
    if (!platform::checkWritablePath(dirPath, "removeDirectory")) return false;
    // The trailing "/" is required, and a path without it is refused before anything is deleted.
    if (dirPath.back() != '/') return false;
    // Depth first, entries before their directory, symbolic links not followed.
    return nftw(platform::absolutePath(dirPath).c_str(), removeEntry, 64, FTW_DEPTH | FTW_PHYS) == 0;
}

bool FileUtils::removeFile(const std::string& filepath) {
    if (!platform::checkWritablePath(filepath, "removeFile")) return false;
    return std::remove(platform::absolutePath(filepath).c_str()) == 0;
}

bool FileUtils::renameFile(const std::string& path, const std::string& oldname, const std::string& name) {
    // The parts are joined without a separator, so path has to end in "/": "/d/" and "a.txt" give
    // "/d/a.txt".
    const std::string oldPath = path + oldname;
    const std::string newPath = path + name;
    // Both ends are checked because a rename changes the source folder as well as the target
    // folder. An existing file at the new path is replaced by std::rename.
    if (!platform::checkWritablePath(oldPath, "renameFile") ||
        !platform::checkWritablePath(newPath, "renameFile"))
        return false;
    return std::rename(platform::absolutePath(oldPath).c_str(), platform::absolutePath(newPath).c_str()) == 0;
}

long FileUtils::getFileSize(const std::string& filepath) const {
    std::string fullPath = filepath;
    if (!isAbsolutePath(filepath)) {
        fullPath = searchFullPathForFilename(filepath);
        // Two different failure values: 0 for a relative name that the search does not find, -1
        // when stat fails or reading is refused. An empty file gives 0 as well.
        if (fullPath.empty()) return 0;
    }
    struct stat st {};
    if (stat(fullPath.c_str(), &st) != 0 || !platform::checkReadablePath(fullPath, "getFileSize")) return -1;
    return long(st.st_size);
}

} // namespace kite
