/*
 * Ties an assets manager to its listeners through the custom event system. The link is a name made
 * from the manager's address: an event dispatched under that name reaches the listeners registered
 * for the same manager. The listener wraps the typed callback in a plain custom-event callback and
 * casts the event back on arrival.
 */
#include "update/EventAssetsManager.h"

#include <cstdio>

namespace kite::extension {

namespace {
constexpr const char* kEventPrefix = "__cc_assets_manager_";
}

std::string assetsManagerEventName(const AssetsManager* manager) {
    char address[32];
    // Two managers alive at the same time have different addresses, so their events do not mix.
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(manager));
    return std::string(kEventPrefix) + address;
}

EventAssetsManager::EventAssetsManager(const std::string& eventName, AssetsManager* manager, EventCode code,
                                       float percent, float percentByFile, const std::string& assetId,
                                       const std::string& message, int curleCode, int curlmCode)
    : EventCustom(eventName), _code(code), _manager(manager), _message(message), _assetId(assetId),
      _curleCode(curleCode), _curlmCode(curlmCode), _percent(percent), _percentByFile(percentByFile) {}

EventListenerAssetsManager* EventListenerAssetsManager::create(const AssetsManager* manager,
                                                               const Callback& callback) {
    auto* listener = new EventListenerAssetsManager();
    if (!listener->init(manager, callback)) {
        // Not yet autoreleased, so a failed listener is deleted by hand.
        delete listener;
        return nullptr;
    }
    listener->autorelease();
    return listener;
}

bool EventListenerAssetsManager::init(const AssetsManager* manager, const Callback& callback) {
    _assetsManager = manager;
    _onAssetsManagerEvent = callback;
    return EventListenerCustom::init(assetsManagerEventName(manager), [this](EventCustom* event) {
        // An event of another type sent under this name reaches the callback as null.
        auto* typed = dynamic_cast<EventAssetsManager*>(event);
        if (_onAssetsManagerEvent) _onAssetsManagerEvent(typed);
    });
}

bool EventListenerAssetsManager::checkAvailable() {
    return EventListenerCustom::checkAvailable() && _assetsManager && _onAssetsManagerEvent;
}

EventListenerAssetsManager* EventListenerAssetsManager::clone() {
    // Goes through create because the wrapped callback captures this; the clone needs one bound to
    // itself.
    return create(_assetsManager, _onAssetsManagerEvent);
}

} // namespace kite::extension
