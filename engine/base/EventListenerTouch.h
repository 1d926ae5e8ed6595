#pragma once

#include "base/EventListener.h"

#include <functional>
#include <vector>

namespace kite {

class EventDispatcher;
class Touch;

// Hears each touch on its own. A touch reaches moved, ended and cancelled only when began
// claimed it (returned true); a swallowing listener hides its claimed touches from the
// listeners after it.
class EventListenerTouchOneByOne : public EventListener {
public:
    static const std::string LISTENER_ID;

    using TouchBeganCallback = std::function<bool(Touch*, Event*)>;
    using TouchCallback = std::function<void(Touch*, Event*)>;

    static EventListenerTouchOneByOne* create();

    void setSwallowTouches(bool swallow) { _swallowTouches = swallow; }
    bool isSwallowTouches() const { return _swallowTouches; }

    // The touches that began claimed and that have not ended or been cancelled.
    const std::vector<Touch*>& getClaimedTouches() const { return _claimedTouches; }

    bool checkAvailable() override;
    EventListenerTouchOneByOne* clone() override;

    TouchBeganCallback onTouchBegan;
    TouchCallback onTouchMoved;
    TouchCallback onTouchEnded;
    TouchCallback onTouchCancelled;

protected:
    bool init();

private:
    friend class EventDispatcher;

    std::vector<Touch*> _claimedTouches; // not retained
    bool _swallowTouches = false;
};

// Hears every touch of an event together (less the touches swallowed before it).
class EventListenerTouchAllAtOnce : public EventListener {
public:
    static const std::string LISTENER_ID;

    using TouchesCallback = std::function<void(const std::vector<Touch*>&, Event*)>;

    static EventListenerTouchAllAtOnce* create();

    bool checkAvailable() override;
    EventListenerTouchAllAtOnce* clone() override;

    TouchesCallback onTouchesBegan;
    TouchesCallback onTouchesMoved;
    TouchesCallback onTouchesEnded;
    TouchesCallback onTouchesCancelled;

protected:
    bool init();
};

} // namespace kite
