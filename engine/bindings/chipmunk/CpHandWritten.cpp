/*
 * Implements natives that SpiderMonkey calls when script uses Chipmunk, in two styles: free
 * functions that take raw handles or vertex lists as arguments, and methods whose receiver is
 * linked to a handle. Where a handle is involved, it is first turned into a C pointer and checked
 * with checkHandle; both styles then share a helper for the work, such as arbiterPair or
 * storeUserData. A refusal is a C string, with null meaning success, and fail reports it under the
 * binding's name. Methods can use an object after link has tied it to a handle in both directions.
 * Collision handlers are passed on to the registry in CpHandlers.
 */
#include "bindings/chipmunk/CpHandWritten.h"

#include "bindings/Conversions.h"
#include "bindings/HandleTable.h"
#include "bindings/chipmunk/CpHandlers.h"
#include "bindings/chipmunk/CpKeep.h"
#include "bindings/chipmunk/CpMembership.h"
#include "bindings/chipmunk/CpModule.h"

#include <cmath>
#include <type_traits>
#include <unordered_map>

namespace kite::cpbind {

namespace {

// The kind a class's objects wrap (Base: any).
bool kindOfClass(const JSClass* jsclass, Kind* kind, int* sub) {
    // Gives false, with kind and sub left untouched, for a class that has no row here. BaseTag has
    // none, so link skips the kind check for a plain Base object and accepts a live handle of any
    // kind.
    struct KindOf {
        const JSClass* jsclass;
        Kind kind;
        int sub;
    };
#define KITE_CP_KIND_OF(Tag)                                                                                 \
    KindOf {                                                                                                 \
        classOf<Tag>(), Tag::kind, Tag::sub                                                                  \
    }
    const KindOf kinds[] = {KITE_CP_KIND_OF(ConstraintTag),
                            KITE_CP_KIND_OF(GrooveJointTag),
                            KITE_CP_KIND_OF(SimpleMotorTag),
                            KITE_CP_KIND_OF(PivotJointTag),
                            KITE_CP_KIND_OF(PinJointTag),
                            KITE_CP_KIND_OF(SlideJointTag),
                            KITE_CP_KIND_OF(GearJointTag),
                            KITE_CP_KIND_OF(DampedRotarySpringTag),
                            KITE_CP_KIND_OF(DampedSpringTag),
                            KITE_CP_KIND_OF(RatchetJointTag),
                            KITE_CP_KIND_OF(RotaryLimitJointTag),
                            KITE_CP_KIND_OF(ArbiterTag),
                            KITE_CP_KIND_OF(SpaceTag),
                            KITE_CP_KIND_OF(BodyTag),
                            KITE_CP_KIND_OF(ShapeTag),
                            KITE_CP_KIND_OF(CircleShapeTag),
                            KITE_CP_KIND_OF(SegmentShapeTag),
                            KITE_CP_KIND_OF(PolyShapeTag)};
#undef KITE_CP_KIND_OF
    for (const KindOf& k : kinds) {
        if (k.jsclass != jsclass) continue;
        *kind = k.kind;
        *sub = k.sub;
        return true;
    }
    return false;
}

// The result is handed back so that a native can end with "return fail(...)" and leave with the
// error already reported.
bool fail(JSContext* cx, const char* binding, const char* message) {
    return JSB_CP_FAIL(cx, binding, message);
}

// A method can be called with any receiver, for example undefined or a number, and toObject() is
// valid on object values alone, so the test has to come first.
bool thisObject(JSContext* cx, const JS::CallArgs& args, const char* binding, JS::MutableHandleObject out) {
    if (!args.thisv().isObject()) return fail(cx, binding, "Invalid jsthis object");
    out.set(&args.thisv().toObject());
    return true;
}

// Base's link: the handle must name a live object of the class's kind.
bool link(JSContext* cx, JS::HandleObject object, void* handle, const char* binding) {
    // Nothing is linked until the checks have passed. The table lookup comes first so that an
    // unknown or destroyed handle is refused for a Base object too, since for that class
    // kindOfClass gives false and checkHandle is not reached.
    Kind kind;
    int sub = -1;
    const Entry* entry = find(handle);
    const char* refusal = entry && !entry->destroyed ? nullptr : "Invalid handle";
    if (!refusal && kindOfClass(JS::GetClass(object), &kind, &sub)) refusal = checkHandle(handle, kind, sub);
    if (refusal) return fail(cx, binding, refusal);
    // Both directions are needed: methods go from the object to its handle through the proxy
    // record, and the second call records the object under the handle, an entry that baseSetHandle
    // has to delete again when it relinks.
    jsb_set_c_proxy_for_jsobject(object, handle, 1);
    jsb_set_jsobject_for_proxy(object, handle);
    return true;
}

// The eight membership methods, by kind.
template <class Member, const char* (*Change)(cpSpace*, Member*), bool Adds>
bool membership(JSContext* cx, unsigned argc, JS::Value* vp, const char* binding) {
    // Change does the native work and returns null on success or the reason for refusing. The
    // receiver is checked before the argument, so when both are bad the receiver is the one
    // reported.
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1) return fail(cx, binding, "Invalid number of arguments");
    void* space = nullptr;
    if (!thisHandle(cx, args, binding, int(Kind::Space), &space)) return false;
    void* member = nullptr;
    jsb_c_proxy_s* record = nullptr;
    JS::RootedObject memberObject(cx);
    if (!jsval_to_c_class(cx, args[0], &member, &record))
        return fail(cx, binding, "Error processing arguments");
    // The kind follows from the C type at compile time. Constraint is the fallback, so a further
    // Member type would be checked as a constraint unless it gets a branch of its own.
    constexpr Kind kind = std::is_same_v<Member, cpBody>    ? Kind::Body
                          : std::is_same_v<Member, cpShape> ? Kind::Shape
                                                            : Kind::Constraint;
    // The static_cast below trusts this test: a shape passed to addBody has to be refused here,
    // before its pointer is treated as a cpBody.
    if (const char* refusal = checkHandle(member, kind, -1)) {
        refuse(cx, refusal);
        return fail(cx, binding, "Error processing arguments");
    }
    memberObject = &args[0].toObject();
    if (const char* refusal = Change(static_cast<cpSpace*>(space), static_cast<Member*>(member)))
        return fail(cx, binding, refusal);
    if constexpr (Adds) {
        // Rooting follows a successful Change, so a refused member is not rooted. An add returns
        // its argument, while a removal returns undefined.
        rootMember(member, memberObject);
        args.rval().set(args[0]);
    } else {
        args.rval().setUndefined();
    }
    return true;
}

// Name forms both the native's name and the binding in its error reports: addBody gives
// member_addBody and "JSB_cpSpace_addBody".
#define KITE_CP_MEMBER(Name, Member, Change, Adds)                                                           \
    bool member_##Name(JSContext* cx, unsigned argc, JS::Value* vp) {                                        \
        return membership<Member, &Change, Adds>(cx, argc, vp, "JSB_cpSpace_" #Name);                        \
    }
KITE_CP_MEMBER(addBody, cpBody, cpbind::addBody, true)
KITE_CP_MEMBER(addShape, cpShape, cpbind::addShape, true)
KITE_CP_MEMBER(addStaticShape, cpShape, cpbind::addStaticShape, true)
KITE_CP_MEMBER(addConstraint, cpConstraint, cpbind::addConstraint, true)
KITE_CP_MEMBER(removeBody, cpBody, cpbind::removeBody, false)
KITE_CP_MEMBER(removeShape, cpShape, cpbind::removeShape, false)
KITE_CP_MEMBER(removeStaticShape, cpShape, cpbind::removeShape, false)
KITE_CP_MEMBER(removeConstraint, cpConstraint, cpbind::removeConstraint, false)
#undef KITE_CP_MEMBER

// A pair as a new array.
bool pairResult(JSContext* cx, const JS::CallArgs& args, void* a, void* b, Kind kind, bool objectStyle) {
    // Each value is rooted as soon as it exists, because making the second value or the array can
    // start a garbage collection, which could free or move an unrooted first one.
    JS::RootedValue first(cx, objectStyle ? classObjectFor(cx, a, kind) : opaque_to_jsval(cx, a));
    JS::RootedValue second(cx, objectStyle ? classObjectFor(cx, b, kind) : opaque_to_jsval(cx, b));
    JS::RootedValueArray<2> values(cx);
    values[0].set(first);
    values[1].set(second);
    JSObject* array = JS::NewArrayObject(cx, values);
    // No report is added here; the engine's own pending exception travels up with the false.
    if (!array) return false;
    args.rval().setObject(*array);
    return true;
}

// The pair keeps the library's order, so element 0 of the result is the arbiter's first body or
// shape and element 1 its second.
bool arbiterPair(JSContext* cx, const JS::CallArgs& args, cpArbiter* arbiter, bool bodies, bool objectStyle) {
    if (bodies) {
        cpBody* a = nullptr;
        cpBody* b = nullptr;
        cp::arbiterGetBodies(arbiter, &a, &b);
        return pairResult(cx, args, a, b, Kind::Body, objectStyle);
    }
    cpShape* a = nullptr;
    cpShape* b = nullptr;
    cp::arbiterGetShapes(arbiter, &a, &b);
    return pairResult(cx, args, a, b, Kind::Shape, objectStyle);
}

// An opaque pointer to a live object of the kind; the conversion's report, or "Invalid handle".
bool opaqueHandle(JSContext* cx, JS::HandleValue v, Kind kind, void** out) {
    // The pointer is already in out when checkHandle refuses it, so a caller may use it only after
    // a true result.
    if (!jsval_to_opaque(cx, v, out)) return false;
    if (const char* refusal = checkHandle(*out, kind, -1)) return refuse(cx, refusal);
    return true;
}

// Callers of this style work with raw handles, so the pair comes back as opaque values;
// arbiterMethod is the counterpart that returns class objects. A failed opaqueHandle has already
// reported, hence the plain false.
bool arbiterFunction(JSContext* cx, unsigned argc, JS::Value* vp, bool bodies, const char* binding) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1) return fail(cx, binding, "Invalid number of arguments");
    void* arbiter = nullptr;
    if (!opaqueHandle(cx, args[0], Kind::Arbiter, &arbiter)) return false;
    return arbiterPair(cx, args, static_cast<cpArbiter*>(arbiter), bodies, false);
}

bool arbiterGetBodiesFunction(JSContext* cx, unsigned argc, JS::Value* vp) {
    return arbiterFunction(cx, argc, vp, true, "JSB_cpArbiterGetBodies");
}

bool arbiterGetShapesFunction(JSContext* cx, unsigned argc, JS::Value* vp) {
    return arbiterFunction(cx, argc, vp, false, "JSB_cpArbiterGetShapes");
}

bool arbiterMethod(JSContext* cx, unsigned argc, JS::Value* vp, bool bodies, const char* binding) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 0) return fail(cx, binding, "Invalid number of arguments");
    void* arbiter = nullptr;
    if (!thisHandle(cx, args, binding, int(Kind::Arbiter), &arbiter)) return false;
    return arbiterPair(cx, args, static_cast<cpArbiter*>(arbiter), bodies, true);
}

// User data: any value as an object (null clears).
bool storeUserData(JSContext* cx, const JS::CallArgs& args, JS::HandleValue value, void* body) {
    // The free function and the method both end here, so a failed conversion carries this name in
    // either case. JS_ValueToObject boxes primitives: setting 5 stores a Number object, and the
    // getter gives back an object, not the number. For undefined it yields a null object, so
    // undefined clears the data just as null does.
    const char* binding = "__jsb_cpBody_setUserData";
    JS::RootedObject object(cx);
    if (!value.isNull() && !JS_ValueToObject(cx, value, &object))
        return fail(cx, binding, "Error parsing arguments");
    setUserData(body, object);
    args.rval().setUndefined();
    return true;
}

// A body without user data reads as null in script, not as undefined.
bool userDataResult(const JS::CallArgs& args, void* body) {
    args.rval().setObjectOrNull(userData(body));
    return true;
}

bool bodySetUserDataFunction(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 2) return fail(cx, "JSB_cpBodySetUserData", "Invalid number of arguments");
    void* body = nullptr;
    if (!opaqueHandle(cx, args[0], Kind::Body, &body))
        return fail(cx, "JSB_cpBodySetUserData", "Error parsing arguments");
    return storeUserData(cx, args, args[1], body);
}

bool bodyGetUserDataFunction(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1) return fail(cx, "JSB_cpBodyGetUserData", "Invalid number of arguments");
    void* body = nullptr;
    if (!opaqueHandle(cx, args[0], Kind::Body, &body)) return false;
    return userDataResult(args, body);
}

bool spaceAddCollisionHandlerFunction(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const char* binding = "JSB_cpSpaceAddCollisionHandler";
    // The seven arguments are the space, two collision types and four phase functions. The 1
    // passed on below is the index of the first type, so the types are read from 1 and 2 and the
    // functions from 3 to 6. The false makes the callbacks receive opaque handles.
    if (argc != 7) return fail(cx, binding, "Invalid number of arguments");
    void* space = nullptr;
    if (!opaqueHandle(cx, args[0], Kind::Space, &space)) return fail(cx, binding, "Error parsing arguments");
    return addCollisionHandler(cx, args, 1, static_cast<cpSpace*>(space), false,
                               "__jsb_cpSpace_addCollisionHandler");
}

bool spaceRemoveCollisionHandlerFunction(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const char* binding = "JSB_cpSpaceRemoveCollisionHandler";
    // The space and two collision types; reading of the types starts at index 1, after the space.
    if (argc != 3) return fail(cx, binding, "Invalid number of arguments");
    void* space = nullptr;
    if (!opaqueHandle(cx, args[0], Kind::Space, &space)) return fail(cx, binding, "Error parsing arguments");
    return removeCollisionHandler(cx, args, 1, static_cast<cpSpace*>(space),
                                  "__jsb_cpSpace_removeCollisionHandler");
}

// The polygon functions.
bool readVertices(JSContext* cx, JS::HandleValue v, std::vector<cpVect>* out) {
    return jsval_to_array_of_cpvect(cx, v, out);
}

bool areaForPoly(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1) return fail(cx, "JSB_cpAreaForPoly", "Invalid number of arguments");
    std::vector<cpVect> verts;
    if (!readVertices(cx, args[0], &verts)) return fail(cx, "JSB_cpAreaForPoly", "Error parsing array");
    // A NaN with arbitrary bits could be mistaken for a tagged value in the engine's value
    // encoding, so a double computed by the library is canonicalised before it is stored.
    args.rval().setDouble(JS::CanonicalizeNaN(cp::areaForPoly(int(verts.size()), verts.data())));
    return true;
}

bool momentForPoly(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 3) return fail(cx, "JSB_cpMomentForPoly", "Invalid number of arguments");
    double mass = 0;
    std::vector<cpVect> verts;
    cpVect offset = cpvzero;
    // Each later conversion stands to the left of &&, so it runs even when an earlier one has
    // failed, and a single test afterwards covers all three.
    bool ok = JS::ToNumber(cx, args[0], &mass);
    ok = readVertices(cx, args[1], &verts) && ok;
    ok = jsval_to_CGPoint(cx, args[2], &offset) && ok;
    if (!ok) return fail(cx, "JSB_cpMomentForPoly", "Error parsing args");
    args.rval().setDouble(
        JS::CanonicalizeNaN(cp::momentForPoly(mass, int(verts.size()), verts.data(), offset)));
    return true;
}

cpVect centroidOf(const std::vector<cpVect>& verts) {
    // With no vertices there is no centroid; the caller gets a pair of NaNs and the library is not
    // called.
    if (verts.empty()) return cpv(NAN, NAN);
    return cpCentroidForPoly(int(verts.size()), verts.data());
}

bool centroidForPoly(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1) return fail(cx, "JSB_cpCentroidForPoly", "Invalid number of arguments");
    std::vector<cpVect> verts;
    if (!readVertices(cx, args[0], &verts)) return fail(cx, "JSB_cpCentroidForPoly", "Error parsing args");
    args.rval().set(CGPoint_to_jsval(cx, centroidOf(verts)));
    return true;
}

// Moves the array's pairs so that their centroid is the origin, in place.
bool recenterPoly(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1) return fail(cx, "JSB_cpRecenterPoly", "Invalid number of arguments");
    std::vector<cpVect> verts;
    if (!readVertices(cx, args[0], &verts)) return fail(cx, "JSB_cpRecenterPoly", "Error parsing args");
    // An empty list is left as it is; otherwise the NaN centroid of centroidOf would enter the
    // arithmetic.
    if (!verts.empty()) {
        // Computed once from the copied vertices, so the writes to the script array below cannot
        // shift the point being subtracted.
        const cpVect centroid = centroidOf(verts);
        JS::RootedObject array(cx, &args[0].toObject());
        JS::RootedValue number(cx);
        // Vertex i occupies elements 2i and 2i+1. For the square 0,0, 2,0, 2,2, 0,2 the centroid
        // is (1,1), and the array becomes -1,-1, 1,-1, 1,1, -1,1.
        for (size_t i = 0; i < verts.size(); ++i) {
            number.setDouble(JS::CanonicalizeNaN(verts[i].x - centroid.x));
            // Setting an element can fail, for instance on a frozen array. The loop then stops,
            // and the elements written before that keep their new values.
            if (!JS_SetElement(cx, array, uint32_t(2 * i), number)) return false;
            number.setDouble(JS::CanonicalizeNaN(verts[i].y - centroid.y));
            if (!JS_SetElement(cx, array, uint32_t(2 * i + 1), number)) return false;
        }
    }
    args.rval().setUndefined();
    return true;
}

// Re-initialises a destroyed object (a live body is refused; a live space without members is
// destroyed first).
template <class Init>
bool initMethod(JSContext* cx, unsigned argc, JS::Value* vp, unsigned count, Kind kind, const char* binding,
                Init init) {
    // The init callback returns null on success or a message to report. An empty message also
    // means failure, but nothing is reported for it here.
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != count) return fail(cx, binding, "Invalid number of arguments");
    void* handle = nullptr;
    // The final true lets a destroyed object through, since that is the state an init normally
    // starts from. The other methods here leave it at the default and refuse such an object.
    if (!thisHandle(cx, args, binding, int(kind), &handle, true)) return false;
    if (const char* refusal = init(cx, args, handle)) {
        if (*refusal) return fail(cx, binding, refusal);
        return false;
    }
    // Returning the receiver lets script chain further calls onto the init.
    args.rval().set(args.thisv());
    return true;
}

const char* initBody(JSContext* cx, const JS::CallArgs& args, void* handle, bool isStatic) {
    // For a static body the arguments are not read and both numbers stay unused. Otherwise they
    // are converted and checked before the body is touched, so a refused mass or moment leaves it
    // as it was.
    double mass = 0, moment = 0;
    if (!isStatic) {
        bool ok = JS::ToNumber(cx, args[0], &mass);
        ok = JS::ToNumber(cx, args[1], &moment) && ok;
        if (!ok) return "Error processing arguments";
        if (const char* refusal = checkValue(Check::Mass, mass)) return refusal;
        if (const char* refusal = checkValue(Check::Moment, moment)) return refusal;
    }
    // Looked up after the conversions because ToNumber can run a script's valueOf, which might
    // change the object's state; the test below then sees the state right before the init.
    Entry* entry = find(handle);
    // The init works in place on the same memory, so running it on a live body would overwrite one
    // that may still be in use.
    if (!entry->destroyed) return "Cannot init a live body. Destroy it first.";
    if (isStatic)
        cp::bodyInitStatic(static_cast<cpBody*>(handle));
    else
        cp::bodyInitLike(static_cast<cpBody*>(handle), mass, moment);
    // Cleared last, once the memory holds an initialised body again; link refuses the handle while
    // this flag is set.
    entry->destroyed = false;
    return nullptr;
}

} // namespace

// removeShape and removeStaticShape run the same cpbind::removeShape and differ just in the name
// they report, whereas addShape and addStaticShape call different functions.
const MemberMethod kMemberMethods[8] = {{"addShape", member_addShape},
                                        {"addStaticShape", member_addStaticShape},
                                        {"removeConstraint", member_removeConstraint},
                                        {"removeBody", member_removeBody},
                                        {"removeStaticShape", member_removeStaticShape},
                                        {"addConstraint", member_addConstraint},
                                        {"addBody", member_addBody},
                                        {"removeShape", member_removeShape}};

bool thisHandle(JSContext* cx, const JS::CallArgs& args, const char* binding, int kind, void** out,
                bool destroyedToo) {
    JS::RootedObject self(cx);
    if (!thisObject(cx, args, binding, &self)) return false;
    jsb_c_proxy_s* record = jsb_get_c_proxy_for_jsobject(self);
    if (!record) return fail(cx, binding, "Invalid private object");
    // The specific refusal is dropped: a missing record and a handle that fails the check both
    // read "Invalid private object". The out pointer is written on success alone.
    if (checkHandle(record->handle, Kind(kind), -1, destroyedToo))
        return fail(cx, binding, "Invalid private object");
    *out = record->handle;
    return true;
}

bool baseConstructor(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const char* binding = "JSB_cpBase_constructor";
    if (argc != 1) return fail(cx, binding, "Invalid arguments. Expecting 1");
    JS::RootedObject proto(cx, protoOf<BaseTag>());
    JS::RootedObject object(cx, JS_NewObjectWithGivenProto(cx, classOf<BaseTag>(), proto));
    if (!object) return false;
    void* handle = nullptr;
    if (!jsval_to_opaque(cx, args[0], &handle))
        return fail(cx, binding, "Error converting arguments for JSB_cpBase_constructor");
    // The object reaches script only after link has accepted the handle; when it is refused, the
    // unlinked object is simply left to the garbage collector.
    if (!link(cx, object, handle, binding)) return false;
    args.rval().setObject(*object);
    return true;
}

bool baseGetHandle(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const char* binding = "JSB_cpBase_getHandle";
    JS::RootedObject self(cx);
    if (!thisObject(cx, args, binding, &self)) return false;
    if (argc != 0) return fail(cx, binding, "Invalid number of arguments");
    // The handle is returned from the record without a look at the handle table, so the result
    // says that the object is linked, not that the native object is still live.
    jsb_c_proxy_s* record = jsb_get_c_proxy_for_jsobject(self);
    if (!record) return fail(cx, binding, "Invalid private object");
    args.rval().set(opaque_to_jsval(cx, record->handle));
    return true;
}

bool baseSetHandle(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const char* binding = "JSB_cpBase_setHandle";
    JS::RootedObject self(cx);
    if (!thisObject(cx, args, binding, &self)) return false;
    if (argc != 1) return fail(cx, binding, "Invalid number of arguments");
    void* handle = nullptr;
    if (!jsval_to_opaque(cx, args[0], &handle)) return fail(cx, binding, "Invalid parsing arguments");
    // The loop below writes reserved slots, which is valid only on an object whose class has them,
    // so other receivers are turned away before anything changes.
    if (!script::isHandleClass(JS::GetClass(self))) return fail(cx, binding, "Invalid jsthis object");
    jsb_c_proxy_s* old = jsb_get_c_proxy_for_jsobject(self);
    void* oldHandle = old ? old->handle : nullptr;
    {
        // The earlier link goes only when the new one is acceptable.
        Kind kind;
        int sub = -1;
        // These are the tests link makes, run ahead of it. If link were the first to refuse, the
        // old link would already be deleted and the object would be left without a handle.
        const Entry* entry = find(handle);
        const char* refusal = entry && !entry->destroyed ? nullptr : "Invalid handle";
        if (!refusal && kindOfClass(JS::GetClass(self), &kind, &sub))
            refusal = checkHandle(handle, kind, sub);
        if (refusal) return fail(cx, binding, refusal);
    }
    // An object that was never linked has no record, so there is nothing to take down. For a
    // linked one both directions go, matching the two that link sets.
    if (old) {
        jsb_del_jsobject_entry(oldHandle, self);
        jsb_del_c_proxy_for_jsobject(self);
    }
    // Whatever these slots held belonged to the earlier handle; once emptied, they no longer keep
    // those values alive.
    for (uint32_t slot = script::kHandleKeptSlot; slot < script::kHandleClassSlots; ++slot)
        JS::SetReservedSlot(self, slot, JS::UndefinedValue());
    if (!link(cx, self, handle, binding)) return false;
    args.rval().setUndefined();
    return true;
}

// Takes no arguments; a refusal from initSpace goes through initMethod, which reports it under
// this binding's name.
bool spaceInitMethod(JSContext* cx, unsigned argc, JS::Value* vp) {
    return initMethod(cx, argc, vp, 0, Kind::Space, "JSB_cpSpace_init",
                      [](JSContext*, const JS::CallArgs&, void* handle) {
                          return initSpace(static_cast<cpSpace*>(handle));
                      });
}

// The two arguments are the mass and then the moment, read by initBody.
bool bodyInitMethod(JSContext* cx, unsigned argc, JS::Value* vp) {
    return initMethod(cx, argc, vp, 2, Kind::Body, "JSB_cpBody_init",
                      [](JSContext* c, const JS::CallArgs& a, void* h) { return initBody(c, a, h, false); });
}

bool bodyInitStaticMethod(JSContext* cx, unsigned argc, JS::Value* vp) {
    return initMethod(cx, argc, vp, 0, Kind::Body, "JSB_cpBody_initStatic",
                      [](JSContext* c, const JS::CallArgs& a, void* h) { return initBody(c, a, h, true); });
}

bool arbiterGetShapesMethod(JSContext* cx, unsigned argc, JS::Value* vp) {
    return arbiterMethod(cx, argc, vp, false, "JSB_cpArbiter_getShapes");
}

bool arbiterGetBodiesMethod(JSContext* cx, unsigned argc, JS::Value* vp) {
    return arbiterMethod(cx, argc, vp, true, "JSB_cpArbiter_getBodies");
}

// The body is the receiver here, so the value is argument 0; in bodySetUserDataFunction it is
// argument 1, after the handle.
bool bodySetUserDataMethod(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1) return fail(cx, "JSB_cpBody_setUserData", "Invalid number of arguments");
    void* body = nullptr;
    if (!thisHandle(cx, args, "JSB_cpBody_setUserData", int(Kind::Body), &body)) return false;
    return storeUserData(cx, args, args[0], body);
}

bool bodyGetUserDataMethod(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 0) return fail(cx, "JSB_cpBody_getUserData", "Invalid number of arguments");
    void* body = nullptr;
    if (!thisHandle(cx, args, "JSB_cpBody_getUserData", int(Kind::Body), &body)) return false;
    return userDataResult(args, body);
}

bool spaceAddCollisionHandlerMethod(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const char* binding = "JSB_cpSpace_addCollisionHandler";
    // Without a leading space argument the types are at 0 and 1 and the four functions at 2 to 5.
    // The true makes the callbacks receive class objects for the arbiter and the space.
    if (argc != 6) return fail(cx, binding, "Invalid number of arguments");
    void* space = nullptr;
    if (!thisHandle(cx, args, binding, int(Kind::Space), &space)) return false;
    return addCollisionHandler(cx, args, 0, static_cast<cpSpace*>(space), true,
                               "__jsb_cpSpace_addCollisionHandler");
}

bool spaceRemoveCollisionHandlerMethod(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const char* binding = "JSB_cpSpace_removeCollisionHandler";
    if (argc != 2) return fail(cx, binding, "Invalid number of arguments");
    void* space = nullptr;
    if (!thisHandle(cx, args, binding, int(Kind::Space), &space)) return false;
    return removeCollisionHandler(cx, args, 0, static_cast<cpSpace*>(space),
                                  "__jsb_cpSpace_removeCollisionHandler");
}

// Stops at the first function that cannot be defined; those defined before it stay on ns, so a
// caller that gets false has a partly filled namespace.
bool defineHandWrittenFunctions(JSContext* cx, JS::HandleObject ns) {
    struct Function {
        const char* name;
        JSNative native;
        unsigned nargs;
    };
    const Function functions[] = {{"spaceAddCollisionHandler", spaceAddCollisionHandlerFunction, 8},
                                  {"spaceRemoveCollisionHandler", spaceRemoveCollisionHandlerFunction, 3},
                                  {"arbiterGetBodies", arbiterGetBodiesFunction, 1},
                                  {"arbiterGetShapes", arbiterGetShapesFunction, 1},
                                  {"bodyGetUserData", bodyGetUserDataFunction, 1},
                                  {"bodySetUserData", bodySetUserDataFunction, 2},
                                  {"areaForPoly", areaForPoly, 1},
                                  {"momentForPoly", momentForPoly, 3},
                                  {"centroidForPoly", centroidForPoly, 1},
                                  {"recenterPoly", recenterPoly, 1}};
    for (const Function& f : functions)
        if (!bind::defineTableFunction(cx, ns, f.name, f.native, f.nargs)) return false;
    return true;
}

} // namespace kite::cpbind
