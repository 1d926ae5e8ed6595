#pragma once

#include "base/Value.h"

#include <string>

namespace kite::platform {

// The per-user defaults: booleans, integers and strings under text keys, kept in memory
// and written out as an XML property list only when asked (synchronize).
class UserDefaultsStore {
public:
    // folders().preferences() + "UserDefaults.plist".
    static std::string defaultPath();

    // Loads the property list at `path`; a missing file gives an empty store, and so does an
    // unreadable or damaged one, kept aside (keepAside) so that no later write replaces it.
    explicit UserDefaultsStore(std::string path = defaultPath());

    // The value stored under `key`, or null when there is none.
    const Value* objectForKey(const std::string& key) const;
    void setBool(const std::string& key, bool value);
    void setInteger(const std::string& key, int value);
    void setString(const std::string& key, const std::string& value);

    // Writes the values out when they changed since they were loaded or last written: a temp
    // file in the same folder, synced, then renamed over the store file. False when that fails;
    // the values stay pending and the next call tries again.
    bool synchronize();

    const std::string& path() const { return _path; }
    const ValueMap& values() const { return _values; }

private:
    void set(const std::string& key, Value value);

    std::string _path;
    ValueMap _values;
    bool _changed = false;
};

} // namespace kite::platform
