#pragma once

#include "bindings/ErrorReporting.h"
#include "bindings/chipmunk/CpConversions.h"
#include "bindings/chipmunk/CpRegistry.h"
#include "bindings/table/ClassBuilder.h"
#include "bindings/table/Module.h"

#include <cmath>
#include <string>
#include <vector>

// The "cp" module: the function style (library objects as opaque pointers) and the object style
// (script classes over handles), with their argument and result kinds.
namespace kite::cpbind {

namespace cp = kite::chipmunk;

extern const bind::ModulePolicy kFunctionsPolicy;
extern const bind::ModulePolicy kClassesPolicy;

// A shape or constraint of one kind.
template <cp::ShapeKind K>
struct ShapeOf {
    ShapeOf() = default;
    explicit ShapeOf(cpShape* s) : shape(s) {}
    cpShape* shape = nullptr;
};
template <cp::ConstraintKind K>
struct ConstraintOf {
    ConstraintOf() = default;
    explicit ConstraintOf(cpConstraint* c) : constraint(c) {}
    cpConstraint* constraint = nullptr;
};
// A live or destroyed object (init and free).
template <class T>
struct Any {
    Any() = default;
    explicit Any(T* h) : handle(h) {}
    T* handle = nullptr;
};

// Values the library refuses, checked before it sees them (a spatial hash's count: what this
// binding can allocate).
enum class Check { Mass, Moment, HashCount };
template <Check C>
struct Checked {
    double value = 0;
};
struct Vertices {
    std::vector<cpVect> points;
};

// A result that may be a refusal (a message) instead.
struct Status {
    const char* message = nullptr;
};
template <class T>
struct Refusable {
    T value{};
    const char* message = nullptr;
};
// A shape result that is null (not {0, 0}) when there is none.
struct ShapeOrNull {
    cpShape* shape;
};

// The class tags: the handle's library type, its kind and its own kind (-1: any).
#define KITE_CP_TAG(Name, LibraryType, KindValue, Sub)                                                       \
    struct Name {                                                                                            \
        using Library = LibraryType;                                                                         \
        static constexpr Kind kind = Kind::KindValue;                                                        \
        static constexpr int sub = Sub;                                                                      \
    }
struct BaseTag {};
KITE_CP_TAG(ConstraintTag, cpConstraint, Constraint, -1);
KITE_CP_TAG(GrooveJointTag, cpConstraint, Constraint, int(cp::ConstraintKind::GROOVE));
KITE_CP_TAG(SimpleMotorTag, cpConstraint, Constraint, int(cp::ConstraintKind::SIMPLE_MOTOR));
KITE_CP_TAG(PivotJointTag, cpConstraint, Constraint, int(cp::ConstraintKind::PIVOT));
KITE_CP_TAG(PinJointTag, cpConstraint, Constraint, int(cp::ConstraintKind::PIN));
KITE_CP_TAG(SlideJointTag, cpConstraint, Constraint, int(cp::ConstraintKind::SLIDE));
KITE_CP_TAG(GearJointTag, cpConstraint, Constraint, int(cp::ConstraintKind::GEAR));
KITE_CP_TAG(DampedRotarySpringTag, cpConstraint, Constraint, int(cp::ConstraintKind::DAMPED_ROTARY_SPRING));
KITE_CP_TAG(DampedSpringTag, cpConstraint, Constraint, int(cp::ConstraintKind::DAMPED_SPRING));
KITE_CP_TAG(RatchetJointTag, cpConstraint, Constraint, int(cp::ConstraintKind::RATCHET));
KITE_CP_TAG(RotaryLimitJointTag, cpConstraint, Constraint, int(cp::ConstraintKind::ROTARY_LIMIT));
KITE_CP_TAG(ArbiterTag, cpArbiter, Arbiter, -1);
KITE_CP_TAG(SpaceTag, cpSpace, Space, -1);
KITE_CP_TAG(BodyTag, cpBody, Body, -1);
KITE_CP_TAG(ShapeTag, cpShape, Shape, -1);
KITE_CP_TAG(CircleShapeTag, cpShape, Shape, int(cp::ShapeKind::CIRCLE));
KITE_CP_TAG(SegmentShapeTag, cpShape, Shape, int(cp::ShapeKind::SEGMENT));
KITE_CP_TAG(PolyShapeTag, cpShape, Shape, int(cp::ShapeKind::POLYGON));
#undef KITE_CP_TAG

// "Shape is not a cpCircleShape": the library's kind names.
const char* shapeKindName(int sub);
const char* constraintKindName(int sub);

// A handle's check: null when it names a live object of the kind (and own kind, -1: any),
// else the refusal's message. Destroyed objects pass only with `destroyedToo`.
const char* checkHandle(const void* handle, Kind kind, int sub, bool destroyedToo = false);
// The reads of a handle from a script value: an opaque pointer, or a cp object's record.
bool readHandle(JSContext* cx, JS::HandleValue v, bool opaque, void** out);
bool refuse(JSContext* cx, const char* message);

template <class T>
struct HandleKind;
template <>
struct HandleKind<cpSpace> {
    static constexpr Kind kind = Kind::Space;
};
template <>
struct HandleKind<cpBody> {
    static constexpr Kind kind = Kind::Body;
};
template <>
struct HandleKind<cpShape> {
    static constexpr Kind kind = Kind::Shape;
};
template <>
struct HandleKind<cpConstraint> {
    static constexpr Kind kind = Kind::Constraint;
};
template <>
struct HandleKind<cpArbiter> {
    static constexpr Kind kind = Kind::Arbiter;
};

template <class H, bool Opaque>
bind::Read readChecked(JSContext* cx, JS::HandleValue v, Kind kind, int sub, bool destroyedToo, H** out) {
    void* handle = nullptr;
    if (!readHandle(cx, v, Opaque, &handle)) return bind::Read::Mismatch;
    if (const char* message = checkHandle(handle, kind, sub, destroyedToo)) {
        refuse(cx, message);
        return bind::Read::Mismatch;
    }
    *out = static_cast<H*>(handle);
    return bind::Read::Ok;
}

const char* checkValue(Check check, double value);

template <class T, bool Opaque>
struct CpArg : bind::DefaultArg<T> {};

// Truth values: an integer, zero is false.
template <bool Opaque>
struct CpArg<bool, Opaque> {
    using Storage = int32_t;
    static bind::Read read(JSContext* cx, const JS::CallArgs&, JS::HandleValue v, Storage& s) {
        return jsval_to_int32(cx, v, &s) ? bind::Read::Ok : bind::Read::Mismatch;
    }
    static bool pass(Storage s) { return s != 0; }
};
// Collision types and groups: the 32-bit integer, zero-extended.
template <bool Opaque>
struct CpArg<unsigned long, Opaque> {
    using Storage = unsigned long;
    static bind::Read read(JSContext* cx, const JS::CallArgs&, JS::HandleValue v, Storage& s) {
        int32_t n = 0;
        if (!jsval_to_int32(cx, v, &n)) return bind::Read::Mismatch;
        s = uint32_t(n);
        return bind::Read::Ok;
    }
    static unsigned long pass(Storage s) { return s; }
};
template <bool Opaque>
struct CpArg<cpVect, Opaque> {
    using Storage = cpVect;
    static bind::Read read(JSContext* cx, const JS::CallArgs&, JS::HandleValue v, Storage& s) {
        return jsval_to_CGPoint(cx, v, &s) ? bind::Read::Ok : bind::Read::Mismatch;
    }
    static cpVect pass(Storage s) { return s; }
};
template <bool Opaque>
struct CpArg<cpBB, Opaque> {
    using Storage = cpBB;
    static bind::Read read(JSContext* cx, const JS::CallArgs&, JS::HandleValue v, Storage& s) {
        return jsval_to_cpBB(cx, v, &s) ? bind::Read::Ok : bind::Read::Mismatch;
    }
    static cpBB pass(Storage s) { return s; }
};
template <bool Opaque>
struct CpArg<Vertices, Opaque> {
    using Storage = Vertices;
    static bind::Read read(JSContext* cx, const JS::CallArgs&, JS::HandleValue v, Storage& s) {
        return jsval_to_array_of_cpvect(cx, v, &s.points) ? bind::Read::Ok : bind::Read::Mismatch;
    }
    static const Vertices& pass(const Storage& s) { return s; }
};
template <Check C, bool Opaque>
struct CpArg<Checked<C>, Opaque> {
    using Storage = Checked<C>;
    static bind::Read read(JSContext* cx, const JS::CallArgs&, JS::HandleValue v, Storage& s) {
        if (C == Check::HashCount) {
            int32_t n = 0;
            if (!jsval_to_int32(cx, v, &n)) return bind::Read::Mismatch;
            s.value = n;
        } else if (!JS::ToNumber(cx, v, &s.value)) {
            return bind::Read::Mismatch;
        }
        if (const char* message = checkValue(C, s.value)) {
            refuse(cx, message);
            return bind::Read::Mismatch;
        }
        return bind::Read::Ok;
    }
    static Checked<C> pass(Storage s) { return s; }
};
template <class H, bool Opaque>
requires requires {
    HandleKind<std::remove_const_t<H>>::kind;
}
struct CpArg<H*, Opaque> {
    using Handle = std::remove_const_t<H>;
    using Storage = Handle*;
    static bind::Read read(JSContext* cx, const JS::CallArgs&, JS::HandleValue v, Storage& s) {
        return readChecked<Handle, Opaque>(cx, v, HandleKind<Handle>::kind, -1, false, &s);
    }
    static H* pass(Storage s) { return s; }
};
// An optional trailing vector (pivot joints take one or two).
struct MaybeVect {
    cpVect v = cpvzero;
    bool given = false;
};
template <bool Opaque>
struct CpArg<MaybeVect, Opaque> {
    using Storage = MaybeVect;
    static bind::Read read(JSContext* cx, const JS::CallArgs&, JS::HandleValue v, Storage& s) {
        s.given = true;
        return jsval_to_CGPoint(cx, v, &s.v) ? bind::Read::Ok : bind::Read::Mismatch;
    }
    static MaybeVect pass(Storage s) { return s; }
};
template <class H, bool Opaque>
struct CpArg<Any<H>, Opaque> {
    using Storage = Any<H>;
    static bind::Read read(JSContext* cx, const JS::CallArgs&, JS::HandleValue v, Storage& s) {
        return readChecked<H, Opaque>(cx, v, HandleKind<H>::kind, -1, true, &s.handle);
    }
    static Any<H> pass(Storage s) { return s; }
};
template <cp::ShapeKind K, bool Opaque>
struct CpArg<ShapeOf<K>, Opaque> {
    using Storage = ShapeOf<K>;
    static bind::Read read(JSContext* cx, const JS::CallArgs&, JS::HandleValue v, Storage& s) {
        return readChecked<cpShape, Opaque>(cx, v, Kind::Shape, int(K), false, &s.shape);
    }
    static ShapeOf<K> pass(Storage s) { return s; }
};
template <cp::ConstraintKind K, bool Opaque>
struct CpArg<ConstraintOf<K>, Opaque> {
    using Storage = ConstraintOf<K>;
    static bind::Read read(JSContext* cx, const JS::CallArgs&, JS::HandleValue v, Storage& s) {
        return readChecked<cpConstraint, Opaque>(cx, v, Kind::Constraint, int(K), false, &s.constraint);
    }
    static ConstraintOf<K> pass(Storage s) { return s; }
};

// A handle's script object of the object style (the class of the tag when it has none).
JS::Value classObjectFor(JSContext* cx, void* handle, Kind kind);
bool failResult(JSContext* cx, const JS::CallArgs& args, const char* message);

template <class T, bool Opaque>
struct CpResult : bind::DefaultResult<T> {};
template <bool Opaque>
struct CpResult<bool, Opaque> {
    static bool write(JSContext*, bool v, JS::MutableHandleValue out) {
        out.setInt32(v ? 1 : 0);
        return true;
    }
};
template <bool Opaque>
struct CpResult<cpVect, Opaque> {
    static bool write(JSContext* cx, cpVect v, JS::MutableHandleValue out) {
        out.set(CGPoint_to_jsval(cx, v));
        return true;
    }
};
template <bool Opaque>
struct CpResult<cpBB, Opaque> {
    static bool write(JSContext* cx, cpBB v, JS::MutableHandleValue out) {
        out.set(cpBB_to_jsval(cx, v));
        return true;
    }
};
template <class H, bool Opaque>
requires requires {
    HandleKind<H>::kind;
}
struct CpResult<H*, Opaque> {
    static bool write(JSContext* cx, H* v, JS::MutableHandleValue out) {
        if constexpr (Opaque)
            out.set(opaque_to_jsval(cx, v));
        else
            out.set(v ? classObjectFor(cx, v, HandleKind<H>::kind) : JS::NullValue());
        return true;
    }
};
template <bool Opaque>
struct CpResult<ShapeOrNull, Opaque> {
    static bool write(JSContext* cx, ShapeOrNull v, JS::MutableHandleValue out) {
        if (!v.shape) {
            out.setNull();
            return true;
        }
        return CpResult<cpShape*, Opaque>::write(cx, v.shape, out);
    }
};
template <bool Opaque>
struct CpResult<Status, Opaque> {
    static bool write(JSContext* cx, Status v, JS::MutableHandleValue out, const JS::CallArgs& args) {
        if (v.message) return failResult(cx, args, v.message);
        out.setUndefined();
        return true;
    }
};
template <class T, bool Opaque>
struct CpResult<Refusable<T>, Opaque> {
    static bool write(JSContext* cx, const Refusable<T>& v, JS::MutableHandleValue out,
                      const JS::CallArgs& args) {
        if (v.message) return failResult(cx, args, v.message);
        return CpResult<T, Opaque>::write(cx, v.value, out);
    }
};

struct CpFunctions {
    static constexpr bind::LinkKind link = bind::LinkKind::Handle;
    template <class T>
    using Arg = CpArg<T, true>;
    template <class T>
    using Result = CpResult<T, true>;
};

struct CpClasses {
    static constexpr bind::LinkKind link = bind::LinkKind::Handle;
    template <class T>
    using Arg = CpArg<T, false>;
    template <class T>
    using Result = CpResult<T, false>;
    // A destroyed object answers only init; a freed one has no record.
    static bool acceptsThis(void* handle) {
        const Entry* entry = find(handle);
        return entry && !entry->destroyed;
    }
};

// The class record and prototype of a tag in the current world.
template <class Tag>
const JSClass* classOf() {
    return &bind::ClassSlot<CpClasses, Tag>::descriptor.jsclass;
}
template <class Tag>
JSObject* protoOf() {
    return bind::prototypeOf<Tag>();
}

// Links a new script object of the tag's class to a handle (owned: its finalizer frees it).
JSObject* newLinked(JSContext* cx, const JSClass* jsclass, JSObject* proto, void* handle, bool owned);

// The cp constructor shape: exactly sizeof...(A) arguments, all converted, then Make(args...)
// gives the new library object (or a refusal); linked owned.

// Registrations (RegisterChipmunk.cpp calls them in order).
bool registerClasses(bind::ModuleContext& module);
bool defineFunctions(bind::ModuleContext& module);
bool defineHandWrittenFunctions(JSContext* cx, JS::HandleObject ns);
void registerPhysicsNodes(JSContext* cx, JS::HandleObject global);

// The finalizer of every cp class: unlinks now, frees later (after the collection, outside any
// step); a Space object also drops its handlers and members then.
void finalizeObject(JS::GCContext* gcx, JSObject* object);

} // namespace kite::cpbind
