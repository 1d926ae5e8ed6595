/*
 * Passes notifications by name to registered handlers, synchronously and in the order they were
 * added. The notification goes by reference, so a handler can write an answer into it for the
 * poster to read.
 */
#include "app/StoreNotifications.h"

#include <algorithm>
#include <utility>

namespace kite::app {

StoreNotificationCenter& StoreNotificationCenter::defaultCenter() {
    // Never destroyed: the chain's singletons leave it as the process ends.
    static auto* center = new StoreNotificationCenter();
    return *center;
}

void StoreNotificationCenter::addObserver(const void* observer, const std::string& name, Handler handler) {
    // The shared pointer gives each handler an identity that post() can compare, and keeps it
    // alive if it removes itself while running.
    mEntries.push_back({observer, name, std::make_shared<Handler>(std::move(handler))});
}

void StoreNotificationCenter::removeObserver(const void* observer) {
    std::erase_if(mEntries, [observer](const Entry& entry) { return entry.observer == observer; });
}

void StoreNotificationCenter::post(StoreNotification& notification) {
    // Works on a copy, since handlers may add or remove entries.
    std::vector<std::pair<const void*, std::shared_ptr<Handler>>> receivers;
    for (const Entry& entry : mEntries)
        if (entry.name == notification.name) receivers.emplace_back(entry.observer, entry.handler);
    for (const auto& [observer, handler] : receivers) {
        // One removed by an earlier handler is not called.
        const bool registered = std::any_of(mEntries.begin(), mEntries.end(), [&](const Entry& entry) {
            return entry.observer == observer && entry.handler == handler;
        });
        if (registered) (*handler)(notification);
    }
}

} // namespace kite::app
