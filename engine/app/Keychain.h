#pragma once

#include "base/Value.h"

#include <optional>
#include <string>

namespace kite::app {

// The keychain on Linux: one item per service, a file of that name in the data root's
// Keychain/ folder (mode 0600, folder 0700) holding a dictionary as an XML property list,
// replaced atomically. Main thread only.
class CHKeychain {
public:
    // The item's dictionary; none when there is no item or it cannot be read or parsed: such
    // an item is kept aside (platform::keepAside), logged as "Unarchive of <service> failed:
    // <why>: <path> kept aside as <path>.damaged", so a new item never replaces it unseen.
    static std::optional<ValueMap> load(const std::string& service);
    // Replaces the item. False when it could not be written (the old item stays then).
    static bool save(const std::string& service, const ValueMap& data);
    static void remove(const std::string& service);
    // Keeps an item the app cannot use aside as load does, `why` in the log line. False when it
    // stays in place.
    static bool keepAside(const std::string& service, const std::string& why);
    // The item's file.
    static std::string itemPath(const std::string& service);
};

} // namespace kite::app
