// Script callbacks of armature animations and of the asynchronous data load, and the collider
// body's calculated vertices.
#include "bindings/manual/StudioManual.h"

#include "bindings/JSFunctionWrapper.h"
#include "bindings/manual/ManualHelpers.h"
#include "bindings/table/CallbackTraits.h"
#include "bindings/table/ClassBuilder.h"

#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "armature/ArmatureDataManager.h"
#include "armature/ColliderDetector.h"

#include <string>

using kite::studio::Armature;
using kite::studio::ArmatureAnimation;
using kite::studio::ArmatureDataManager;
using kite::studio::Bone;
using kite::studio::ColliderBody;
using kite::studio::MovementEventType;

// The target of an asynchronous load: the loader holds it until its one completion call.
class JSArmatureWrapper : public kite::Ref {
public:
    explicit JSArmatureWrapper(std::shared_ptr<JSFunctionWrapper> function)
        : _function(std::move(function)) {}
    // The delegate shares the function wrapper and touches no member after the call, so a callback
    // that leads to this object's release does not pull the function from under the running
    // script.
    void fileInfoAsyncCallbackFunc(float progress) {
        const std::shared_ptr<JSFunctionWrapper> running = _function;
        // A load started without a callback still runs to its end: an undefined function, or a
        // wrapper that was neutered, is passed over here instead of being called.
        if (running->isNeutered() || running->getFunction().isUndefined()) return;
        kite::bind::invokeScriptCallback<void, float>(*running, progress);
    }

private:
    std::shared_ptr<JSFunctionWrapper> _function;
};

namespace kite::manual {

namespace {

// The callback and its target, rooted while the callback that holds them lives.
std::shared_ptr<JSFunctionWrapper> wrapStudioCallback(JSContext* cx, JS::HandleValue callback,
                                                      JS::HandleValue target) {
    // A target that is not an object is stored as null. The callback itself is not checked here:
    // undefined is accepted and skipped when the event arrives.
    return std::make_shared<JSFunctionWrapper>(cx, target.isObject() ? &target.toObject() : nullptr,
                                               callback);
}

// Calls with the event's values; the native's script object is made even without a callback.
template <class N, class... A>
void deliverStudioEvent(const std::shared_ptr<JSFunctionWrapper>& function, N* native, A... values) {
    // The call keeps its own share: the callback may replace the listener that holds it.
    const std::shared_ptr<JSFunctionWrapper> running = function;
    // A null native skips this step only; the callback below still runs with it.
    if (JSContext* cx = running->getContext(); cx && native) (void)objectValue(cx, native);
    if (running->isNeutered() || running->getFunction().isUndefined()) return;
    // The types are named, not deduced, so the caller fixes what the script receives: <Armature,
    // int, std::string> calls the function with the armature, the event type as a number, and the
    // id.
    bind::invokeScriptCallback<void, N*, A...>(*running, native, values...);
}

// Installs a callback on the animation of `this`; the listener holds the wrapper.
using InstallStudioListener = void (*)(ArmatureAnimation& animation,
                                       std::shared_ptr<JSFunctionWrapper> function);

// The whole body of both event setters. They differ in the install function, which picks the event
// and its values, and in the binding name, which serves the error text alone.
bool setStudioEventCallFunc(JSContext* cx, unsigned argc, JS::Value* vp, const char* binding,
                            InstallStudioListener install) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* animation = thisNative<ArmatureAnimation>(cx, args);
    if (!animation) return fail(cx, binding, "Invalid Native Object", kStudioManualFile, __LINE__);
    // The target must be passed even when it is unused, for instance as null. The count is checked
    // before args[0] and args[1] are read.
    if (argc != 2) return raise(cx, "Invalid number of arguments");
    install(*animation, wrapStudioCallback(cx, args[0], args[1]));
    args.rval().setUndefined();
    return true;
}

// The lambda captures the shared pointer by value, so the wrapper lives as long as a copy of the
// lambda does. The event type is cast to int because scripts compare it as a number.
void installMovementListener(ArmatureAnimation& animation, std::shared_ptr<JSFunctionWrapper> function) {
    animation.setMovementEventCallFunc(
        [function](Armature* armature, MovementEventType type, const std::string& id) {
            deliverStudioEvent<Armature, int, std::string>(function, armature, int(type), id);
        });
}

// Works as the movement listener does; the script gets the bone, the event's name, then the origin
// and current frame indices, in that order.
void installFrameListener(ArmatureAnimation& animation, std::shared_ptr<JSFunctionWrapper> function) {
    animation.setFrameEventCallFunc([function](Bone* bone, const std::string& name, int origin, int current) {
        deliverStudioEvent<Bone, std::string, int, int>(function, bone, name, origin, current);
    });
}

bool setMovementEventCallFunc(JSContext* cx, unsigned argc, JS::Value* vp) {
    return setStudioEventCallFunc(cx, argc, vp, "js_kite_ArmatureAnimation_setMovementEventCallFunc",
                                  &installMovementListener);
}

bool setFrameEventCallFunc(JSContext* cx, unsigned argc, JS::Value* vp) {
    return setStudioEventCallFunc(cx, argc, vp, "js_kite_ArmatureAnimation_setFrameEventCallFunc",
                                  &installFrameListener);
}

// A text argument; one that does not convert is empty and the call goes on.
std::string studioTextArgument(JSContext* cx, JS::HandleValue value) {
    std::string text;
    if (!jsval_to_std_string(cx, value, &text)) {
        // The native goes on and returns true, so the failed conversion must not leave an
        // exception pending in the context.
        JS_ClearPendingException(cx);
        text.clear();
    }
    return text;
}

// Takes (file, callback, target) or (image, plist, config, callback, target). Four arguments are
// refused, since they fit neither form.
bool addArmatureFileInfoAsync(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* cache = thisNative<ArmatureDataManager>(cx, args);
    if (!cache)
        return fail(cx, "jsb_Animation_addArmatureFileInfoAsyncCallFunc", "Invalid Native Object",
                    kStudioManualFile, __LINE__);
    if (argc != 3 && argc != 5) return raise(cx, "Invalid number of arguments");
    // The callback and its target are the last two in both forms: with 3 arguments they are at 1
    // and 2, with 5 at 3 and 4.
    const unsigned callback = argc - 2;
    auto* wrapper = new JSArmatureWrapper(wrapStudioCallback(cx, args[callback], args[callback + 1]));
    // Hands the creating reference to the autorelease pool, so from then on it is the loader's
    // hold that keeps the target alive until completion.
    wrapper->autorelease();
    // Calling a derived class's method through a base member pointer is defined only on an object
    // of that class; the wrapper passed along with the selector is one.
    const auto selector = static_cast<SEL_SCHEDULE>(&JSArmatureWrapper::fileInfoAsyncCallbackFunc);
    if (argc == 5) {
        const std::string image = studioTextArgument(cx, args[0]);
        const std::string plist = studioTextArgument(cx, args[1]);
        const std::string config = studioTextArgument(cx, args[2]);
        cache->addArmatureFileInfoAsync(image, plist, config, wrapper, selector);
    } else {
        cache->addArmatureFileInfoAsync(studioTextArgument(cx, args[0]), wrapper, selector);
    }
    args.rval().setUndefined();
    return true;
}

// Returns a new array of plain {x, y} objects. Running out of memory is no script error here: the
// result is null without an array, or a shorter array when a point fails.
bool getCalculatedVertexList(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* body = thisNative<ColliderBody>(cx, args);
    if (!body)
        return fail(cx, "js_kite_studio_ColliderBody_getCalculatedVertexList", "Invalid Native Object",
                    kStudioManualFile, __LINE__);
    if (argc != 0) return failCount(cx, argc, 0);
    JS::RootedObject array(cx, JS::NewArrayObject(cx, 0));
    if (!array) {
        JS_ClearPendingException(cx);
        args.rval().setNull();
        return true;
    }
    // Held in a local vector, so the walk does not depend on the body's own list while script
    // objects are made.
    const std::vector<Vec2> vertices = body->getCalculatedVertexList();
    JS::RootedObject point(cx);
    for (uint32_t i = 0; i < vertices.size(); ++i) {
        point = JS_NewPlainObject(cx);
        // Without the read-only flag scripts may change x and y, but they cannot delete them.
        const unsigned attributes = JSPROP_ENUMERATE | JSPROP_PERMANENT;
        if (!point || !JS_DefineProperty(cx, point, "x", double(vertices[i].x), attributes) ||
            !JS_DefineProperty(cx, point, "y", double(vertices[i].y), attributes) ||
            !JS_DefineElement(cx, array, i, point, JSPROP_ENUMERATE)) {
            // The point is put into the array last, so a half-built one is not seen. If the third
            // of five points fails, the script gets the first two.
            JS_ClearPendingException(cx);
            break;
        }
    }
    args.rval().setObject(*array);
    return true;
}

// Needs the class's prototype to exist already, so the generated registration has to run first;
// without a prototype it returns false.
template <class T>
bool defineOnStudioPrototype(JSContext* cx, const char* name, JSNative native, unsigned nargs) {
    JS::RootedObject proto(cx, bind::prototypeOf<T>());
    return proto && bind::defineTableFunction(cx, proto, name, native, nargs);
}

} // namespace

// Stops at the first definition that fails. The last number is the function's declared length, not
// a limit: the load declares 3 and also takes 5.
bool defineStudioCallbacks(JSContext* cx) {
    return defineOnStudioPrototype<ColliderBody>(cx, "getCalculatedVertexList", getCalculatedVertexList, 0) &&
           defineOnStudioPrototype<ArmatureAnimation>(cx, "setMovementEventCallFunc",
                                                      setMovementEventCallFunc, 2) &&
           defineOnStudioPrototype<ArmatureAnimation>(cx, "setFrameEventCallFunc", setFrameEventCallFunc,
                                                      2) &&
           defineOnStudioPrototype<ArmatureDataManager>(cx, "addArmatureFileInfoAsync",
                                                        addArmatureFileInfoAsync, 3);
}

} // namespace kite::manual

// The data fields are not tried when the callbacks fail. The function has no result, so a failure
// is reported here and registration goes on.
void register_all_kite_studio_manual(JSContext* cx, JS::HandleObject) {
    if (!kite::manual::defineStudioCallbacks(cx) || !kite::manual::defineStudioDataFields(cx))
        kite::script::reportPendingException(cx);
}
