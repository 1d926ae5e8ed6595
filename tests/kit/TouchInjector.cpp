/*
 * Turns scripted calls into EventTouch dispatches, one Touch object per id. The map holds that
 * object from began until finish or the destructor releases it. A move updates it in place, so
 * listeners see the same pointer throughout a gesture.
 */
#include "kit/TouchInjector.h"

#include "base/Touch.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"

namespace kite::test {

TouchInjector::~TouchInjector() {
    for (auto& [id, touch] : _touches) touch->release();
}

void TouchInjector::injectTouchBegan(int id, float x, float y) {
    if (_touches.count(id)) return;
    auto* touch = new Touch();
    touch->setTouchInfo(id, x, y);
    // Stored before the dispatch, so a listener can already find the touch by its id.
    _touches[id] = touch;
    dispatch(EventTouch::EventCode::BEGAN, touch);
}

void TouchInjector::injectTouchMoved(int id, float x, float y) {
    Touch* moved = touch(id);
    if (!moved) return;
    moved->setTouchInfo(id, x, y);
    dispatch(EventTouch::EventCode::MOVED, moved);
}

void TouchInjector::injectTouchEnded(int id, float x, float y) {
    finish(EventTouch::EventCode::ENDED, id, x, y);
}

void TouchInjector::injectTouchCancelled(int id, float x, float y) {
    finish(EventTouch::EventCode::CANCELLED, id, x, y);
}

Touch* TouchInjector::touch(int id) const {
    auto it = _touches.find(id);
    return it == _touches.end() ? nullptr : it->second;
}

void TouchInjector::finish(EventTouch::EventCode code, int id, float x, float y) {
    Touch* lifted = touch(id);
    if (!lifted) return;
    // Erased before the dispatch, so a listener asking for this id gets null and may begin it
    // again. The local pointer keeps the reference until the release below.
    _touches.erase(id);
    lifted->setTouchInfo(id, x, y);
    dispatch(code, lifted);
    lifted->release();
}

void TouchInjector::dispatch(EventTouch::EventCode code, Touch* touch) {
    EventDispatcher* dispatcher = _dispatcher ? _dispatcher : Director::getInstance()->getEventDispatcher();
    EventTouch event;
    event.setEventCode(code);
    event.setTouches({touch});
    dispatcher->dispatchEvent(&event);
}

} // namespace kite::test
