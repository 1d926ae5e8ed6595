#pragma once

#include "base/Data.h"
#include "base/Value.h"

#include <string>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

namespace kite {

// Turns resource names into files through search paths x resolution orders, an optional
// filename lookup dictionary and a cache of resolved paths, and reads them.
// Search paths and resolution orders are stored empty or ending in "/".
// Writes, renames and removals act on the normalised path and only inside Documents/ or
// Library/Caches/ (platform::isInWritableArea); others are refused with a log line.
class FileUtils {
public:
    static FileUtils* getInstance();
    static void destroyInstance();

    virtual ~FileUtils();

    virtual void purgeCachedEntries();
    virtual std::string getStringFromFile(const std::string& filename);
    virtual Data getDataFromFile(const std::string& filename);
    // malloc'd buffer the caller frees, or null with size 0.
    virtual unsigned char* getFileData(const std::string& filename, const char* mode, ssize_t* size);
    // The member's bytes (malloc'd), or null with size 0; a short read or a CRC error is a failure.
    virtual unsigned char* getFileDataFromZip(const std::string& zipFilePath, const std::string& filename,
                                              ssize_t* size);
    virtual std::string fullPathForFilename(const std::string& filename);
    virtual void loadFilenameLookupDictionaryFromFile(const std::string& filename);
    virtual void setFilenameLookupDictionary(const ValueMap& filenameLookupDict);
    virtual std::string fullPathFromRelativeFile(const std::string& filename,
                                                 const std::string& relativeFile);
    virtual void setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder);
    virtual void addSearchResolutionsOrder(const std::string& order, bool front = false);
    virtual const std::vector<std::string>& getSearchResolutionsOrder() const;
    virtual void setSearchPaths(const std::vector<std::string>& searchPaths);
    virtual const std::vector<std::string>& getSearchPaths() const;
    virtual std::string getWritablePath() const = 0;
    virtual void setPopupNotify(bool notify);
    virtual bool isPopupNotify() const;
    virtual ValueMap getValueMapFromFile(const std::string& filename);
    virtual bool writeToFile(const ValueMap& dict, const std::string& fullPath);
    virtual ValueVector getValueVectorFromFile(const std::string& filename);
    virtual bool isFileExist(const std::string& filename) const;
    virtual bool isAbsolutePath(const std::string& path) const;
    virtual bool isDirectoryExist(const std::string& dirPath) const;
    virtual bool createDirectory(const std::string& dirPath);
    virtual bool createDirectories(const std::string& dirPath);
    virtual bool removeDirectory(const std::string& dirPath);
    virtual bool removeFile(const std::string& filepath);
    virtual bool renameFile(const std::string& path, const std::string& oldname, const std::string& name);
    virtual long getFileSize(const std::string& filepath) const;

    // The lookup every reader uses: the full path of the existing file that the name gives (an
    // absolute name as it is, a relative one through the lookup dictionary, the search paths
    // and the resolution orders, never beside the working directory), else "" with one log
    // line "file not found: <name>" while popup notify is on. Any thread for absolute names.
    std::string findFile(const std::string& filename) const;

    void addSearchPath(const std::string& path, bool front = false);
    const std::unordered_map<std::string, std::string>& getFullPathCache() const { return _fullPathCache; }

protected:
    FileUtils();
    virtual bool init();
    virtual std::string getNewFilename(const std::string& filename) const;
    virtual bool isFileExistInternal(const std::string& filePath) const = 0;
    virtual bool isDirectoryExistInternal(const std::string& dirPath) const;
    virtual std::string getPathForFilename(const std::string& filename,
                                           const std::string& resolutionDirectory,
                                           const std::string& searchPath) const;
    virtual std::string getFullPathForDirectoryAndFilename(const std::string& directory,
                                                           const std::string& filename) const;
    virtual std::string searchFullPathForFilename(const std::string& filename) const;

    Data getData(const std::string& filename, bool forString);

    ValueMap _filenameLookupDict;
    std::vector<std::string> _searchResolutionsOrderArray;
    std::vector<std::string> _searchPathArray;
    std::string _defaultResRootPath;
    // Resolved paths by requested name; lookups through const operations fill it too.
    mutable std::unordered_map<std::string, std::string> _fullPathCache;

    static FileUtils* s_sharedFileUtils;

private:
    // createDirectory without the data-root check; createDirectories checks its target once.
    bool makeDirectory(const std::string& dirPath) const;
};

} // namespace kite
