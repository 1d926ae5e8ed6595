/*
 * Moves script arrays into vectors, a point buffer and a 4x4 matrix, and string vectors and
 * matrices back to script values. Each reader starts with readArray, so a value that is not an
 * array is refused with no exception pending. An exception thrown while fetching an element is
 * cleared, and then the readers differ: the vector readers skip the element, the matrix keeps its
 * old entry, and the point reader gives up.
 */
#include "bindings/ArrayWriter.h"
#include "bindings/Conversions.h"
#include "bindings/JSStringWrapper.h"

#include "math/AffineTransform.h"

#include <memory>

namespace {

// The array behind value and its length; false for anything else (no message).
bool readArray(JSContext* cx, JS::HandleValue value, JS::MutableHandleObject array, uint32_t* length) {
    if (!value.isObject()) return false;
    array.set(&value.toObject());
    bool isArray = false;
    if (!JS::IsArrayObject(cx, array, &isArray) || !isArray || !JS::GetArrayLength(cx, array, length)) {
        // The callers report their own errors or none, so nothing thrown by the checks may stay
        // pending.
        JS_ClearPendingException(cx);
        return false;
    }
    return true;
}

// Appends each element that can be fetched through take(element), which returns false for an
// element of another type; that stops with "not supported type in array".
template <class Take>
bool appendElements(JSContext* cx, JS::HandleValue value, Take&& take) {
    JS::RootedObject array(cx);
    uint32_t length = 0;
    if (!readArray(cx, value, &array, &length)) return false;
    JS::RootedValue element(cx);
    for (uint32_t i = 0; i < length; ++i) {
        if (!JS_GetElement(cx, array, i, &element)) {
            JS_ClearPendingException(cx);
            continue;
        }
        // A hole in the array reads as undefined and so ends the conversion here. Elements taken
        // before it stay in the caller's vector, which is appended to and not cleared first.
        if (!take(element)) {
            JS_ReportErrorUTF8(cx, "not supported type in array");
            return false;
        }
    }
    return true;
}

} // namespace

bool jsval_to_std_vector_string(JSContext* cx, JS::HandleValue value, std::vector<std::string>* out) {
    return appendElements(cx, value, [&](JS::HandleValue element) {
        if (!element.isString()) return false;
        out->emplace_back(JSStringWrapper(element, cx).get());
        return true;
    });
}

bool jsval_to_std_vector_int(JSContext* cx, JS::HandleValue value, std::vector<int>* out) {
    return appendElements(cx, value, [&](JS::HandleValue element) {
        if (!element.isNumber()) return false;
        int32_t number = 0; // NaN stays 0
        // Truncates and clamps: 2.9 gives 2 and 1e10 gives 2147483647.
        jsval_to_int32(cx, element, &number);
        out->push_back(number);
        return true;
    });
}

JS::Value std_vector_string_to_jsval(JSContext* cx, const std::vector<std::string>& vector) {
    return kite::script::writeArray(cx, vector, [&](const std::string& text) {
        return c_string_to_jsval(cx, text.data(), int(text.size()));
    });
}

bool jsval_to_ccarray_of_CCPoint(JSContext* cx, JS::HandleValue value, kite::Vec2** points, int* count) {
    JS::RootedObject array(cx);
    uint32_t length = 0;
    if (!readArray(cx, value, &array, &length)) return false;
    // Held here so that an early return frees it. On success the caller owns the buffer and must
    // free it with delete[]; an empty array still gives a non-null pointer, with count 0.
    std::unique_ptr<kite::Vec2[]> converted(new kite::Vec2[length]);
    JS::RootedValue element(cx);
    for (uint32_t i = 0; i < length; ++i) {
        if (!JS_GetElement(cx, array, i, &element)) {
            JS_ClearPendingException(cx);
            // Undefined is not an object, so jsval_to_ccpoint refuses it and the call fails with
            // points and count unwritten.
            element.setUndefined();
        }
        if (!jsval_to_ccpoint(cx, element, &converted[i])) return false;
    }
    *points = converted.release();
    *count = int(length);
    return true;
}

bool jsval_to_matrix(JSContext* cx, JS::HandleValue value, kite::Mat4* out) {
    JS::RootedObject array(cx);
    uint32_t length = 0;
    if (!readArray(cx, value, &array, &length)) return false;
    if (length != 16) {
        JS_ReportErrorUTF8(cx, "array length error: %d, was expecting 16", int(length));
        return false;
    }
    JS::RootedValue element(cx);
    for (uint32_t i = 0; i < 16; ++i) {
        if (!JS_GetElement(cx, array, i, &element)) {
            JS_ClearPendingException(cx);
            continue;
        }
        if (!element.isNumber()) {
            JS_ReportErrorUTF8(cx, "not supported type in matrix");
            return false;
        }
        // Written straight into the caller's matrix, so a bad element at index 5 leaves entries 0
        // to 4 already replaced.
        out->m[i] = static_cast<float>(element.toNumber());
    }
    return true;
}

// The result is an object with the fields a, b, c, d, tx and ty, not an array of 16 numbers.
JS::Value matrix_to_jsval(JSContext* cx, const kite::Mat4& matrix) {
    kite::AffineTransform transform;
    kite::Mat4ToAffineTransform(matrix, &transform);
    return ccaffinetransform_to_jsval(cx, transform);
}
