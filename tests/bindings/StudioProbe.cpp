/*
 * Gives scripts the __studio object, whose one function creates an armature in C++, starts a
 * movement on it and returns the script object that stands for it.
 */
#include "StudioProbe.h"

#include "ScriptHarness.h"

#include "armature/Armature.h"
#include "bindings/Conversions.h"
#include "bindings/Proxy.h"

#include <string>

namespace kite::test {

namespace {

// armature(name, movement): a new armature of loaded data playing the movement, or null.
bool studioProbeArmature(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string name, movement;
    // The count is checked first, so both arguments exist when they are indexed. Null is returned
    // only for an armature that cannot be created or has no proxy; bad arguments fail the call.
    if (argc != 2 || !jsval_to_std_string(cx, args[0], &name) || !jsval_to_std_string(cx, args[1], &movement))
        return false;
    studio::Armature* armature = studio::Armature::create(name);
    if (!armature) {
        args.rval().setNull();
        return true;
    }
    armature->getAnimation()->play(movement);
    js_proxy* proxy = js_get_or_create_proxy(cx, armature);
    args.rval().set(proxy ? JS::ObjectOrNullValue(proxy->obj) : JS::NullValue());
    return true;
}

} // namespace

void registerStudioProbe(JSContext* cx, JS::HandleObject global) {
    static const JSFunctionSpec functions[] = {JS_FN("armature", studioProbeArmature, 2, 0), JS_FS_END};
    defineTestObject(cx, global, "__studio", functions);
}

} // namespace kite::test
