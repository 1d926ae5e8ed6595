/*
 * Installs a downloaded archive into the resource or update folder by way of a staging folder, and
 * tidies up after an install that was cut short. The clean-up first lets ZipUnpacker recover each
 * target from staging and only then empties staging. It belongs before new downloads, because
 * archives wait in that same folder.
 */
#include "app/PackUnzip.h"

#include "app/AppHelpers.h"
#include "base/Log.h"
#include "platform/DeviceProfile.h"
#include "update/FolderSwitch.h"
#include "update/ZipUnpacker.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace kite::app {

namespace {

// Both paths lose their last part, so `folder` must end in a slash: "a/unpacking/" becomes
// "a/unpacking", the parent of an archive lying directly in it.
bool archiveIsIn(const std::string& path, const std::string& folder) {
    return fs::path(path).parent_path().lexically_normal() ==
           fs::path(folder).parent_path().lexically_normal();
}

} // namespace

std::string getUnpackStagingPath() {
    return getCachesPath() + "unpacking/";
}

void cleanStaleStaging() {
    std::error_code failed;
    const std::string staging = getUnpackStagingPath();
    if (!fs::exists(staging, failed)) return;
    // Has to come before the removal below, which would delete whatever a recovery still needs
    // from staging.
    for (const std::string& folder : {getUpdatePath(), getResPath()}) {
        if (extension::ZipUnpacker::recoverInstall(folder, staging)) log("put back %s", folder.c_str());
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(staging, failed)) {
        log("remove unfinished unpack %s", entry.path().c_str());
        extension::FolderSwitch::step("remove");
        // A separate error code, so an entry that cannot be removed is logged and the loop goes
        // on.
        std::error_code left;
        fs::remove_all(entry.path(), left);
        if (left) log("can not remove %s", entry.path().c_str());
    }
}

// Kind 1 goes to the resource folder, any other to the update folder; the second argument is
// ignored.
bool unzipPack(const std::string& zipPath, const std::string&, int kind) {
    const std::string target = kind == 1 ? getResPath() : getUpdatePath();
    const std::string staging = getUnpackStagingPath();
    // Downloads wait in the staging folder; an archive may also sit in its target folder.
    if (!archiveIsIn(zipPath, target) && !archiveIsIn(zipPath, staging)) {
        log("can not open downloaded zip file %s", zipPath.c_str());
        return false;
    }
    if (!makeFolder(staging)) {
        log("can not create directory %s", staging.c_str());
        return false;
    }
    log("start uncompressing");
    std::string error;
    if (!extension::ZipUnpacker::install(zipPath, target, staging,
                                         platform::deviceProfile().zipMaxUnpackedBytes, &error)) {
        log("can not uncompress %s: %s", zipPath.c_str(), error.c_str());
        return false;
    }
    // One inside the target is gone with the old tree.
    std::error_code failed;
    extension::FolderSwitch::step("remove");
    // The pack is already installed here, so an archive that cannot be deleted is logged and the
    // result stays true.
    if (fs::exists(zipPath, failed) && !fs::remove(zipPath, failed))
        log("can not remove downloaded zip file %s", zipPath.c_str());
    log("end uncompressing");
    return true;
}

} // namespace kite::app
