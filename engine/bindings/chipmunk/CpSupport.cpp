/*
 * Shared plumbing for the cp bindings: handles coming in from scripts are checked against the
 * registry, and native objects going out are given script objects. A refusal travels as a message
 * string, with null meaning success, until a fail function turns it into a script error. Script
 * objects and handles are linked in both directions, and a flag on the link records whether the
 * script object owns the handle. That flag is read back when the object is finalized, to decide
 * what is queued for freeing.
 */
#include "bindings/chipmunk/CpConstruct.h"

#include "bindings/Conversions.h"
#include "bindings/HandleTable.h"

#include <string>

namespace kite::cpbind {

const bind::ModulePolicy kFunctionsPolicy = {"cp",
                                             bind::NamespaceRule::Replace,
                                             "JSB_",
                                             JSB_CHIPMUNK_FUNCTIONS_FILE,
                                             bind::MessageStyle::Plain,
                                             bind::LinkKind::Handle,
                                             "",
                                             "Invalid private object"};
// Same module name and rules as kFunctionsPolicy; just the source file differs, which failResult
// reads to say where an error arose.
const bind::ModulePolicy kClassesPolicy = {"cp",
                                           bind::NamespaceRule::Replace,
                                           "JSB_",
                                           JSB_CHIPMUNK_CLASSES_FILE,
                                           bind::MessageStyle::Plain,
                                           bind::LinkKind::Handle,
                                           "",
                                           "Invalid private object"};

namespace {

// Indexed by the kind that was expected, not the one found, so the order must follow the sub
// numbers given to track.
const char* const kShapeKindMessages[] = {"shape is not a cpCircleShape", "shape is not a cpSegmentShape",
                                          "Shape is not a poly shape."};
const char* const kConstraintKindMessages[] = {
    "Constraint is not a cpPinJoint",         "Constraint is not a cpSlideJoint",
    "Constraint is not a cpPivotJoint",       "Constraint is not a cpGrooveJoint",
    "Constraint is not a cpDampedSpring",     "Constraint is not a cpDampedRotarySpring",
    "Constraint is not a cpRotaryLimitJoint", "Constraint is not a cpRatchetJoint",
    "Constraint is not a cpGearJoint",        "Constraint is not a cpSimpleMotor"};

} // namespace

// A negative sub accepts any sub kind. With sub 0 expected and a live shape of sub 1, the first
// test passes, the second does not, and kShapeKindMessages[0] is returned.
const char* checkHandle(const void* handle, Kind kind, int sub, bool destroyedToo) {
    const Entry* entry = find(handle);
    if (!entry || entry->kind != kind || (entry->destroyed && !destroyedToo)) return "Invalid handle";
    if (sub < 0 || entry->sub == sub) return nullptr;
    if (kind == Kind::Shape && sub < 3) return kShapeKindMessages[sub];
    if (kind == Kind::Constraint && sub < 10) return kConstraintKindMessages[sub];
    return "Invalid handle";
}

bool readHandle(JSContext* cx, JS::HandleValue v, bool opaque, void** out) {
    return opaque ? jsval_to_opaque(cx, v, out) : jsval_to_c_class(cx, v, out);
}

bool refuse(JSContext* cx, const char* message) {
    return JSB_CP_FAIL(cx, "jsval_to_handle", message);
}

// The tests are written so that NaN, which fails every comparison, is refused. Infinity passes as
// a mass or moment but not as a hash count.
const char* checkValue(Check check, double v) {
    switch (check) {
    case Check::Mass:
        return v > 0 ? nullptr : "Mass must be positive and non-zero.";
    case Check::Moment:
        return v > 0 ? nullptr : "Moment of Inertia must be positive and non-zero.";
    case Check::HashCount:
        return v >= 1 && v <= double(1 << 20) ? nullptr : "The spatial hash count must be from 1 to 1048576.";
    }
    return nullptr;
}

JS::Value classObjectFor(JSContext* cx, void* handle, Kind kind) {
    const JSClass* jsclass = nullptr;
    JS::RootedObject proto(cx);
    switch (kind) {
    case Kind::Space:
        jsclass = classOf<SpaceTag>(), proto = protoOf<SpaceTag>();
        break;
    case Kind::Body:
        jsclass = classOf<BodyTag>(), proto = protoOf<BodyTag>();
        break;
    case Kind::Shape:
        jsclass = classOf<ShapeTag>(), proto = protoOf<ShapeTag>();
        break;
    case Kind::Constraint:
        jsclass = classOf<ConstraintTag>(), proto = protoOf<ConstraintTag>();
        break;
    case Kind::Arbiter:
        jsclass = classOf<ArbiterTag>(), proto = protoOf<ArbiterTag>();
        break;
    }
    // Without a registered prototype there is no class to wrap the handle in, so script gets null.
    if (!proto) return JS::NullValue();
    return c_class_to_jsval(cx, handle, proto, jsclass, nullptr);
}

bool failResult(JSContext* cx, const JS::CallArgs& args, const char* message) {
    const bind::EntryDescriptor& entry = bind::entryOf(args);
    return script::reportBindingError(cx, entry.cls->module->sourceFile, entry.line,
                                      bind::bindingName(entry).c_str(), message);
}

// Flags 0 means owned and 1 not owned; finalizeObject relies on the same coding.
JSObject* newLinked(JSContext* cx, const JSClass* jsclass, JSObject* protoObject, void* handle, bool owned) {
    JS::RootedObject proto(cx, protoObject);
    JS::RootedObject object(cx, JS_NewObjectWithGivenProto(cx, jsclass, proto));
    if (!object) return nullptr;
    jsb_set_c_proxy_for_jsobject(object, handle, owned ? 0 : 1);
    jsb_set_jsobject_for_proxy(object, handle);
    return object;
}

bool failConstructor(JSContext* cx, const bind::ClassDescriptor& cls, const char* message) {
    return script::reportBindingError(cx, JSB_CHIPMUNK_CLASSES_FILE, cls.constructorLine,
                                      bind::constructorName(cls).c_str(), message);
}

// Reserved slots are traced by the collector, so the linked objects among the first two arguments
// live at least as long as this one. Slots are filled without gaps: for (5, body), body lands in
// the first kept slot.
void keepArgumentObjects(JSObject* object, const JS::CallArgs& args) {
    uint32_t slot = script::kHandleKeptSlot;
    for (unsigned i = 0; i < args.length() && i < 2; ++i) {
        if (!args[i].isObject() || !jsb_get_c_proxy_for_jsobject(&args[i].toObject())) continue;
        JS::SetReservedSlot(object, slot++, args[i]);
    }
}

// Runs during collection, so nothing is freed here, just queued. Handle and flags are copied out
// before the record is deleted. A space that is not owned is still queued, with freeIt false, so
// that it is emptied but not freed; other unowned handles are left alone.
void finalizeObject(JS::GCContext*, JSObject* object) {
    jsb_c_proxy_s* record = jsb_get_c_proxy_for_jsobject(object);
    if (!record) return;
    void* handle = record->handle;
    const bool owned = record->flags == 0;
    const bool isSpace = JS::GetClass(object) == classOf<SpaceTag>();
    jsb_del_c_proxy_for_jsobject(object);
    if (owned || isSpace) queueFree(handle, owned);
}

} // namespace kite::cpbind
