/*
 * Creates the touch, mouse and keyboard listeners that scripts ask for and wires their native
 * callbacks to the script host. Each exported function picks a listener class and a matching fill
 * function for one shared template, which checks the arguments, creates the listener, fills its
 * callbacks and wraps it in a script object. When an event arrives, the callback hands the host
 * the listener, the event and a value for the kind of event; the host uses the listener to know
 * whose script methods are meant.
 */
#include "bindings/ListenerCreators.h"

#include "bindings/ErrorReporting.h"
#include "bindings/Proxy.h"
#include "bindings/ScriptingCore.h"

#include "base/EventListenerKeyboard.h"
#include "base/EventListenerMouse.h"
#include "base/EventListenerTouch.h"
#include "base/EventMouse.h"

namespace {

// Looked up at every event and not captured, so the callbacks hold no host pointer of their own.
ScriptingCore* host() {
    return ScriptingCore::getInstance();
}

// Extra arguments: the count message, no log line, no listener.
template <class L, void (*Fill)(L*)>
bool createListener(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // Returning false with an error raised makes the script call throw: create(5) reports 1
    // argument where 0 were expected.
    if (argc != 0) {
        JS_ReportErrorUTF8(cx, "wrong number of arguments: %d, was expecting %d", int(argc), 0);
        return false;
    }
    L* listener = L::create();
    if (!listener) {
        // A listener that could not be made gives the script null and no exception, just as a
        // missing proxy does below.
        args.rval().setNull();
        return true;
    }
    Fill(listener);
    js_proxy* proxy = js_get_or_create_proxy<L>(cx, listener);
    args.rval().set(proxy ? JS::ObjectOrNullValue(proxy->obj) : JS::NullValue());
    return true;
}

// The callbacks hold the listener unretained: the listener owns them.
void fillOneByOne(kite::EventListenerTouchOneByOne* listener) {
    listener->onTouchBegan = [listener](kite::Touch* touch, kite::Event* event) {
        JSContext* cx = host()->getGlobalContext();
        // Without a context the result cannot be rooted and no script can run, so the touch stays
        // unclaimed.
        if (!cx) return false;
        // Claimed only by a call that succeeded and returned the boolean true.
        JS::RootedValue result(cx, JS::NullValue());
        const bool ok = host()->handleTouchEvent(listener, 0, touch, event, result.address());
        return ok && result.isBoolean() && result.toBoolean();
    };
    // The number names the phase: 0 began, 1 moved, 2 ended, 3 cancelled. Only the began callback
    // has an answer to give back, so the others pass no result.
    listener->onTouchMoved = [listener](kite::Touch* t, kite::Event* e) {
        host()->handleTouchEvent(listener, 1, t, e);
    };
    listener->onTouchEnded = [listener](kite::Touch* t, kite::Event* e) {
        host()->handleTouchEvent(listener, 2, t, e);
    };
    listener->onTouchCancelled = [listener](kite::Touch* t, kite::Event* e) {
        host()->handleTouchEvent(listener, 3, t, e);
    };
}

void fillAllAtOnce(kite::EventListenerTouchAllAtOnce* listener) {
    using Touches = const std::vector<kite::Touch*>&;
    // The phases are numbered as for single touches, but all touches of the event go over in one
    // call and no callback returns a claim.
    listener->onTouchesBegan = [listener](Touches t, kite::Event* e) {
        host()->handleTouchesEvent(listener, 0, t, e);
    };
    listener->onTouchesMoved = [listener](Touches t, kite::Event* e) {
        host()->handleTouchesEvent(listener, 1, t, e);
    };
    listener->onTouchesEnded = [listener](Touches t, kite::Event* e) {
        host()->handleTouchesEvent(listener, 2, t, e);
    };
    listener->onTouchesCancelled = [listener](Touches t, kite::Event* e) {
        host()->handleTouchesEvent(listener, 3, t, e);
    };
}

void fillMouse(kite::EventListenerMouse* listener) {
    // Mouse codes start at 1, unlike the touch phases: 1 down, 2 up, 3 move, 4 scroll.
    listener->onMouseDown = [listener](kite::EventMouse* e) { host()->handleMouseEvent(listener, 1, e); };
    listener->onMouseUp = [listener](kite::EventMouse* e) { host()->handleMouseEvent(listener, 2, e); };
    listener->onMouseMove = [listener](kite::EventMouse* e) { host()->handleMouseEvent(listener, 3, e); };
    listener->onMouseScroll = [listener](kite::EventMouse* e) { host()->handleMouseEvent(listener, 4, e); };
}

void fillKeyboard(kite::EventListenerKeyboard* listener) {
    listener->onKeyPressed = [listener](kite::EventKeyboard::KeyCode code, kite::Event* e) {
        // Press and release share one host handler; the boolean tells them apart, true for a
        // press.
        host()->handleKeyboardEvent(listener, int(code), true, e);
    };
    listener->onKeyReleased = [listener](kite::EventKeyboard::KeyCode code, kite::Event* e) {
        host()->handleKeyboardEvent(listener, int(code), false, e);
    };
}

} // namespace

bool js_EventListenerTouchOneByOne_create(JSContext* cx, unsigned argc, JS::Value* vp) {
    return createListener<kite::EventListenerTouchOneByOne, fillOneByOne>(cx, argc, vp);
}

bool js_EventListenerTouchAllAtOnce_create(JSContext* cx, unsigned argc, JS::Value* vp) {
    return createListener<kite::EventListenerTouchAllAtOnce, fillAllAtOnce>(cx, argc, vp);
}

bool js_EventListenerMouse_create(JSContext* cx, unsigned argc, JS::Value* vp) {
    return createListener<kite::EventListenerMouse, fillMouse>(cx, argc, vp);
}

bool js_EventListenerKeyboard_create(JSContext* cx, unsigned argc, JS::Value* vp) {
    return createListener<kite::EventListenerKeyboard, fillKeyboard>(cx, argc, vp);
}
