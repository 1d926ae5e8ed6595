// __m: what scripts cannot see of the hand-written layer: the Director's scheduler as a script
// object, the wrapper tables and delegates, a node's running state, reference counts, and
// touches sent through the dispatcher.
#include "ProxyNative.h"
#include "ScriptHarness.h"

#include "bindings/Proxy.h"
#include "bindings/manual/ScheduleWrapper.h"
#include "bindings/manual/TouchDelegate.h"

#include "2d/layers/Layer.h"
#include "2d/sprites/Sprite.h"
#include "actions/CallFunc.h"
#include "actions/menus/MenuItem.h"
#include "base/EventTouch.h"
#include "base/Scheduler.h"
#include "base/Touch.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/Node.h"

#include <map>

namespace kite::test {
namespace {

bool scheduler(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    js_proxy* proxy = js_get_or_create_proxy(cx, Director::getInstance()->getScheduler());
    args.rval().set(proxy ? JS::ObjectOrNullValue(proxy->obj) : JS::NullValue());
    return true;
}

bool listCount(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgsFromVp(argc, vp).rval().setInt32(int32_t(script::scheduleListCount()));
    return true;
}

bool delegateCount(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgsFromVp(argc, vp).rval().setInt32(int32_t(script::touchDelegateCount()));
    return true;
}

bool isRunning(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* node = dynamic_cast<Node*>(nativeOf(args.get(0)));
    args.rval().setBoolean(node && node->isRunning());
    return true;
}

bool refCount(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Ref* native = nativeOf(args.get(0));
    args.rval().setInt32(native ? int32_t(native->getReferenceCount()) : -1);
    return true;
}

// The touches under way, by id (one object from began to ended or cancelled, as the view keeps).
std::map<int32_t, Touch*>& touchesUnderWay() {
    static std::map<int32_t, Touch*> touches;
    return touches;
}

// touch(code, id, x, y): one touch event with that code through the Director's dispatcher.
bool touch(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int32_t code = 0, id = 0;
    double x = 0, y = 0;
    if (!JS::ToInt32(cx, args.get(0), &code) || !JS::ToInt32(cx, args.get(1), &id) ||
        !JS::ToNumber(cx, args.get(2), &x) || !JS::ToNumber(cx, args.get(3), &y))
        return false;
    Touch*& made = touchesUnderWay()[id];
    if (!made) made = new Touch();
    made->setTouchInfo(id, float(x), float(y));
    EventTouch event;
    event.setEventCode(EventTouch::EventCode(code));
    event.setTouches({made});
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    if (code >= 2) {
        made->release();
        touchesUnderWay().erase(id);
    }
    args.rval().setUndefined();
    return true;
}

// fire(action, node, clone): runs a CallFunc on the node (a clone of it when asked; the clone
// runs after the original is released).
bool fire(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* action = dynamic_cast<CallFunc*>(nativeOf(args.get(0)));
    auto* node = dynamic_cast<Node*>(nativeOf(args.get(1)));
    if (!action || !node) return false;
    if (JS::ToBoolean(args.get(2))) {
        CallFunc* copy = action->clone();
        copy->retain();
        action = copy;
    } else {
        action->retain();
    }
    action->startWithTarget(node);
    action->update(1.0f);
    action->release();
    args.rval().setUndefined();
    return true;
}

// activate(item): the item's activation, as a menu does it (the item enabled first, as its
// creators leave it).
bool activate(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* item = dynamic_cast<MenuItem*>(nativeOf(args.get(0)));
    if (!item) return false;
    item->setEnabled(true);
    item->activate();
    args.rval().setUndefined();
    return true;
}

// An app's own layer class, which has no script class.
class AppLayer : public Layer {};

// asNode(kind): a new autoreleased native ("sprite" or "app layer") through the Node instance of
// proxy creation; the same native again when kind is omitted.
bool asNode(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    static Node* last = nullptr;
    bool sprite = false;
    if (args.get(0).isString()) {
        JS::RootedString kind(cx, args[0].toString());
        bool matches = false;
        if (!JS_StringEqualsAscii(cx, kind, "sprite", &matches)) return false;
        sprite = matches;
        last = sprite ? static_cast<Node*>(new Sprite()) : new AppLayer();
        last->autorelease();
    }
    js_proxy* proxy = last ? js_get_or_create_proxy<Node>(cx, last) : nullptr;
    args.rval().set(proxy ? JS::ObjectOrNullValue(proxy->obj) : JS::NullValue());
    return true;
}

} // namespace

void registerManualProbe(JSContext* cx, JS::HandleObject global) {
    static const JSFunctionSpec functions[] = {JS_FN("scheduler", scheduler, 0, 0),
                                               JS_FN("listCount", listCount, 0, 0),
                                               JS_FN("delegateCount", delegateCount, 0, 0),
                                               JS_FN("isRunning", isRunning, 1, 0),
                                               JS_FN("refCount", refCount, 1, 0),
                                               JS_FN("touch", touch, 4, 0),
                                               JS_FN("fire", fire, 3, 0),
                                               JS_FN("activate", activate, 1, 0),
                                               JS_FN("asNode", asNode, 1, 0),
                                               JS_FS_END};
    defineTestObject(cx, global, "__m", functions);
}

} // namespace kite::test
