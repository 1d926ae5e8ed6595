#include "app/PackUnzip.h"

#include "app/AppHelpers.h"
#include "base/Log.h"
#include "platform/linux/DeviceProfile.h"
#include "update/ZipUnpacker.h"

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace kite::app {

std::string getUnpackStagingPath() {
    return getCachesPath() + "unpacking/";
}

void cleanStaleStaging() {
    std::error_code failed;
    const fs::path staging = getUnpackStagingPath();
    if (!fs::exists(staging, failed)) return;
    for (const fs::directory_entry& entry : fs::directory_iterator(staging, failed)) {
        log("remove unfinished unpack %s", entry.path().c_str());
        fs::remove_all(entry.path(), failed);
        if (failed) log("can not remove %s", entry.path().c_str());
    }
}

bool unzipPack(const std::string& zipPath, const std::string&, int kind) {
    const std::string target = kind == 1 ? getResPath() : getUpdatePath();
    // The unpacker fills the folder that holds the archive.
    if (fs::path(zipPath).parent_path().lexically_normal() !=
        fs::path(target).parent_path().lexically_normal()) {
        log("can not open downloaded zip file %s", zipPath.c_str());
        return false;
    }
    const std::string staging = getUnpackStagingPath();
    if (!makeFolder(staging)) {
        log("can not create directory %s", staging.c_str());
        return false;
    }
    log("start uncompressing");
    std::string error;
    if (!extension::ZipUnpacker::unpack(zipPath, staging, platform::deviceProfile().zipMaxUnpackedBytes,
                                        &error)) {
        log("can not uncompress %s: %s", zipPath.c_str(), error.c_str());
        return false;
    }
    if (std::remove(zipPath.c_str()) != 0) log("can not remove downloaded zip file %s", zipPath.c_str());
    log("end uncompressing");
    return true;
}

} // namespace kite::app
