#pragma once

#include "base/EventListener.h"

#include <functional>
#include <string>

namespace kite {

class EventCustom;

// Hears the custom events of one name; the name is its listener id.
class EventListenerCustom : public EventListener {
public:
    using CustomCallback = std::function<void(EventCustom*)>;

    static EventListenerCustom* create(const std::string& eventName, const CustomCallback& callback);

    bool checkAvailable() override;
    EventListenerCustom* clone() override;

    CustomCallback onCustomEvent;

protected:
    bool init(const ListenerID& listenerId, const CustomCallback& callback);
};

} // namespace kite
