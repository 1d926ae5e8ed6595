#pragma once

#include "base/FileUtils.h"

namespace kite {

// The file utilities on Linux. The bundle is the bundle root folder: a relative directory and
// file name resolve to bundleRoot + directory + file when something exists there. The writable
// path is the data root's Documents/ folder; property lists are XML files.
class FileUtilsLinux : public FileUtils {
public:
    ~FileUtilsLinux() override;

    std::string getWritablePath() const override;
    ValueMap getValueMapFromFile(const std::string& filename) override;
    // Replaces the file atomically (temp file in the same folder, fsync, rename).
    bool writeToFile(const ValueMap& dict, const std::string& fullPath) override;
    ValueVector getValueVectorFromFile(const std::string& filename) override;

protected:
    friend class FileUtils;
    FileUtilsLinux();

    bool init() override;
    bool isFileExistInternal(const std::string& filePath) const override;
    std::string getFullPathForDirectoryAndFilename(const std::string& directory,
                                                   const std::string& filename) const override;
};

} // namespace kite
