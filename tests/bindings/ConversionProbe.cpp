// __conv: each conversion, callable from script. Readers return [ok, outputs...] with outputs
// preset to 7777 (so "unchanged" shows); a reported failure throws its message.
#include "ScriptHarness.h"

#include "bindings/Conversions.h"
#include "bindings/JSStringWrapper.h"

#include <cstring>
#include <initializer_list>

namespace kite::test {

namespace {

// Every integer type that readInteger is used with can hold this value, and so can a float, so the
// preset comes back exactly as 7777. The byte colours cannot hold it, which is why color4b uses
// other presets.
constexpr double kUnset = 7777;

// Shared ending of the readers: turns the reader's verdict and its outputs into the script's
// answer. The flag goes to index 0 and the outputs follow from index 1, so a reader that took 5
// gives [true, 5], and one that declined quietly without touching its output gives [false, 7777].
bool result(JSContext* cx, const JS::CallArgs& args, bool ok, std::initializer_list<double> outputs) {
    // A failure with a pending exception has to leave as false so that the engine throws it.
    // Without an exception the refusal is a normal answer, and the array below carries it.
    if (!ok && JS_IsExceptionPending(cx)) return false;
    JS::RootedObject array(cx, JS::NewArrayObject(cx, 0));
    JS::RootedValue flag(cx, JS::BooleanValue(ok));
    if (!array || !JS_DefineElement(cx, array, 0, flag, JSPROP_ENUMERATE)) return false;
    uint32_t i = 1;
    for (double output : outputs)
        if (!JS_DefineElement(cx, array, i++, output, JSPROP_ENUMERATE)) return false;
    args.rval().setObject(*array);
    return true;
}

// The reader is a template argument, so each pair of type and reader becomes a separate function
// with the plain JSNative signature the function table needs. The output passes through a double,
// so a 64-bit result is exact only up to 2^53.
template <class T, bool (*Read)(JSContext*, JS::HandleValue, T*)>
bool readInteger(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    T out = static_cast<T>(kUnset);
    const bool ok = Read(cx, args.get(0), &out);
    return result(cx, args, ok, {double(out)});
}

// Common body of the writers that take an int64_t. The script number arrives as a double and the
// cast drops its fraction, so 2.9 is written as 2, and integers beyond 2^53 may already have been
// rounded before the writer sees them.
bool writeNumber(JSContext* cx, unsigned argc, JS::Value* vp, JS::Value (*write)(JSContext*, int64_t)) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    double number = 0;
    if (!JS::ToNumber(cx, args.get(0), &number)) return false;
    args.rval().set(write(cx, static_cast<int64_t>(number)));
    return true;
}

bool ssize(JSContext* cx, unsigned argc, JS::Value* vp) {
    return writeNumber(cx, argc, vp, ssize_to_jsval);
}
bool longText(JSContext* cx, unsigned argc, JS::Value* vp) {
    return writeNumber(cx, argc, vp, long_to_jsval);
}

// Kept apart from writeNumber because uint32_to_jsval takes a uint32_t, which does not match that
// function pointer's type.
bool uint32Out(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    double number = 0;
    if (!JS::ToNumber(cx, args.get(0), &number)) return false;
    args.rval().set(uint32_to_jsval(cx, static_cast<uint32_t>(number)));
    return true;
}

// cstring("null" | "empty" | "bad" | "nul"): c_string_to_jsval / std_string_to_jsval of fixed bytes.
bool cstring(JSContext* cx, unsigned argc, JS::Value* vp) {
    // The named kinds stand for inputs a script string cannot carry through as itself: a null
    // pointer, bytes that are not valid UTF-8, and a text with a zero byte inside. The last needs
    // the std::string writer and an explicit length of 3, since a C string would end after "a".
    // Any other argument is written back as its own text.
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JSStringWrapper kind(args.get(0), cx);
    const std::string name = kind.get();
    if (name == "null")
        args.rval().set(c_string_to_jsval(cx, nullptr));
    else if (name == "empty")
        args.rval().set(c_string_to_jsval(cx, ""));
    else if (name == "bad")
        args.rval().set(c_string_to_jsval(cx, "a\xff\xfe"));
    else if (name == "nul")
        args.rval().set(std_string_to_jsval(cx, std::string("a\0b", 3)));
    else
        args.rval().set(c_string_to_jsval(cx, name.c_str()));
    return true;
}

// The wrapper's text of a value, and whether it held one: [held, text].
bool readString(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JSStringWrapper wrapper(args.get(0), cx);
    // Built by hand because result() takes only numbers as outputs, and here the second element is
    // a text.
    JS::RootedObject array(cx, JS::NewArrayObject(cx, 0));
    JS::RootedValue text(cx, c_string_to_jsval(cx, wrapper.get()));
    JS::RootedValue held(cx, JS::BooleanValue(wrapper.holdsText()));
    if (!array || !JS_DefineElement(cx, array, 0, held, JSPROP_ENUMERATE) ||
        !JS_DefineElement(cx, array, 1, text, JSPROP_ENUMERATE))
        return false;
    args.rval().setObject(*array);
    return true;
}

// Reads a text and writes it straight back. The answer "unset" means the reader reported success
// without writing its output. On failure false is returned directly, so a script can catch the
// error only if the reader has set an exception.
bool stdString(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string out = "unset";
    if (!jsval_to_std_string(cx, args.get(0), &out)) return false;
    args.rval().set(std_string_to_jsval(cx, out));
    return true;
}

// Gives a fixed pointer with bits set in both 32-bit halves, so losing either half on the way
// shows. Passed on to opaqueIn it should read as high 1 and low 16, since 0x100000010 is 1 * 2^32
// + 16.
bool opaqueOut(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().set(opaque_to_jsval(cx, reinterpret_cast<void*>(uintptr_t(0x100000010ull))));
    return true;
}

// [high, low] of the pointer read back.
bool opaqueIn(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    void* pointer = nullptr;
    if (!jsval_to_opaque(cx, args.get(0), &pointer)) return false;
    // A double cannot hold every 64-bit pattern, but it holds each 32-bit half exactly, so the
    // halves are returned separately, behind the true flag that result() puts first.
    const uint64_t bits = reinterpret_cast<uintptr_t>(pointer);
    return result(cx, args, true, {double(bits >> 32), double(bits & 0xffffffffu)});
}

// The element count from the latest typed() call, kept outside it so that lastCount() can still
// tell it after a call that failed and returned no array.
GLsizei g_lastCount = -1;

// typed(value, type): the elements as numbers, read through the data pointer.
bool typed(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // The number is used directly as a js::Scalar::Type, so scripts have to pass that enum's
    // numeric values.
    int32_t type = 0;
    if (!JS::ToInt32(cx, args.get(1), &type)) return false;
    JSBTypedData data(cx);
    // Reset before the conversion, so -1 afterwards means the converter wrote no count in this
    // call, not that an old count survived.
    g_lastCount = -1;
    if (!JSB_jsval_typedarray_to_dataptr(cx, args.get(0), &g_lastCount, &data, js::Scalar::Type(type)))
        return false;
    // The elements are copied into a C++ vector inside the callback, and the script array is built
    // only after it returns. Creating script objects can start a garbage collection, which may
    // move a small typed array's data and leave the raw pointer stale.
    std::vector<double> values = data.use([&](void* pointer) {
        std::vector<double> out;
        for (GLsizei i = 0; i < g_lastCount; ++i) {
            // The pointer is untyped, so the requested type picks the width of each step. A type
            // other than these three is read as unsigned bytes. Doubles hold all of these values
            // exactly, though a Float32 shows its rounding: 0.1 comes back as about 0.10000000149.
            if (type == js::Scalar::Float32)
                out.push_back(static_cast<float*>(pointer)[i]);
            else if (type == js::Scalar::Uint32)
                out.push_back(static_cast<uint32_t*>(pointer)[i]);
            else if (type == js::Scalar::Int32)
                out.push_back(static_cast<int32_t*>(pointer)[i]);
            else
                out.push_back(static_cast<uint8_t*>(pointer)[i]);
        }
        return out;
    });
    JS::RootedObject array(cx, JS::NewArrayObject(cx, 0));
    if (!array) return false;
    for (size_t i = 0; i < values.size(); ++i)
        if (!JS_DefineElement(cx, array, uint32_t(i), values[i], JSPROP_ENUMERATE)) return false;
    args.rval().setObject(*array);
    return true;
}

bool lastCount(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgsFromVp(argc, vp).rval().setInt32(g_lastCount);
    return true;
}

// Returns only the count the converter reports for a view; the data itself is not read. A result
// of -1 would mean success without a count being written.
bool viewBytes(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JSBTypedData data(cx);
    GLsizei count = -1;
    if (!JSB_get_arraybufferview_dataptr(cx, args.get(0), &count, &data)) return false;
    args.rval().setInt32(count);
    return true;
}

// Both coordinates start at the preset, so a refusal that had already written x would show as
// [false, x, 7777].
bool point(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Vec2 out{static_cast<float>(kUnset), static_cast<float>(kUnset)};
    const bool ok = jsval_to_ccpoint(cx, args.get(0), &out);
    return result(cx, args, ok, {out.x, out.y});
}

// A channel is one byte and cannot hold 7777, so the presets are 1, 2, 3 and 4. Being different,
// they also show which channel was left alone or swapped with another.
bool color4b(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Color4B out(1, 2, 3, 4);
    const bool ok = jsval_to_cccolor4b(cx, args.get(0), &out);
    return result(cx, args, ok, {double(out.r), double(out.g), double(out.b), double(out.a)});
}

// On success the answer is the colour written back by cccolor4f_to_jsval, not an array with a
// flag. A quiet refusal gives [false] with no outputs, so scripts can tell the two apart by shape.
bool color4f(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Color4F out(0, 0, 0, 0);
    if (!jsval_to_cccolor4f(cx, args.get(0), &out)) return result(cx, args, false, {});
    args.rval().set(cccolor4f_to_jsval(cx, out));
    return true;
}

// The output is a full int32_t, so a value outside a byte's range would be visible here and not
// wrapped.
bool opacity(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int32_t out = int32_t(kUnset);
    const bool ok = jsval_to_opacity(cx, args.get(0), &out);
    return result(cx, args, ok, {double(out)});
}

// Six different presets stand for a, b, c, d, tx and ty in that order, so [false, 1, 2, 3, 4, 5,
// 6] means nothing was written, and a mixed-up field shows by its number.
bool affine(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    AffineTransform out = AffineTransformMake(1, 2, 3, 4, 5, 6);
    const bool ok = jsval_to_ccaffinetransform(cx, args.get(0), &out);
    return result(cx, args, ok, {out.a, out.b, out.c, out.d, out.tx, out.ty});
}

bool cgpoint(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    cpVect out{kUnset, kUnset};
    const bool ok = jsval_to_CGPoint(cx, args.get(0), &out);
    return result(cx, args, ok, {out.x, out.y});
}

// Round trips of the writers: writer(reader(value)).
bool rectTrip(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Rect out;
    if (!jsval_to_ccrect(cx, args.get(0), &out)) return result(cx, args, false, {});
    args.rval().set(ccrect_to_jsval(cx, out));
    return true;
}

bool color3bTrip(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Color3B out;
    if (!jsval_to_cccolor3b(cx, args.get(0), &out)) return result(cx, args, false, {});
    args.rval().set(cccolor3b_to_jsval(cx, out));
    return true;
}

bool blendTrip(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    BlendFunc out;
    if (!jsval_to_blendfunc(cx, args.get(0), &out)) return result(cx, args, false, {});
    args.rval().set(blendfunc_to_jsval(cx, out));
    return true;
}

// Objects wrapping a library handle: the class the physics bindings would give.
void finalizeHandleObject(JS::GCContext*, JSObject* object) {
    // Runs when the collector frees a wrapper object and drops the proxy record tied to it, so no
    // record stays behind under the address of a dead object.
    jsb_del_c_proxy_for_jsobject(object);
}
const JSClassOps kHandleOps = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, finalizeHandleObject,
                               nullptr, nullptr, nullptr};
// Foreground finalizing keeps the finalizer on the thread that runs the scripts; without the flag
// the engine could call it from a background thread.
const JSClass kHandleClass = {"ProbeHandle",
                              JSCLASS_HAS_RESERVED_SLOTS(1) | JSCLASS_FOREGROUND_FINALIZE,
                              &kHandleOps,
                              nullptr,
                              &kite::script::kHandleClassExtension,
                              nullptr};

// The number itself becomes the handle's address and is never dereferenced here, so no real
// library object is needed. The prototype is left null.
bool cclass(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int32_t handle = 0;
    if (!JS::ToInt32(cx, args.get(0), &handle)) return false;
    JS::RootedObject proto(cx);
    args.rval().set(
        c_class_to_jsval(cx, reinterpret_cast<void*>(intptr_t(handle)), proto, &kHandleClass, "ProbeHandle"));
    return true;
}

// Counterpart of cclass: an object made with cclass(5) should give [true, 5, flags]. The proxy is
// read only after the conversion succeeded, because until then its pointer is null.
bool cclassHandle(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    void* handle = nullptr;
    jsb_c_proxy_s* proxy = nullptr;
    if (!jsval_to_c_class(cx, args.get(0), &handle, &proxy)) return false;
    return result(cx, args, true, {double(reinterpret_cast<intptr_t>(handle)), double(proxy->flags)});
}

bool charptr(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const char* text = nullptr;
    if (!jsval_to_charptr(cx, args.get(0), &text)) return false;
    args.rval().set(c_string_to_jsval(cx, text));
    return true;
}

} // namespace

void registerConversionProbe(JSContext* cx, JS::HandleObject global) {
    // The readInteger entries stand in parentheses because JS_FN is a macro, and the comma between
    // the template arguments would otherwise split them into two macro arguments. JS_FS_END has to
    // stay last, as it marks the end of the table.
    static const JSFunctionSpec functions[] = {
        JS_FN("int32", (readInteger<int32_t, jsval_to_int32>), 1, 0),
        JS_FN("uint32", (readInteger<uint32_t, jsval_to_uint32>), 1, 0),
        JS_FN("ushort", (readInteger<uint16_t, jsval_to_ushort>), 1, 0),
        JS_FN("long", (readInteger<int64_t, jsval_to_long>), 1, 0),
        JS_FN("uint", (readInteger<uint32_t, jsval_to_uint>), 1, 0),
        JS_FN("ulong", (readInteger<uint64_t, jsval_to_ulong>), 1, 0),
        JS_FN("uint32Out", uint32Out, 1, 0),
        JS_FN("ssize", ssize, 1, 0),
        JS_FN("longText", longText, 1, 0),
        JS_FN("cstring", cstring, 1, 0),
        JS_FN("readString", readString, 1, 0),
        JS_FN("stdString", stdString, 1, 0),
        JS_FN("charptr", charptr, 1, 0),
        JS_FN("opaque", opaqueOut, 0, 0),
        JS_FN("fromOpaque", opaqueIn, 1, 0),
        JS_FN("typed", typed, 2, 0),
        JS_FN("lastCount", lastCount, 0, 0),
        JS_FN("view", viewBytes, 1, 0),
        JS_FN("point", point, 1, 0),
        JS_FN("color4b", color4b, 1, 0),
        JS_FN("color4f", color4f, 1, 0),
        JS_FN("opacity", opacity, 1, 0),
        JS_FN("affine", affine, 1, 0),
        JS_FN("cgpoint", cgpoint, 1, 0),
        JS_FN("rect", rectTrip, 1, 0),
        JS_FN("color3b", color3bTrip, 1, 0),
        JS_FN("blend", blendTrip, 1, 0),
        JS_FN("cclass", cclass, 1, 0),
        JS_FN("cclassHandle", cclassHandle, 1, 0),
        JS_FS_END};
    defineTestObject(cx, global, "__conv", functions);
}

} // namespace kite::test
