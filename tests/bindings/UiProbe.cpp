/*
 * Gives scripts a "__ui" object that feeds touches and text into the engine and reads native state
 * back. The touch injector and the focus records are file-level state, so a touch begun in one
 * call can be moved or ended in a later one. Both the injector and the focus listener are made on
 * first use, which means focus() has to be called once before the change it should report.
 * releaseUiProbe drops all of this, and the next use starts afresh.
 */
#include "UiProbe.h"

#include "ScriptHarness.h"
#include "kit/TouchInjector.h"

#include "bindings/Conversions.h"
#include "bindings/Proxy.h"
#include "bindings/manual/StudioEventListener.h"

#include "2d/text/Label.h"
#include "base/EventListenerFocus.h"
#include "base/IMEDispatcher.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "ui/Button.h"
#include "ui/Widget.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kite::test {

namespace {

std::unique_ptr<TouchInjector> g_uiProbeTouches;
// Owned through the extra reference taken in uiProbeFocus and given back in releaseUiProbe.
EventListenerFocus* g_uiProbeFocus = nullptr;
// Borrowed pointers: a widget in an unread pair has to stay alive until focus() has turned it into
// a script object.
std::vector<std::pair<Ref*, Ref*>> g_uiProbeFocusHeard;

TouchInjector& uiProbeTouches() {
    if (!g_uiProbeTouches) g_uiProbeTouches = std::make_unique<TouchInjector>();
    return *g_uiProbeTouches;
}

// touch(phase, id, x, y): phase 0 began, 1 moved, 2 ended, 3 cancelled.
bool uiProbeTouch(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int32_t phase = 0, id = 0;
    double x = 0, y = 0;
    // All four values are converted before anything is injected, so a failed conversion leaves the
    // touches as they were and passes the error to script.
    if (!jsval_to_int32(cx, args.get(0), &phase) || !jsval_to_int32(cx, args.get(1), &id) ||
        !JS::ToNumber(cx, args.get(2), &x) || !JS::ToNumber(cx, args.get(3), &y))
        return false;
    TouchInjector& touches = uiProbeTouches();
    const float fx = float(x), fy = float(y);
    switch (phase) {
    case 0:
        touches.injectTouchBegan(id, fx, fy);
        break;
    case 1:
        touches.injectTouchMoved(id, fx, fy);
        break;
    case 2:
        touches.injectTouchEnded(id, fx, fy);
        break;
    // Not just 3: any phase other than 0, 1 and 2 cancels the touch.
    default:
        touches.injectTouchCancelled(id, fx, fy);
        break;
    }
    args.rval().setUndefined();
    return true;
}

// type(text): the text through the input method; type() a delete-backward.
bool uiProbeType(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // The argument count decides, not the value: type(undefined) and type("") both take the text
    // branch.
    if (argc == 0) {
        IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
    } else {
        std::string text;
        if (!jsval_to_std_string(cx, args[0], &text)) return false;
        // The length is in bytes, not characters.
        IMEDispatcher::sharedDispatcher()->dispatchInsertText(text.c_str(), text.size());
    }
    args.rval().setUndefined();
    return true;
}

bool uiProbeListeners(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgsFromVp(argc, vp).rval().setInt32(int32_t(script::widgetListenerCount()));
    return true;
}

// Null stands for a value that is no object, an object without a proxy, or a proxy without a
// native. dynamic_cast keeps null as null, so callers need a single check after their cast.
Ref* uiProbeNative(JS::HandleValue value) {
    js_proxy* proxy = value.isObject() ? jsb_get_js_proxy(&value.toObject()) : nullptr;
    return proxy ? proxy->ptr : nullptr;
}

// refs(object): the native's reference count, -1 without a native.
bool uiProbeRefs(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Ref* native = uiProbeNative(args.get(0));
    args.rval().setInt32(native ? int32_t(native->getReferenceCount()) : -1);
    return true;
}

// initialised(widget): whether the widget's init made its renderers.
bool uiProbeInitialised(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // False does not tell the cases apart: it may be a widget before its init or no widget at all.
    auto* widget = dynamic_cast<ui::Widget*>(uiProbeNative(args.get(0)));
    args.rval().setBoolean(widget && widget->isInitialised());
    return true;
}

// titleSize(button): the system font size of the button's title label, -1 for another object.
bool uiProbeTitleSize(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* button = dynamic_cast<ui::Button*>(uiProbeNative(args.get(0)));
    args.rval().setNumber(button ? double(button->getTitleRenderer()->getSystemFontSize()) : -1.0);
    return true;
}

// focus(): the (lost, got) pairs a native focus listener heard since the last call, as objects.
bool uiProbeFocus(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // The first call installs the listener and returns an empty array, as nothing was recorded
    // before. The retain keeps the listener valid beyond the autorelease pool.
    if (!g_uiProbeFocus) {
        g_uiProbeFocus = EventListenerFocus::create();
        g_uiProbeFocus->retain();
        g_uiProbeFocus->onFocusChanged = [](ui::Widget* lost, ui::Widget* got) {
            g_uiProbeFocusHeard.emplace_back(lost, got);
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(g_uiProbeFocus, 1);
    }
    JS::RootedObject list(cx, JS::NewArrayObject(cx, 0));
    if (!list) return false;
    uint32_t index = 0;
    for (const auto& pair : g_uiProbeFocusHeard) {
        // The pairs are flattened, with null for a missing side: focus moving from none to A and
        // then to B gives [null, A, A, B], twice as many elements as changes.
        for (Ref* widget : {pair.first, pair.second}) {
            js_proxy* proxy = widget ? js_get_or_create_proxy(cx, widget) : nullptr;
            JS::RootedValue value(cx, proxy ? JS::ObjectOrNullValue(proxy->obj) : JS::NullValue());
            if (!JS_SetElement(cx, list, index++, value)) return false;
        }
    }
    // Reached once every element is stored; an early return above leaves the pairs for the next
    // call.
    g_uiProbeFocusHeard.clear();
    args.rval().setObject(*list);
    return true;
}

} // namespace

void registerUiProbe(JSContext* cx, JS::HandleObject global) {
    static const JSFunctionSpec functions[] = {JS_FN("touch", uiProbeTouch, 4, 0),
                                               JS_FN("type", uiProbeType, 1, 0),
                                               JS_FN("listeners", uiProbeListeners, 0, 0),
                                               JS_FN("refs", uiProbeRefs, 1, 0),
                                               JS_FN("initialised", uiProbeInitialised, 1, 0),
                                               JS_FN("focus", uiProbeFocus, 0, 0),
                                               JS_FN("titleSize", uiProbeTitleSize, 1, 0),
                                               JS_FS_END};
    defineTestObject(cx, global, "__ui", functions);
}

void releaseUiProbe() {
    // The injector goes first, while the focus listener is still alive. Whatever that listener
    // records because of the lifted touches is discarded by the clear at the end.
    g_uiProbeTouches.reset();
    if (g_uiProbeFocus) {
        // The Director may already be gone at teardown; there is then no dispatcher to leave, and
        // just the reference is given back.
        if (Director::hasInstance())
            Director::getInstance()->getEventDispatcher()->removeEventListener(g_uiProbeFocus);
        g_uiProbeFocus->release();
        // The null makes the next focus() install a new listener.
        g_uiProbeFocus = nullptr;
    }
    g_uiProbeFocusHeard.clear();
}

} // namespace kite::test
