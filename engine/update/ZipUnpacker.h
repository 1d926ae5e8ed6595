#pragma once

#include "platform/DeviceProfile.h"

#include <cstdint>
#include <string>

namespace kite::extension {

// Unpacks downloaded zips. A zip fails on an entry whose name is absolute, has a drive letter or
// a ".." component, does not fit the 512-byte name buffer, or is a symbolic link; when its
// unpacked bytes pass maxTotalBytes; on a file entry whose folder neither exists nor came from
// an earlier folder entry; and on an entry of one kind (file or folder) where the folder holds
// the other. A failed zip leaves nothing behind.
class ZipUnpacker {
public:
    static constexpr uint64_t kDefaultMaxTotalBytes = platform::DeviceProfile::kDefaultZipMaxUnpackedBytes;
    static constexpr size_t kNameBufferSize = 512;

    // Into the folder that holds the zip: every entry goes first into a staging folder inside
    // stagingParent and is moved into place once the whole archive unpacked; a move that fails
    // puts back the ones before it. False with the reason in *error.
    static bool unpack(const std::string& zipPath, const std::string& stagingParent,
                       uint64_t maxTotalBytes = kDefaultMaxTotalBytes, std::string* error = nullptr);

    // Into liveFolder as one switch (FolderSwitch): a new tree of liveFolder is built in a staging
    // folder inside stagingParent (same file system, outside liveFolder), the zip unpacked into it,
    // then put in liveFolder's place. A zip inside liveFolder is not part of the new tree. A kill
    // at any point leaves liveFolder old or new whole, once recoverInstall ran at the next start.
    static bool install(const std::string& zipPath, const std::string& liveFolder,
                        const std::string& stagingParent, uint64_t maxTotalBytes = kDefaultMaxTotalBytes,
                        std::string* error = nullptr);
    // Where install keeps liveFolder's old tree while a switch that cannot exchange is under way.
    static std::string asidePath(const std::string& liveFolder, const std::string& stagingParent);
    // Undoes a switch of liveFolder that a kill cut (see FolderSwitch::recover); true when the
    // old tree was put back. Before anything reads liveFolder.
    static bool recoverInstall(const std::string& liveFolder, const std::string& stagingParent);
};

} // namespace kite::extension
