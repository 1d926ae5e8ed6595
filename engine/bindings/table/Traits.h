/*
 * Converts script arguments to native parameters and native results to script values, with the
 * trait chosen at compile time from the decayed type. The thunks keep one Storage per parameter,
 * call read for each argument the script gave, and call pass on the slots only when those reads
 * were Ok. The native's return value then goes through write into the call's return slot. Because
 * pass may hand out references or pointers into Storage, the slots have to outlive the native
 * call.
 */
#pragma once

#include "bindings/Conversions.h"
#include "bindings/MozJS.h"
#include "bindings/Proxy.h"
#include "bindings/table/Failures.h"
#include "bindings/table/RefCast.h"
#include "bindings/table/ScratchString.h"

#include "base/Ref.h"
#include "base/Vector.h"
#include "math/Geometry.h"
#include "math/Vec2.h"

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

// One conversion trait per native type. Arg<T>: read(cx, args, value, storage) -> Read, then
// pass(storage) gives what the native takes. Result<T>: write(cx, value, out) -> bool.
// Parameter types decay first (const std::string& reads a std::string). A module may override
// any trait by giving its own Arg/Result templates that fall back to these.
namespace kite::bind {

// Mismatch: a failed conversion. Abort: an object without a native, which ends the call.
// Thrown: the native ran and its result reported a failure.
enum class Read : uint8_t { Ok, Mismatch, Abort, Thrown };

template <class T>
using Bare = std::remove_cv_t<std::remove_reference_t<T>>;

// Types without a script form: the row converts what it can and then always fails.
template <class T>
struct NoScriptForm {
    NoScriptForm() = default;
    // A trailing default left out by the script reaches the row unconverted.
    NoScriptForm(const T&) {}
};

// Enable is the slot for the enable_if conditions below. They must stay disjoint, since a type
// that met two of them would be ambiguous and fail to compile.
template <class T, class Enable = void>
struct DefaultArg {
    // The condition depends on T, so it fires only when a row really uses a type without a trait.
    static_assert(sizeof(T) == 0, "no conversion trait for this parameter type");
};

// Storage is the wrapped T itself, so T must be default-constructible; pass hands it over and the
// implicit constructor of NoScriptForm turns it into the parameter.
template <class T>
struct DefaultArg<NoScriptForm<T>> {
    using Storage = T;
    // Runs only for an argument the script did give, so such a row can still succeed when this
    // parameter is a trailing default left out.
    static Read read(JSContext*, const JS::CallArgs&, JS::HandleValue, Storage&) { return Read::Mismatch; }
    static T& pass(Storage& s) { return s; }
};

template <>
struct DefaultArg<bool> {
    using Storage = bool;
    static Read read(JSContext*, const JS::CallArgs&, JS::HandleValue v, Storage& s) {
        // No script value fails here: undefined, null, 0, NaN and "" give false, while "0" and an
        // empty array give true.
        s = JS::ToBoolean(v);
        return Read::Ok;
    }
    static bool pass(Storage s) { return s; }
};

// Narrower types share the 32-bit storage and are cut to size in pass without a range check: 70000
// reaches an int16_t parameter as 4464.
template <class T>
struct DefaultArg<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                      std::is_signed_v<T> && (sizeof(T) <= 4)>> {
    using Storage = int32_t;
    static Read read(JSContext* cx, const JS::CallArgs&, JS::HandleValue v, Storage& s) {
        if (v.isInt32()) {
            s = v.toInt32();
            return Read::Ok;
        }
        return jsval_to_int32(cx, v, &s) ? Read::Ok : Read::Mismatch;
    }
    static T pass(Storage s) { return T(s); }
};

template <class T>
struct DefaultArg<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                      std::is_signed_v<T> && (sizeof(T) == 8)>> {
    using Storage = int64_t;
    static Read read(JSContext* cx, const JS::CallArgs&, JS::HandleValue v, Storage& s) {
        // A script number is a double, so an integer beyond 2^53 may already have been rounded
        // before it is read.
        return jsval_to_long(cx, v, &s) ? Read::Ok : Read::Mismatch;
    }
    static T pass(Storage s) { return T(s); }
};

// One- and two-byte types are read through the 16-bit conversion and wider ones through the 32-bit
// one, so a size_t parameter never receives more than 4294967295. pass then narrows: a 300 held in
// storage reaches an unsigned char as 44.
template <class T>
struct DefaultArg<
    T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> && std::is_unsigned_v<T>>> {
    using Storage = uint32_t;
    static Read read(JSContext* cx, const JS::CallArgs&, JS::HandleValue v, Storage& s) {
        if constexpr (sizeof(T) <= 2) {
            uint16_t narrow = 0;
            const bool ok = jsval_to_ushort(cx, v, &narrow);
            s = narrow;
            return ok ? Read::Ok : Read::Mismatch;
        } else {
            return jsval_to_uint32(cx, v, &s) ? Read::Ok : Read::Mismatch;
        }
    }
    static T pass(Storage s) { return T(s); }
};

// The number is not checked against the enumerators, so a 7 reaches an enum whose names stop at 3.
template <class T>
struct DefaultArg<T, std::enable_if_t<std::is_enum_v<T>>> {
    using Storage = int32_t;
    static Read read(JSContext* cx, const JS::CallArgs& args, JS::HandleValue v, Storage& s) {
        return DefaultArg<int32_t>::read(cx, args, v, s);
    }
    static T pass(Storage s) { return static_cast<T>(s); }
};

template <class T>
struct DefaultArg<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    using Storage = double;
    static Read read(JSContext* cx, const JS::CallArgs&, JS::HandleValue v, Storage& s) {
        if (v.isNumber()) {
            s = v.toNumber();
            return Read::Ok;
        }
        // ToNumber may run the script's own valueOf and throw; the pending exception makes ArgPack
        // stop reading. undefined converts without failing and arrives as NaN.
        return JS::ToNumber(cx, v, &s) ? Read::Ok : Read::Mismatch;
    }
    static T pass(Storage s) { return T(s); }
};

// Texts are read into a reused buffer (ScratchString.h).
template <>
struct DefaultArg<std::string> {
    using Storage = ScratchString;
    static Read read(JSContext* cx, const JS::CallArgs&, JS::HandleValue v, Storage& s) {
        return jsval_to_std_string(cx, v, &s.text()) ? Read::Ok : Read::Mismatch;
    }
    // The reference points into the pooled buffer, which goes back to the pool or is freed once
    // the row ends, so a native that keeps the text must copy it.
    static const std::string& pass(const Storage& s) { return s.text(); }
};

template <>
struct DefaultArg<const char*> {
    using Storage = ScratchString;
    static Read read(JSContext* cx, const JS::CallArgs& args, JS::HandleValue v, Storage& s) {
        return DefaultArg<std::string>::read(cx, args, v, s);
    }
    // Never null: an argument left out, or one whose default is nullptr, arrives as an empty text.
    static const char* pass(const Storage& s) { return s.text().c_str(); }
};

// Structures read by the host's conversions.
template <class T, bool (*Reader)(JSContext*, JS::HandleValue, T*)>
struct StructArg {
    using Storage = T;
    static Read read(JSContext* cx, const JS::CallArgs&, JS::HandleValue v, Storage& s) {
        return Reader(cx, v, &s) ? Read::Ok : Read::Mismatch;
    }
    static const T& pass(const Storage& s) { return s; }
};
template <>
struct DefaultArg<Vec2> : StructArg<Vec2, jsval_to_vector2> {};
template <>
struct DefaultArg<Vec3> : StructArg<Vec3, jsval_to_vector3> {};
template <>
struct DefaultArg<Size> : StructArg<Size, jsval_to_ccsize> {};
template <>
struct DefaultArg<BlendFunc> : StructArg<BlendFunc, jsval_to_blendfunc> {};
template <>
struct DefaultArg<AffineTransform> : StructArg<AffineTransform, jsval_to_ccaffinetransform> {};
template <>
struct DefaultArg<Rect> : StructArg<Rect, jsval_to_ccrect> {};
template <>
struct DefaultArg<Color3B> : StructArg<Color3B, jsval_to_cccolor3b> {};
template <>
struct DefaultArg<Color4B> : StructArg<Color4B, jsval_to_cccolor4b> {};
template <>
struct DefaultArg<Color4F> : StructArg<Color4F, jsval_to_cccolor4f> {};
template <>
struct DefaultArg<Acceleration> : StructArg<Acceleration, jsval_to_ccacceleration> {};

// Engine objects (or interfaces they implement) through the proxy record; a native of another
// class reads as OtherClass.
template <class T, Read OtherClass>
struct ObjectArg {
    using Storage = T*;
    static Read read(JSContext*, const JS::CallArgs&, JS::HandleValue v, Storage& s) {
        // null and undefined are not objects, so a script cannot pass either for an engine object.
        // The native gets a null pointer only for an omitted argument whose default is null or not
        // listed.
        if (!v.isObject()) return Read::Mismatch;
        js_proxy* proxy = jsb_get_js_proxy(&v.toObject());
        // Tested before refCast, which dereferences the pointer for its typeid. An object whose
        // native is gone ends the whole call here, so no later overload is tried.
        if (!proxy || !proxy->ptr) return Read::Abort;
        s = refCast<std::remove_cv_t<T>>(proxy->ptr);
        return s ? Read::Ok : OtherClass;
    }
    static T* pass(Storage s) { return s; }
};

// Engine objects: refused when the native is of another class.
template <class T>
struct DefaultArg<T*, std::enable_if_t<std::is_base_of_v<Ref, T>>> : ObjectArg<T, Read::Mismatch> {};

template <class T>
struct DefaultArg<Vector<T*>> {
    using Storage = Vector<T*>;
    static Read read(JSContext* cx, const JS::CallArgs&, JS::HandleValue v, Storage& s) {
        return jsval_to_ccvector(cx, v, &s) ? Read::Ok : Read::Mismatch;
    }
    static const Storage& pass(const Storage& s) { return s; }
};

// Results.
template <class T, class Enable = void>
struct DefaultResult {
    static_assert(sizeof(T) == 0, "no conversion trait for this result type");
};

template <>
struct DefaultResult<bool> {
    static bool write(JSContext*, bool v, JS::MutableHandleValue out) {
        out.setBoolean(v);
        return true;
    }
};

template <class T>
struct DefaultResult<T, std::enable_if_t<(std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                          std::is_signed_v<T> && sizeof(T) <= 4) ||
                                         std::is_enum_v<T>>> {
    static bool write(JSContext*, T v, JS::MutableHandleValue out) {
        // Enums travel as plain numbers, the form the enum argument trait reads, so a result can
        // be passed straight back.
        out.setInt32(int32_t(v));
        return true;
    }
};

// ssize_t and long are one type here: the default is ssize_to_jsval; rows that want the
// decimal text carry AsLong.
template <class T>
struct DefaultResult<T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T> && sizeof(T) == 8>> {
    static bool write(JSContext* cx, T v, JS::MutableHandleValue out) {
        out.set(ssize_to_jsval(cx, int64_t(v)));
        return true;
    }
};

template <class T>
struct DefaultResult<
    T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> && std::is_unsigned_v<T>>> {
    static bool write(JSContext* cx, T v, JS::MutableHandleValue out) {
        // 64-bit results keep only their low 32 bits: 4294967297 is written as 1.
        out.set(uint32_to_jsval(cx, uint32_t(v)));
        return true;
    }
};

template <class T>
struct DefaultResult<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool write(JSContext*, T v, JS::MutableHandleValue out) {
        // Values in SpiderMonkey are NaN-boxed, so a NaN with stray payload bits could be taken
        // for another type's tag. A float widens exactly: 0.1f shows as 0.10000000149011612.
        out.setDouble(JS::CanonicalizeNaN(double(v)));
        return true;
    }
};

template <>
struct DefaultResult<std::string> {
    static bool write(JSContext* cx, const std::string& v, JS::MutableHandleValue out) {
        out.set(std_string_to_jsval(cx, v));
        return true;
    }
};

template <>
struct DefaultResult<const char*> {
    static bool write(JSContext* cx, const char* v, JS::MutableHandleValue out) {
        out.set(c_string_to_jsval(cx, v));
        return true;
    }
};

template <class T, JS::Value (*Writer)(JSContext*, const T&)>
struct StructResult {
    static bool write(JSContext* cx, const T& v, JS::MutableHandleValue out) {
        out.set(Writer(cx, v));
        return true;
    }
};
template <>
struct DefaultResult<Vec2> : StructResult<Vec2, vector2_to_jsval> {};
template <>
struct DefaultResult<Vec3> : StructResult<Vec3, vector3_to_jsval> {};
template <>
struct DefaultResult<Size> : StructResult<Size, ccsize_to_jsval> {};
template <>
struct DefaultResult<BlendFunc> : StructResult<BlendFunc, blendfunc_to_jsval> {};
template <>
struct DefaultResult<AffineTransform> : StructResult<AffineTransform, ccaffinetransform_to_jsval> {};
template <>
struct DefaultResult<Rect> : StructResult<Rect, ccrect_to_jsval> {};
template <>
struct DefaultResult<Color3B> : StructResult<Color3B, cccolor3b_to_jsval> {};
template <>
struct DefaultResult<Color4B> : StructResult<Color4B, cccolor4b_to_jsval> {};
template <>
struct DefaultResult<Color4F> : StructResult<Color4F, cccolor4f_to_jsval> {};
template <>
struct DefaultResult<Acceleration> : StructResult<Acceleration, ccacceleration_to_jsval> {};
// Callbacks hand the acceleration as a pointer; scripts get a new {x, y, z, timestamp} object.
template <>
struct DefaultResult<Acceleration*> {
    static bool write(JSContext* cx, const Acceleration* v, JS::MutableHandleValue out) {
        out.set(v ? ccacceleration_to_jsval(cx, *v) : JS::NullValue());
        return true;
    }
};

template <class T>
struct DefaultResult<T*, std::enable_if_t<std::is_base_of_v<Ref, T>>> {
    static bool write(JSContext* cx, T* v, JS::MutableHandleValue out) {
        // A null native and a proxy that cannot be had both give script null, and the call still
        // succeeds. const is dropped so that const and non-const results share one look-up.
        js_proxy* proxy = v ? js_get_or_create_proxy(cx, const_cast<std::remove_cv_t<T>*>(v)) : nullptr;
        out.set(proxy ? JS::ObjectOrNullValue(proxy->obj) : JS::NullValue());
        return true;
    }
};

template <class T>
struct DefaultResult<Vector<T*>> {
    static bool write(JSContext* cx, const Vector<T*>& v, JS::MutableHandleValue out) {
        out.set(ccvector_to_jsval(cx, v));
        return true;
    }
};

// A native that can fail: its value, or for none the row's failure report.
template <class T>
struct DefaultResult<std::optional<T>> {
    // The extra args parameter makes ResultWriter pick its four-argument form, and entryOf needs
    // it to find the row. A false return becomes Read::Thrown in runRow. The inner value goes
    // through DefaultResult directly, so a module's own Result for T is not consulted.
    static bool write(JSContext* cx, const std::optional<T>& v, JS::MutableHandleValue out,
                      const JS::CallArgs& args) {
        if (!v) return failNativeCall(cx, entryOf(args));
        return DefaultResult<T>::write(cx, *v, out);
    }
};

// The result tag of rows whose 64-bit result is the decimal text.
struct AsLong {
    // A non-void tag takes precedence over the result trait in ResultWriter, so one row can choose
    // this form without changing the type's default.
    static bool write(JSContext* cx, int64_t v, JS::MutableHandleValue out) {
        out.set(long_to_jsval(cx, v));
        return true;
    }
};

} // namespace kite::bind
