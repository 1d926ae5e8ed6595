/*
 * Converts between script strings and UTF-8 text. Reading coerces other values with ToString,
 * which may run script or throw. Writing copies ASCII directly and decodes other text to UTF-16; a
 * null pointer or a failed conversion gives a null value, not an exception.
 */
#include "bindings/Conversions.h"
#include "bindings/ErrorReporting.h"
#include "bindings/JSStringWrapper.h"
#include "bindings/ScriptingCore.h"

#include "base/LegacyString.h"
#include "base/StringUtils.h"

#include <cstring>
#include <memory>
#include <optional>

bool jsval_to_std_string(JSContext* cx, JS::HandleValue value, std::string* out) {
    JS::RootedString string(cx, value.isString() ? value.toString() : JS::ToString(cx, value));
    // Null here means ToString threw, as it does for a symbol; the exception stays pending and out
    // is untouched.
    if (!string) return false;
    // A string that is not well-formed gives "", as JSStringWrapper's text.
    if (!kite::script::stringToUtf8(cx, string, out)) out->clear();
    return true;
}

bool jsval_to_charptr(JSContext* cx, JS::HandleValue value, const char** out) {
    JS::RootedString string(cx, value.isString() ? value.toString() : JS::ToString(cx, value));
    if (!string) return JSB_REPORT_ERROR(cx, JSB_CONVERSIONS_FILE, "jsval_to_charptr", "invalid string");
    JSStringWrapper wrapper(string, cx);
    // The pointer handed out comes from this __String and not from wrapper, which is gone once the
    // function returns.
    kite::__String* text = kite::__String::create(wrapper.get());
    if (!text)
        return JSB_REPORT_ERROR(cx, JSB_CONVERSIONS_FILE, "jsval_to_charptr",
                                "Error creating string from UTF8");
    *out = text->getCString();
    return true;
}

JS::Value c_string_to_jsval(JSContext* cx, const char* text, int length) {
    if (!text) return JS::NullValue();
    // A negative length means zero-terminated text, so only an explicit length can carry zero
    // bytes.
    if (length < 0) length = static_cast<int>(std::strlen(text));
    // Declared out here so that the realm, once entered, stays entered until the string is made.
    std::optional<JSAutoRealm> realm;
    if (ScriptingCore::hasInstance() && ScriptingCore::getInstance()->getGlobalObject())
        realm.emplace(cx, ScriptingCore::getInstance()->getGlobalObject());
    if (length == 0) return JS_GetEmptyStringValue(cx);
    // ASCII (zero bytes included) is its own Latin-1: copied as it is.
    if (kite::StringUtils::isAscii(text, size_t(length))) {
        JSString* string = JS_NewStringCopyN(cx, text, size_t(length));
        if (!string) {
            JS_ClearPendingException(cx);
            return JS::NullValue();
        }
        return JS::StringValue(string);
    }
    // Zero bytes are characters too: the text converts piece by piece between them.
    std::u16string units;
    // The bytes C3 A9 00 give one converted unit, then a zero unit; start becomes 3, the search
    // finds nothing and the loop ends with two units.
    for (int start = 0; start <= length;) {
        const char* zero = static_cast<const char*>(std::memchr(text + start, 0, size_t(length - start)));
        const int end = zero ? int(zero - text) : length;
        // Adjacent zero bytes leave an empty piece, which is not passed to the converter.
        if (end > start) {
            int count = 0;
            std::unique_ptr<char16_t[]> piece(kite::cc_utf8_to_utf16(text + start, end - start, &count));
            // One piece that cannot be converted discards the whole text.
            if (!piece) return JS::NullValue();
            units.append(piece.get(), size_t(count));
        }
        if (!zero) break;
        units.push_back(u'\0');
        start = end + 1;
    }
    if (units.empty()) return JS::NullValue();
    JSString* string = JS_NewUCStringCopyN(cx, units.data(), units.size());
    if (!string) {
        JS_ClearPendingException(cx);
        return JS::NullValue();
    }
    return JS::StringValue(string);
}

JS::Value std_string_to_jsval(JSContext* cx, const std::string& text) {
    // Passing the size keeps embedded zero bytes, and an empty string gives the empty script
    // string, not null.
    return c_string_to_jsval(cx, text.data(), static_cast<int>(text.size()));
}
