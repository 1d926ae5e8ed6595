/*
 * Copies script strings into UTF-8 text owned by native code. Strings stored as Latin-1 are
 * encoded here by hand, while two-byte strings go through the base library's converter. The
 * wrapper keeps the copy with a flag that tells an empty string from a failed or absent one.
 */
#include "bindings/JSStringWrapper.h"

#include "bindings/ScriptingCore.h"

#include "base/StringUtils.h"

#include <cstring>
#include <memory>

namespace kite::script {

bool stringToUtf8(JSContext* cx, JSString* string, std::string* out) {
    out->clear();
    if (!cx || !string) return false;
    JSLinearString* linear = JS_EnsureLinearString(cx, string);
    // Flattening a string can fail for lack of memory. The exception is cleared, so the caller
    // learns of it only through the false result.
    if (!linear) {
        JS_ClearPendingException(cx);
        return false;
    }
    const size_t length = JS::GetLinearStringLength(linear);
    JS::AutoCheckCannotGC nogc;
    if (JS::LinearStringHasLatin1Chars(linear)) {
        const JS::Latin1Char* chars = JS::GetLatin1LinearStringChars(nogc, linear);
        const void* zero = std::memchr(chars, 0, length);
        const size_t end = zero ? size_t(static_cast<const JS::Latin1Char*>(zero) - chars) : length;
        if (StringUtils::isAscii(chars, end)) {
            out->assign(reinterpret_cast<const char*>(chars), end);
            return true;
        }
        // Each character from 0x80 up needs two bytes, so the top bits add up to the extra length:
        // the units 0x61 0xE9 give 1, and 3 bytes are reserved.
        size_t high = 0;
        for (size_t i = 0; i < end; ++i) high += chars[i] >> 7;
        out->reserve(end + high);
        for (size_t i = 0; i < end; ++i) {
            const unsigned char c = chars[i];
            if (c < 0x80) {
                out->push_back(static_cast<char>(c));
            } else {
                // For 0xE9 the lead byte is 0xC0 | 3 = 0xC3 and the second is 0x80 | 0x29 = 0xA9.
                out->push_back(static_cast<char>(0xC0 | (c >> 6)));
                out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
            }
        }
        return true;
    }
    const char16_t* chars = JS::GetTwoByteLinearStringChars(nogc, linear);
    size_t end = 0;
    while (end < length && chars[end] != 0) ++end;
    // An empty string, or one that starts with a zero unit, counts as success.
    if (end == 0) return true;
    std::unique_ptr<char[]> utf8(kite::cc_utf16_to_utf8(chars, static_cast<int>(end)));
    if (!utf8) return false;
    out->assign(utf8.get());
    return true;
}

} // namespace kite::script

void JSStringWrapper::set(JSString* string, JSContext* cx) {
    _text.clear();
    _held = false;
    if (!cx && ScriptingCore::hasInstance()) cx = ScriptingCore::getInstance()->getGlobalContext();
    if (!string || !cx) return;
    _held = kite::script::stringToUtf8(cx, string, &_text);
    if (!_held) _text.clear();
}

void JSStringWrapper::set(JS::HandleValue value, JSContext* cx) {
    if (value.isString()) {
        set(value.toString(), cx);
    } else {
        _text.clear();
        _held = false;
    }
}
