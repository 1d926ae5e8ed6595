// __sc: what scripts cannot see of layers, scenes and transitions (their scenes, orientation,
// fade colour, draw order, reference counts and a colour layer's corner colours).
#include "ProxyNative.h"
#include "ScriptHarness.h"

#include "bindings/Conversions.h"

#include "2d/layers/Layer.h"
#include "actions/transitions/TransitionFade.h"
#include "actions/transitions/TransitionScene.h"
#include "core/Director.h"

namespace kite::test {

namespace {

void sceneProbeSetScene(JSContext* cx, JS::HandleObject out, const char* name, Scene* scene) {
    JS::RootedValue value(cx, JS::NullValue());
    if (scene) {
        js_proxy* proxy = js_get_or_create_proxy(cx, scene);
        if (proxy) value.setObject(*proxy->obj);
    }
    JS_SetProperty(cx, out, name, value);
}

// transition(t): {duration, inScene, outScene, inOnTop, orientation, fadeColor}; null for a
// value that is no transition.
bool sceneProbeTransition(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* transition = dynamic_cast<TransitionScene*>(nativeOf(args.get(0)));
    if (!transition) {
        args.rval().setNull();
        return true;
    }
    JS::RootedObject out(cx, JS_NewPlainObject(cx));
    JS::RootedValue value(cx);
    value.setDouble(transition->getDuration());
    JS_SetProperty(cx, out, "duration", value);
    sceneProbeSetScene(cx, out, "inScene", transition->getInScene());
    sceneProbeSetScene(cx, out, "outScene", transition->getOutScene());
    value.setBoolean(transition->isInSceneOnTop());
    JS_SetProperty(cx, out, "inOnTop", value);
    if (auto* oriented = dynamic_cast<TransitionSceneOriented*>(transition)) {
        value.setInt32(oriented->getOrientation());
        JS_SetProperty(cx, out, "orientation", value);
    }
    if (auto* fade = dynamic_cast<TransitionFade*>(transition)) {
        value = cccolor4b_to_jsval(cx, fade->getFadeColor());
        JS_SetProperty(cx, out, "fadeColor", value);
    }
    args.rval().setObject(*out);
    return true;
}

// refs(object): the native's reference count.
bool sceneProbeRefs(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Ref* native = nativeOf(args.get(0));
    args.rval().setInt32(native ? int32_t(native->getReferenceCount()) : -1);
    return true;
}

// corners(layer): the colour layer's four vertex colours as [r, g, b, a] bytes, in strip order.
bool sceneProbeCorners(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* layer = dynamic_cast<LayerColor*>(nativeOf(args.get(0)));
    if (!layer) {
        args.rval().setNull();
        return true;
    }
    JS::RootedObject corners(cx, JS::NewArrayObject(cx, 0));
    for (uint32_t i = 0; i < 4; ++i) {
        const Color4F& c = layer->getSquareColors()[i];
        JS::RootedObject corner(cx, JS::NewArrayObject(cx, 0));
        const float parts[4] = {c.r, c.g, c.b, c.a};
        for (uint32_t k = 0; k < 4; ++k) JS_SetElement(cx, corner, k, int32_t(parts[k] * 255.0f + 0.5f));
        JS_SetElement(cx, corners, i, corner);
    }
    args.rval().setObject(*corners);
    return true;
}

} // namespace

void registerSceneProbe(JSContext* cx, JS::HandleObject global) {
    static const JSFunctionSpec functions[] = {JS_FN("transition", sceneProbeTransition, 1, 0),
                                               JS_FN("refs", sceneProbeRefs, 1, 0),
                                               JS_FN("corners", sceneProbeCorners, 1, 0), JS_FS_END};
    defineTestObject(cx, global, "__sc", functions);
}

} // namespace kite::test
