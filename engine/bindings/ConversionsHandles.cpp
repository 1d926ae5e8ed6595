/*
 * Carries native pointers and binary data across the script boundary. A bare pointer travels as
 * two 32-bit words in a typed array, while a native object travels as a script object tied to its
 * handle by the proxy tables, in both directions. Buffers are taken in two steps: a conversion
 * records the view, or a converted copy of a plain array, in JSBTypedData, and data() yields the
 * address later, when the caller can promise that no collection happens. Memory shared between
 * threads is refused throughout.
 */
#include "bindings/Conversions.h"
#include "bindings/ErrorReporting.h"

#include <cstring>

namespace {

constexpr const char* kFile = JSB_CONVERSIONS_FILE;

bool isUnsharedTypedArray(JSObject* object) {
    return JS_IsTypedArrayObject(object) && !JS_GetTypedArraySharedness(object);
}

bool isUnsharedView(JSObject* object) {
    if (!JS_IsArrayBufferViewObject(object)) return false;
    bool shared = false;
    JS::AutoCheckCannotGC nogc;
    // The shared flag comes only with the data pointer, which is not used here.
    JS_GetArrayBufferViewData(object, &shared, nogc);
    return !shared;
}

bool toObject(JSContext* cx, JS::HandleValue value, JS::MutableHandleObject out) {
    // JS_ValueToObject would succeed for null and undefined with a null object. Other primitives
    // are wrapped, so a number passes here and is refused by the callers' own type checks.
    if (value.isNullOrUndefined()) return false;
    if (JS_ValueToObject(cx, value, out) && out) return true;
    JS_ClearPendingException(cx);
    return false;
}

} // namespace

bool jsval_to_opaque(JSContext* cx, JS::HandleValue value, void** out) {
    JS::RootedObject object(cx);
    // Null and undefined skip the conversion error and get the "Not a TypedArray object" message
    // below.
    if (!value.isNullOrUndefined() && !toObject(cx, value, &object))
        return JSB_REPORT_ERROR(cx, kFile, "jsval_to_opaque", "Error converting value to object");
    if (!object || !isUnsharedTypedArray(object))
        return JSB_REPORT_ERROR(cx, kFile, "jsval_to_opaque", "Not a TypedArray object");
    // The size counts in bytes and the element type is free: two 32-bit elements or eight bytes
    // both pass.
    if (JS_GetArrayBufferViewByteLength(object) != 8)
        return JSB_REPORT_ERROR(cx, kFile, "jsval_to_opaque", "Invalid Typed Array length");
    uint32_t words[2];
    {
        bool shared = false;
        JS::AutoCheckCannotGC nogc;
        // The bytes may lie inside the object, which a collection can move, so they are copied out
        // while collection is barred. The first word is the high half: {1, 2} gives 0x100000002.
        std::memcpy(words, JS_GetArrayBufferViewData(object, &shared, nogc), sizeof words);
    }
    *out = reinterpret_cast<void*>(static_cast<uintptr_t>(uint64_t(words[0]) << 32 | words[1]));
    return true;
}

JS::Value opaque_to_jsval(JSContext* cx, void* pointer) {
    JS::RootedObject array(cx, JS_NewUint32Array(cx, 2));
    if (!array) {
        JS_ClearPendingException(cx);
        return JS::NullValue();
    }
    const uint64_t bits = reinterpret_cast<uintptr_t>(pointer);
    // High half first, the order jsval_to_opaque reads. On a 32-bit platform this word is 0.
    JS::RootedValue word(cx, JS::NumberValue(uint32_t(bits >> 32)));
    JS_SetElement(cx, array, 0, word);
    word = JS::NumberValue(uint32_t(bits));
    JS_SetElement(cx, array, 1, word);
    return JS::ObjectValue(*array);
}

bool jsval_to_c_class(JSContext* cx, JS::HandleValue value, void** out, jsb_c_proxy_s** proxyOut) {
    JS::RootedObject object(cx);
    // A value that is no object and an object without a proxy end in the same error.
    jsb_c_proxy_s* proxy = toObject(cx, value, &object) ? jsb_get_c_proxy_for_jsobject(object) : nullptr;
    if (!proxy) return JSB_REPORT_ERROR(cx, kFile, "jsval_to_c_class", "Error converting jsval to object");
    *out = proxy->handle;
    if (proxyOut) *proxyOut = proxy;
    return true;
}

JS::Value c_class_to_jsval(JSContext* cx, void* handle, JS::HandleObject proto, const JSClass* jsclass,
                           const char*) {
    // A handle that already has a script object gets that same object back, so identity
    // comparisons in script hold.
    if (JSObject* existing = jsb_get_jsobject_for_proxy(handle)) return JS::ObjectValue(*existing);
    JS::RootedObject object(cx, JS_NewObjectWithGivenProto(cx, jsclass, proto));
    if (!object) {
        JS_ClearPendingException(cx);
        return JS::NullValue();
    }
    // Both directions are recorded: the first lets jsval_to_c_class find the handle, the second
    // lets the next call here find the object.
    jsb_set_c_proxy_for_jsobject(object, handle, 1);
    jsb_set_jsobject_for_proxy(object, handle);
    return JS::ObjectValue(*object);
}

bool JSB_jsval_typedarray_to_dataptr(JSContext* cx, JS::HandleValue value, GLsizei* count, JSBTypedData* data,
                                     js::Scalar::Type expected) {
    const char* function = "JSB_jsval_typedarray_to_dataptr";
    JS::RootedObject object(cx);
    if (!toObject(cx, value, &object))
        return JSB_REPORT_ERROR(cx, kFile, function, "Error converting value to object");
    if (isUnsharedTypedArray(object)) {
        *count = static_cast<GLsizei>(JS_GetTypedArrayLength(object));
        const js::Scalar::Type type = JS_GetArrayBufferViewType(object);
        if (type != expected)
            return JSB_REPORT_ERROR(cx, kFile, function, "TypedArray type different than expected type");
        // Float64 and the types after it in the enumeration are refused even when they were
        // expected.
        if (type > js::Scalar::Float32)
            return JSB_REPORT_ERROR(cx, kFile, function, "Unsupported typedarray type");
        // Only the view is kept. Its address is asked for in data(), because a collection before
        // then could move it.
        data->_view = object;
        return true;
    }
    bool isArray = false;
    if (!JS::IsArrayObject(cx, object, &isArray)) return false;
    if (!isArray) return JSB_REPORT_ERROR(cx, kFile, function, "Object shall be a TypedArray or Sequence");
    uint32_t length = 0;
    if (!JS::GetArrayLength(cx, object, &length)) return false;
    data->_converted.clear();
    JS::RootedValue element(cx);
    for (uint32_t i = 0; i < length; ++i) {
        // Tested per element, so an empty array passes for any expected type, with count 0.
        if (expected != js::Scalar::Int32 && expected != js::Scalar::Uint32 &&
            expected != js::Scalar::Float32)
            return JSB_REPORT_ERROR(cx, kFile, function, "Unsupported typedarray type");
        double number = 0;
        // Fetching and coercing can run script; what it throws is left pending for the caller.
        if (!JS_GetElement(cx, object, i, &element) || !JS::ToNumber(cx, element, &number)) return false;
        uint32_t bits = 0;
        if (expected == js::Scalar::Float32) {
            const float narrowed = static_cast<float>(number);
            // Keeps the float's bit pattern in the word: 1.0 becomes 0x3f800000. Integers are
            // stored as their two's complement bits, so -1 becomes 0xffffffff.
            std::memcpy(&bits, &narrowed, sizeof bits);
        } else {
            int32_t whole = 0;
            JS::RootedValue numeric(cx, JS::NumberValue(number));
            if (!jsval_to_int32(cx, numeric, &whole)) whole = 0;
            bits = static_cast<uint32_t>(whole);
        }
        data->_converted.push_back(bits);
    }
    *count = static_cast<GLsizei>(length);
    return true;
}

bool JSB_get_arraybufferview_dataptr(JSContext* cx, JS::HandleValue value, GLsizei* count,
                                     JSBTypedData* data) {
    const char* function = "JSB_get_arraybufferview_dataptr";
    JS::RootedObject object(cx);
    if (!toObject(cx, value, &object))
        return JSB_REPORT_ERROR(cx, kFile, function, "Error converting value to object");
    if (!isUnsharedView(object))
        return JSB_REPORT_ERROR(cx, kFile, function, "Not an ArrayBufferView object");
    *count = static_cast<GLsizei>(JS_GetArrayBufferViewByteLength(object));
    data->_view = object;
    return true;
}

// A view wins over converted words. The address of a view holds only while nogc is in scope; an
// empty converted array gives null.
void* JSBTypedData::data(const JS::AutoCheckCannotGC& nogc) {
    if (_view) {
        bool shared = false;
        return JS_GetArrayBufferViewData(_view, &shared, nogc);
    }
    return _converted.empty() ? nullptr : _converted.data();
}
