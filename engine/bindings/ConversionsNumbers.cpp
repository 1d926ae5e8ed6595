/*
 * Converts numbers between script values and C++ integers. Readers coerce the value to a double,
 * refuse NaN, then drop the fraction and clamp; all but jsval_to_uint32 pass through int32 first,
 * which sets their range. An exception from coercion stays pending, whereas NaN fails with none.
 */
#include "bindings/Conversions.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace {

bool toDouble(JSContext* cx, JS::HandleValue value, double* out) {
    if (value.isNumber()) {
        *out = value.toNumber();
        return true;
    }
    return JS::ToNumber(cx, value, out);
}

int32_t truncateToInt32(double number) {
    // NaN goes first, since it fails both comparisons below and would reach the cast. The bounds
    // come before the cast because casting a double out of range is undefined.
    if (std::isnan(number)) return 0;
    if (number >= 2147483647.0) return INT32_MAX;
    if (number <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(number);
}

bool readInt32(JSContext* cx, JS::HandleValue value, int32_t* out) {
    double number = 0;
    // On failure out is untouched, which lets callers preset a fallback.
    if (!toDouble(cx, value, &number) || std::isnan(number)) return false;
    *out = truncateToInt32(number);
    return true;
}

} // namespace

bool jsval_to_int32(JSContext* cx, JS::HandleValue value, int32_t* out) {
    return readInt32(cx, value, out);
}

// Clamps to the unsigned range: -1 gives 0 and 3e9 stays 3000000000.
bool jsval_to_uint32(JSContext* cx, JS::HandleValue value, uint32_t* out) {
    double number = 0;
    if (!toDouble(cx, value, &number) || std::isnan(number)) return false;
    *out = number <= 0 ? 0u : number >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(number);
    return true;
}

bool jsval_to_ushort(JSContext* cx, JS::HandleValue value, uint16_t* out) {
    int32_t number = 0;
    if (!readInt32(cx, value, &number)) return false;
    *out = static_cast<uint16_t>(static_cast<uint32_t>(number) & 0xffffu);
    return true;
}

bool jsval_to_long(JSContext* cx, JS::HandleValue value, int64_t* out) {
    int32_t number = 0;
    const bool ok = readInt32(cx, value, &number);
    *out = ok ? number : 0;
    return ok;
}

// Reinterprets the clamped int32, so -1 gives 4294967295, unlike jsval_to_uint32. Failure writes
// 0.
bool jsval_to_uint(JSContext* cx, JS::HandleValue value, uint32_t* out) {
    int32_t number = 0;
    const bool ok = readInt32(cx, value, &number);
    *out = ok ? static_cast<uint32_t>(number) : 0u;
    return ok;
}

bool jsval_to_ulong(JSContext* cx, JS::HandleValue value, uint64_t* out) {
    int32_t number = 0;
    // Widened through uint32_t so that the sign is not extended: -1 gives 4294967295.
    const bool ok = readInt32(cx, value, &number);
    *out = ok ? static_cast<uint64_t>(static_cast<uint32_t>(number)) : 0u;
    return ok;
}

JS::Value int32_to_jsval(JSContext*, int32_t number) {
    return JS::Int32Value(number);
}

JS::Value uint32_to_jsval(JSContext*, uint32_t number) {
    return JS::NumberValue(number);
}

JS::Value ssize_to_jsval(JSContext*, int64_t size) {
    // Keeps the low 32 bits: 4294967297 gives 1.
    return JS::Int32Value(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(size))));
}

JS::Value long_to_jsval(JSContext* cx, int64_t number) {
    char text[32];
    // Decimal text keeps all 64 bits; a script number is exact only up to 2^53.
    std::snprintf(text, sizeof text, "%" PRId64, number);
    JSString* string = JS_NewStringCopyZ(cx, text);
    if (!string) {
        JS_ClearPendingException(cx);
        return JS::NullValue();
    }
    return JS::StringValue(string);
}
