#pragma once

#include <functional>
#include <string>

namespace kite::app {

// Where the version service is when neither the scripts nor the device profile name one: the
// runner installs a provider (one that starts a service of its own); none gives "".
using ServerAddressProvider = std::function<std::string()>;
void setServerAddressProvider(ServerAddressProvider provider);

// The version service address for the scripts' one: the profile's version-service when set,
// else the scripts' address, else the provider's answer.
std::string resolveServerAddress(const std::string& scriptAddress);

} // namespace kite::app
