/*
 * Drives menu touches one phase at a time from scripts through the global __mt object. The four
 * touch functions share one lazily made TouchInjector, so a touch begun in one call can be moved
 * or ended in a later one. releaseMenuProbe drops that injector and with it the shared state.
 */
#include "MenuProbe.h"

#include "ScriptHarness.h"
#include "kit/TouchInjector.h"

#include "bindings/ScriptLog.h"

#include <memory>

namespace kite::test {

namespace {

std::unique_ptr<TouchInjector>& menuTouches() {
    static std::unique_ptr<TouchInjector> injector;
    // Made at first use, and made again at the next use after a reset.
    if (!injector) injector = std::make_unique<TouchInjector>();
    return injector;
}

// The phase's (id, x, y) from the call's arguments.
template <void (TouchInjector::*Phase)(int, float, float)>
bool menuProbeTouch(JSContext* cx, unsigned argc, JS::Value* vp) {
    // The phase is a template argument, so each instantiation is a plain function that JS_FN can
    // point to.
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    double id = 0, x = 0, y = 0;
    if (!JS::ToNumber(cx, args.get(0), &id) || !JS::ToNumber(cx, args.get(1), &x) ||
        !JS::ToNumber(cx, args.get(2), &y))
        return false;
    (menuTouches().get()->*Phase)(static_cast<int>(id), static_cast<float>(x), static_cast<float>(y));
    args.rval().setUndefined();
    return true;
}

// lastReport(): the last text the script log was given (a reported exception's "file:line:message").
bool menuProbeLastReport(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JSString* text = JS_NewStringCopyZ(cx, script::lastScriptLogText());
    if (!text) return false;
    args.rval().setString(text);
    return true;
}

} // namespace

void registerMenuProbe(JSContext* cx, JS::HandleObject global) {
    static const JSFunctionSpec functions[] = {
        JS_FN("down", menuProbeTouch<&TouchInjector::injectTouchBegan>, 3, 0),
        JS_FN("move", menuProbeTouch<&TouchInjector::injectTouchMoved>, 3, 0),
        JS_FN("up", menuProbeTouch<&TouchInjector::injectTouchEnded>, 3, 0),
        JS_FN("cancel", menuProbeTouch<&TouchInjector::injectTouchCancelled>, 3, 0),
        JS_FN("lastReport", menuProbeLastReport, 0, 0),
        JS_FS_END};
    defineTestObject(cx, global, "__mt", functions);
}

void releaseMenuProbe() {
    // With no injector yet, menuTouches() makes one that is destroyed here at once, so the call
    // works whether or not a script touched anything.
    menuTouches().reset();
}

} // namespace kite::test
