#pragma once

#include "base/EventTouch.h"

#include <map>

namespace kite {
class EventDispatcher;
class Touch;
} // namespace kite

namespace kite::test {

// Plays the GL view's part for touches: keeps one Touch per id from began to ended or
// cancelled, and dispatches one EventTouch per call. Points are in view coordinates.
class TouchInjector {
public:
    // Dispatches through the given dispatcher, or through the Director's when null.
    explicit TouchInjector(EventDispatcher* dispatcher = nullptr) : _dispatcher(dispatcher) {}
    // Releases the touches still down, without events.
    ~TouchInjector();
    TouchInjector(const TouchInjector&) = delete;
    TouchInjector& operator=(const TouchInjector&) = delete;

    // An id that is already down is ignored.
    void injectTouchBegan(int id, float x, float y);
    // An id that is not down is ignored by these three.
    void injectTouchMoved(int id, float x, float y);
    void injectTouchEnded(int id, float x, float y);
    void injectTouchCancelled(int id, float x, float y);

    // The touch down under the id, or null.
    Touch* touch(int id) const;

private:
    void dispatch(EventTouch::EventCode code, Touch* touch);
    void finish(EventTouch::EventCode code, int id, float x, float y);

    EventDispatcher* _dispatcher;
    std::map<int, Touch*> _touches;
};

} // namespace kite::test
