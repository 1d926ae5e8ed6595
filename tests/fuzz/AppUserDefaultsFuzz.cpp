// The user-defaults file as the app reads it at start: the version keys and settings read, new
// values written and flushed, and a new instance reads them back.
#include "FuzzApp.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kite::platform::Folders& folders = kite::fuzz::freshAppRoot("userdefaults");
    if (!kite::fuzz::writeAppFile(folders.preferences() + "UserDefaults.plist", data, size)) return 0;
    kite::UserDefault* defaults = kite::UserDefault::getInstance();
    const std::string version = defaults->getStringForKey("resversion");
    defaults->getStringForKey("clientversion");
    defaults->getBoolForKey("haslocalverinfo", false);
    defaults->getBoolForKey("musicon", true);
    defaults->getIntegerForKey("gres_1_ver");
    defaults->setStringForKey("resversion", version + "1");
    defaults->setIntegerForKey("gres_1_ver", 7);
    defaults->setBoolForKey("haslocalverinfo", true);
    defaults->flush();

    kite::UserDefault::destroyInstance();
    defaults = kite::UserDefault::getInstance();
    // Settings written by the app read back; so does a text read from a file of UTF-8.
    if (defaults->getIntegerForKey("gres_1_ver") != 7 || !defaults->getBoolForKey("haslocalverinfo", false))
        __builtin_trap();
    if (kite::fuzz::isUtf8(data, size) && defaults->getStringForKey("resversion") != version + "1")
        __builtin_trap();
    kite::UserDefault::destroyInstance();
    return 0;
}
