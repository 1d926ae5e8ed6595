#pragma once

#include "base/Ref.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kite {

class Event;
class Node;

// Holds the callbacks of one kind of event and the bookkeeping of the dispatcher. A new
// listener is unregistered, paused and enabled; registration sets the fixed priority and node.
class EventListener : public Ref {
public:
    enum class Type : int32_t {
        UNKNOWN = 0,
        TOUCH_ONE_BY_ONE = 1,
        TOUCH_ALL_AT_ONCE = 2,
        KEYBOARD = 3,
        MOUSE = 4,
        ACCELERATION = 5,
        FOCUS = 6,
        CUSTOM = 8,
    };

    using ListenerID = std::string;

    EventListener() = default;
    ~EventListener() override = default;

    // Whether the dispatcher may register the listener.
    virtual bool checkAvailable() = 0;
    // A new, autoreleased, unregistered listener of the same kind with the same callbacks.
    virtual EventListener* clone() = 0;

    // A disabled listener is skipped by the dispatcher.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    Type getType() const { return _type; }
    const ListenerID& getListenerID() const { return _listenerID; }

    // The callback the dispatcher calls for every event but touches; empty for touch listeners.
    const std::function<void(Event*)>& getEventCallback() const { return _eventCallback; }
    void setEventCallback(const std::function<void(Event*)>& onEvent) { _eventCallback = onEvent; }

    // Kept by the dispatcher.
    void setPaused(bool paused) { _paused = paused; }
    bool isPaused() const { return _paused; }
    void setRegistered(bool registered) { _registered = registered; }
    bool isRegistered() const { return _registered; }
    // 0 marks a scene-graph listener.
    void setFixedPriority(int fixedPriority) { _fixedPriority = fixedPriority; }
    int getFixedPriority() const { return _fixedPriority; }
    // Not retained.
    void setNode(Node* node) { _node = node; }
    Node* getNode() const { return _node; }

protected:
    bool init(Type type, const ListenerID& listenerID, const std::function<void(Event*)>& callback);

    std::function<void(Event*)> _eventCallback;
    Type _type = Type::UNKNOWN;
    ListenerID _listenerID;
    bool _registered = false;
    int _fixedPriority = 0;
    Node* _node = nullptr;
    bool _paused = true;
    bool _enabled = true;
};

// The listener id of game-controller events; no listener kind of this system uses it.
extern const std::string kGameControllerListenerID;

} // namespace kite
