#pragma once

#include "base/Value.h"

#include <optional>
#include <string>

namespace kite::platform {

// A store the app cannot use is never deleted: it is renamed to "<path>.damaged", or to the
// first free "<path>.damaged.1", "<path>.damaged.2" …, and one line is logged:
// "<reason>: <path> kept aside as <new path>". The new path; empty when the rename failed
// (logged as well). A trailing "/" of a folder's path is ignored.
std::string keepAside(const std::string& path, const std::string& reason);

// How a store file was found.
enum class StoreFile {
    // Nothing at the path: the store starts empty.
    Missing,
    // The bytes were read.
    Read,
    // Something unusable was there (a folder, a file that cannot be opened or read, bytes that
    // are not UTF-8 text): it was
    // kept aside, so the store starts empty.
    KeptAside,
    // A passing failure (out of descriptors or memory): logged, the file left in place.
    Unavailable,
};

// Reads the store file at `path` into `bytes` (replacing them). `store` names the store in
// the log line ("UserDefaults", "[store] transactions" …).
StoreFile readStoreFile(const std::string& path, std::string& bytes, const std::string& store);

// The store's property-list dictionary; none when there is no file or it was kept aside (also
// when it is no property list of a dictionary: "<store>: not a property list dictionary").
std::optional<ValueMap> readStoreDictionary(const std::string& path, const std::string& store);

} // namespace kite::platform
