#pragma once

#include "base/Event.h"

#include <string>

namespace kite {

// An event identified by its name, which is also the listener id of its listeners.
class EventCustom : public Event {
public:
    explicit EventCustom(const std::string& eventName) : Event(Type::CUSTOM), _eventName(eventName) {}

    // Set by the producer, read by listeners; never owned.
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }

    const std::string& getEventName() const { return _eventName; }

protected:
    void* _userData = nullptr;
    std::string _eventName;
};

} // namespace kite
