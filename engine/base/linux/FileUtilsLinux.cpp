/*
 * Supplies the Linux side of FileUtils: the shared instance, the writable path, existence checks,
 * and reading and writing property lists. Relative names are looked up under the bundle root,
 * absolute ones as they stand. Property lists pass checkReadablePath before they are read and
 * checkWritablePath before they are written, and a read that is refused or fails yields an empty
 * container rather than an error.
 */
#include "base/linux/FileUtilsLinux.h"

#include "base/FileIO.h"
#include "base/Folders.h"
#include "base/PropertyList.h"
#include "base/WritableArea.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kite {

namespace {

bool existsAt(const std::string& path) {
    struct stat st {};
    // stat follows links, so a dangling link does not exist here, while a folder does.
    return stat(path.c_str(), &st) == 0;
}

// For an empty path, a refused path or an unreadable file, parse is not reached and the default
// Value is returned.
Value readPropertyList(const std::string& path, const char* operation) {
    Value root;
    std::string bytes;
    if (!path.empty() && platform::checkReadablePath(path, operation) && platform::readWholeFile(path, bytes))
        plist::parse(bytes.data(), bytes.size(), root);
    return root;
}

} // namespace

FileUtils* FileUtils::getInstance() {
    if (s_sharedFileUtils == nullptr) {
        s_sharedFileUtils = new FileUtilsLinux();
        // A failed init leaves the pointer null, so this call returns null and the next one tries
        // again.
        if (!s_sharedFileUtils->init()) {
            delete s_sharedFileUtils;
            s_sharedFileUtils = nullptr;
        }
    }
    return s_sharedFileUtils;
}

FileUtilsLinux::FileUtilsLinux() = default;
FileUtilsLinux::~FileUtilsLinux() = default;

bool FileUtilsLinux::init() {
    // A sandbox that cannot be made leaves writes to fail one by one; lookup still works.
    platform::ensureFolders();
    return FileUtils::init();
}

std::string FileUtilsLinux::getWritablePath() const {
    return platform::folders().documents();
}

bool FileUtilsLinux::isFileExistInternal(const std::string& filePath) const {
    if (filePath.empty()) return false;
    if (isAbsolutePath(filePath)) return existsAt(filePath);
    size_t slash = filePath.rfind('/');
    // "ui/a.png" splits after the slash into "ui/" and "a.png"; a name without a slash gets an
    // empty directory.
    size_t split = slash == std::string::npos ? 0 : slash + 1;
    return !getFullPathForDirectoryAndFilename(filePath.substr(0, split), filePath.substr(split)).empty();
}

std::string FileUtilsLinux::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                               const std::string& filename) const {
    if (isAbsolutePath(directory)) {
        // Joined without a separator, so directory must bring its own trailing slash.
        std::string fullPath = directory + filename;
        return existsAt(fullPath) ? fullPath : std::string();
    }
    // The bundle has no resource without a name.
    if (filename.empty()) return std::string();
    std::string fullPath = platform::folders().bundleRoot + directory + filename;
    return existsAt(fullPath) ? fullPath : std::string();
}

ValueMap FileUtilsLinux::getValueMapFromFile(const std::string& filename) {
    Value root = readPropertyList(findFile(filename), "getValueMapFromFile");
    if (root.getType() != Value::Type::MAP) return ValueMap();
    return std::move(root.asValueMap());
}

ValueVector FileUtilsLinux::getValueVectorFromFile(const std::string& filename) {
    Value root = readPropertyList(findFile(filename), "getValueVectorFromFile");
    if (root.getType() != Value::Type::VECTOR) return ValueVector();
    // root is local, so its vector can be moved out instead of copied.
    return std::move(root.asValueVector());
}

bool FileUtilsLinux::writeToFile(const ValueMap& dict, const std::string& fullPath) {
    if (!platform::checkWritablePath(fullPath, "writeToFile")) return false;
    return platform::writeFileAtomically(platform::absolutePath(fullPath), plist::serialize(Value(dict))) ==
           0;
}

} // namespace kite
