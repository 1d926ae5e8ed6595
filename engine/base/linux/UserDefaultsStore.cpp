/*
 * Keeps user defaults in memory and in one property list file. The constructor loads what the file
 * holds, the typed setters all go through set, and changes reach the disk only when synchronize is
 * called.
 */
#include "base/UserDefaultsStore.h"

#include "base/FileIO.h"
#include "base/Folders.h"
#include "base/KeepAside.h"
#include "base/Log.h"
#include "base/PropertyList.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace kite::platform {

std::string UserDefaultsStore::defaultPath() {
    return folders().preferences() + "UserDefaults.plist";
}

UserDefaultsStore::UserDefaultsStore(std::string path) : _path(std::move(path)) {
    if (std::optional<ValueMap> values = readStoreDictionary(_path, "UserDefaults"))
        _values = std::move(*values);
}

// The pointer leads into _values, so setting the same key later changes what it shows.
const Value* UserDefaultsStore::objectForKey(const std::string& key) const {
    auto it = _values.find(key);
    return it == _values.end() ? nullptr : &it->second;
}

void UserDefaultsStore::setBool(const std::string& key, bool value) {
    set(key, Value(value));
}

void UserDefaultsStore::setInteger(const std::string& key, int value) {
    set(key, Value(value));
}

void UserDefaultsStore::setString(const std::string& key, const std::string& value) {
    set(key, Value(value));
}

void UserDefaultsStore::set(const std::string& key, Value value) {
    auto it = _values.find(key);
    // An equal value leaves _changed alone, which spares a needless write.
    if (it != _values.end() && it->second == value) return;
    _values[key] = std::move(value);
    _changed = true;
}

bool UserDefaultsStore::synchronize() {
    if (!_changed) return true;
    std::error_code error;
    // The error is not looked at here: without the folder, the write below fails and is logged.
    std::filesystem::create_directories(std::filesystem::path(_path).parent_path(), error);
    if (int failure = writeFileAtomically(_path, plist::serialize(Value(_values)))) {
        kite::log("UserDefaults: can not write %s: %s", _path.c_str(), std::strerror(failure));
        return false;
    }
    // Cleared only after a successful write, so a failed one is tried again at the next call.
    _changed = false;
    return true;
}

} // namespace kite::platform
