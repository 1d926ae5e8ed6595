// The keychain item of the guest identifier as the app reads it: the identifier asked for
// twice gives the same one, whatever the file held.
#include "FuzzApp.h"

#include "app/DeviceServices.h"
#include "app/Keychain.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kite::fuzz::freshAppRoot("keychain");
    const kite::platform::DeviceProfile& profile = kite::platform::deviceProfile();
    if (!kite::fuzz::writeAppFile(kite::app::CHKeychain::itemPath(profile.keychainService), data, size))
        return 0;
    const std::string first = kite::app::iosGetMyUUID();
    if (kite::app::iosGetMyUUID() != first) __builtin_trap();
    return 0;
}
