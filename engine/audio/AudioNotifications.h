#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kite::sound {

// Notice names the audio objects post.
inline constexpr const char* kCDN_AudioManagerInitialised = "kCDN_AudioManagerInitialised";
inline constexpr const char* kCDN_BadAlContext = "kCDN_BadAlContext";
inline constexpr const char* kCDN_AsynchLoadComplete = "kCDN_AsynchLoadComplete";

// A small notification centre: named notices without objects, delivered at once on the
// posting thread to the observers of that name, in the order they registered.
class AudioNotificationCenter {
public:
    static AudioNotificationCenter& defaultCenter();

    void addObserver(const void* observer, const std::string& name, std::function<void()> handler);
    // Every registration of that observer.
    void removeObserver(const void* observer);
    void post(const std::string& name);

private:
    struct Registration {
        const void* observer;
        std::string name;
        std::function<void()> handler;
    };
    std::vector<Registration> _registrations;
};

} // namespace kite::sound
