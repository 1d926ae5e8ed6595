#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kite {

namespace platform {
class UserDefaultsStore;
}

// Typed settings (booleans, integers, strings) under text keys, kept in the platform's user
// defaults. Keys that older installs kept in the legacy file "UserDefault.xml" of the caches
// folder move over one by one: a read takes the key out of the file into the user defaults, a
// write drops it from the file. Main thread only.
class UserDefault {
public:
    // The legacy file's path is taken from the folders in force when the instance is made.
    static UserDefault* getInstance();
    static void destroyInstance();

    // Reads; a null key gives the default.
    bool getBoolForKey(const char* key, bool defaultValue = false);
    int getIntegerForKey(const char* key, int defaultValue = 0);
    std::string getStringForKey(const char* key, const std::string& defaultValue = "");

    // Writes are kept in memory until flush; a null key is ignored.
    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setStringForKey(const char* key, const std::string& value);

    // Writes the user defaults out.
    void flush();

    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

private:
    UserDefault();
    ~UserDefault();

    // The legacy text of `key`, once: a node with text is handed to `keep` (which stores it),
    // the store is flushed and the node is removed from the file; a node without text is only
    // removed. Nothing when the file has no such node.
    std::optional<std::string> takeLegacyText(const char* key,
                                              const std::function<void(const std::string&)>& keep);
    void removeLegacyNode(const char* key);

    std::unique_ptr<platform::UserDefaultsStore> _store;
};

} // namespace kite
