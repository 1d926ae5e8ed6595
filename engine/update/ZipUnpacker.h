#pragma once

#include "platform/linux/DeviceProfile.h"

#include <cstdint>
#include <string>

namespace kite::extension {

// Unpacks a downloaded zip into the folder that holds it. Every entry goes first into a staging
// folder inside stagingParent; only when the whole archive unpacked is it moved into place, so a
// failed zip leaves nothing behind. A zip fails on an entry whose name is absolute, has a drive
// letter or a ".." component, does not fit the 512-byte name buffer, or is a symbolic link; when
// its unpacked bytes pass maxTotalBytes; and, as before, on a file entry whose folder neither
// exists nor came from an earlier folder entry.
class ZipUnpacker {
public:
    static constexpr uint64_t kDefaultMaxTotalBytes = platform::DeviceProfile::kDefaultZipMaxUnpackedBytes;
    static constexpr size_t kNameBufferSize = 512;

    // False with the reason in *error.
    static bool unpack(const std::string& zipPath, const std::string& stagingParent,
                       uint64_t maxTotalBytes = kDefaultMaxTotalBytes, std::string* error = nullptr);
};

} // namespace kite::extension
