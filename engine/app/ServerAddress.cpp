/*
 * Picks the server address in fixed order: the device profile's, then the script's, then the
 * provider's. The provider is asked only when both others are empty, and without one the result is
 * empty too.
 */
#include "app/ServerAddress.h"

#include "platform/DeviceProfile.h"

#include <utility>

namespace kite::app {

namespace {
ServerAddressProvider& serverAddressProvider() {
    static ServerAddressProvider provider;
    return provider;
}
} // namespace

void setServerAddressProvider(ServerAddressProvider provider) {
    serverAddressProvider() = std::move(provider);
}

std::string resolveServerAddress(const std::string& scriptAddress) {
    const std::string& profileAddress = platform::deviceProfile().versionService;
    if (!profileAddress.empty()) return profileAddress;
    if (!scriptAddress.empty()) return scriptAddress;
    const ServerAddressProvider& provider = serverAddressProvider();
    return provider ? provider() : std::string();
}

} // namespace kite::app
