#pragma once

#include "bindings/MozJS.h"

// The hand-written natives of the cp classes.
namespace kite::cpbind {

bool baseConstructor(JSContext* cx, unsigned argc, JS::Value* vp);
bool baseGetHandle(JSContext* cx, unsigned argc, JS::Value* vp);
bool baseSetHandle(JSContext* cx, unsigned argc, JS::Value* vp);
bool spaceInitMethod(JSContext* cx, unsigned argc, JS::Value* vp);
bool bodyInitMethod(JSContext* cx, unsigned argc, JS::Value* vp);
bool bodyInitStaticMethod(JSContext* cx, unsigned argc, JS::Value* vp);
bool arbiterGetShapesMethod(JSContext* cx, unsigned argc, JS::Value* vp);
bool arbiterGetBodiesMethod(JSContext* cx, unsigned argc, JS::Value* vp);
bool bodySetUserDataMethod(JSContext* cx, unsigned argc, JS::Value* vp);
bool bodyGetUserDataMethod(JSContext* cx, unsigned argc, JS::Value* vp);
bool spaceAddCollisionHandlerMethod(JSContext* cx, unsigned argc, JS::Value* vp);
bool spaceRemoveCollisionHandlerMethod(JSContext* cx, unsigned argc, JS::Value* vp);

struct MemberMethod {
    const char* name;
    JSNative native;
};
// addBody ... removeConstraint of Space.
extern const MemberMethod kMemberMethods[8];

// `this` of a hand-written method: an object linked to a live object of the kind (the
// failure reported under the binding's name).
bool thisHandle(JSContext* cx, const JS::CallArgs& args, const char* binding, int kind, void** out,
                bool destroyedToo = false);

} // namespace kite::cpbind
