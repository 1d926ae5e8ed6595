#pragma once

#include "base/Log.h"
#include "base/Ref.h"

#include <cstdint>

namespace kite {

class Node;

// Something that happened, handed to EventDispatcher::dispatchEvent by its producer. Events are
// made per dispatch; the dispatcher does not retain them.
class Event : public Ref {
public:
    enum class Type : int32_t {
        TOUCH = 0,
        KEYBOARD = 1,
        ACCELERATION = 2,
        MOUSE = 3,
        FOCUS = 4,
        GAME_CONTROLLER = 5,
        CUSTOM = 6,
    };

    explicit Event(Type type) : _type(type) {}

    Type getType() const { return _type; }

    // Keeps the event from the listeners that would hear it after the current one.
    void stopPropagation() { _isStopped = true; }
    bool isStopped() const { return _isStopped; }

    // The node of the listener being called; null for fixed-priority listeners.
    Node* getCurrentTarget() const { return _currentTarget; }
    // Set by the dispatcher before each listener call.
    void setCurrentTarget(Node* target) { _currentTarget = target; }

protected:
    Type _type;
    bool _isStopped = false;
    Node* _currentTarget = nullptr; // not retained
};

// The event as the class its type code names, or null, after a log line, when it is of another
// class (an Event made with that kind's code): the dispatcher and listeners ignore it then.
template <class T>
T* eventAs(Event* event, const char* className) {
    auto* typed = dynamic_cast<T*>(event);
    if (!typed && event)
        log("Event: an event of type %d is not a %s; it is ignored", static_cast<int>(event->getType()),
            className);
    return typed;
}

} // namespace kite
