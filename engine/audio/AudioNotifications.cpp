/*
 * Keeps one flat list of registrations and delivers a notice by scanning it for equal names. There
 * is no locking, so threads that share the centre have to take turns themselves.
 */
#include "audio/AudioNotifications.h"

#include <algorithm>

namespace kite::sound {

AudioNotificationCenter& AudioNotificationCenter::defaultCenter() {
    static AudioNotificationCenter center;
    return center;
}

void AudioNotificationCenter::addObserver(const void* observer, const std::string& name,
                                          std::function<void()> handler) {
    // Duplicates are kept: an observer registered twice for one name is called twice per post.
    _registrations.push_back({observer, name, std::move(handler)});
}

void AudioNotificationCenter::removeObserver(const void* observer) {
    std::erase_if(_registrations, [observer](const Registration& r) { return r.observer == observer; });
}

void AudioNotificationCenter::post(const std::string& name) {
    // A handler may add or remove observers: run a copy of the matching ones.
    std::vector<std::function<void()>> handlers;
    for (const auto& registration : _registrations) {
        // A handler copied here still runs in this post even if an earlier one removes its
        // observer.
        if (registration.name == name) handlers.push_back(registration.handler);
    }
    for (auto& handler : handlers) handler();
}

} // namespace kite::sound
