// A downloaded pack archive through the app's unpacker into a scratch data root: whatever the
// archive holds, only plain files and folders land, all inside the update folder, within the
// unpacked-size cap; the staging folder is left empty, and nothing else in the root changes.
#include "FuzzApp.h"

#include "app/AppHelpers.h"
#include "app/PackUnzip.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kMaxUnpackedBytes = 1 << 20;

// Bytes of the plain files under the folder; traps on any other kind of entry.
uint64_t plainBytesUnder(const fs::path& folder) {
    uint64_t total = 0;
    std::error_code failed;
    for (fs::recursive_directory_iterator it(folder, failed), end; it != end; it.increment(failed)) {
        if (failed) __builtin_trap();
        const fs::file_status status = it->symlink_status();
        if (fs::is_regular_file(status))
            total += fs::file_size(it->path());
        else if (!fs::is_directory(status))
            __builtin_trap();
    }
    return total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kite::platform::Folders& folders = kite::fuzz::freshAppRoot("packarchive");
    kite::platform::DeviceProfile profile = kite::platform::deviceProfile();
    profile.zipMaxUnpackedBytes = kMaxUnpackedBytes;
    kite::platform::setDeviceProfile(profile);

    const std::string update = kite::app::getUpdatePath();
    if (!kite::app::makeFolder(update)) return 0;
    const std::string zip = update + "pack.zip";
    if (!kite::fuzz::writeAppFile(zip, data, size)) return 0;
    const bool unpacked = kite::app::unzipPack(zip, "", 0);

    // Only the update folder and the empty staging folder are under the caches.
    std::error_code failed;
    for (const fs::directory_entry& entry : fs::directory_iterator(folders.caches(), failed)) {
        const std::string name = entry.path().filename().string() + "/";
        if (entry.is_symlink() || !entry.is_directory()) __builtin_trap();
        if (name == "unpacking/") {
            if (!fs::is_empty(entry.path())) __builtin_trap();
        } else if (folders.caches() + name != update) {
            __builtin_trap();
        }
    }
    const uint64_t bytes = plainBytesUnder(update);
    if (unpacked) {
        if (fs::exists(zip) || bytes > kMaxUnpackedBytes) __builtin_trap();
    } else if (bytes != size || !fs::is_regular_file(zip)) {
        // A refused archive leaves the folder holding just the archive.
        __builtin_trap();
    }
    return 0;
}
