// The bundle's Info.plist as the app reads it: the version, agent, promoter, device type and
// payment schemes, and the app version taken from it.
#include "FuzzApp.h"

#include "app/DeviceServices.h"
#include "app/GameLogic.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kite::platform::Folders& folders = kite::fuzz::freshAppRoot("infoplist");
    if (!kite::fuzz::writeAppFile(folders.bundleRoot + "Info.plist", data, size)) return 0;
    kite::app::iosGetAgent();
    kite::app::iosGetPromoter();
    kite::app::iosGetDeviceType();
    for (const char* key : {"app_ali", "app_wx", "CFBundleIdentifier", "CFBundleDisplayName"})
        kite::app::iosGetInfoPlistValue(key);
    const std::string version = kite::app::iosGetAppBaseVersion();
    auto* logic = new kite::app::GameLogic();
    logic->initAppVersion();
    if (logic->getAppBaseVersion() != version) __builtin_trap();
    logic->release();
    return 0;
}
