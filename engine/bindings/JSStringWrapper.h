#pragma once

#include "bindings/MozJS.h"

#include <string>

// Owns a UTF-8 copy of one script string, up to its first zero unit; a string that is not
// well-formed UTF-16 (a lone surrogate) gives "".
class JSStringWrapper {
public:
    JSStringWrapper() = default;
    explicit JSStringWrapper(JSString* string, JSContext* cx = nullptr) { set(string, cx); }
    explicit JSStringWrapper(JS::HandleValue value, JSContext* cx = nullptr) { set(value, cx); }
    JSStringWrapper(const JSStringWrapper&) = delete;
    JSStringWrapper& operator=(const JSStringWrapper&) = delete;

    // A missing context means the host's.
    void set(JSString* string, JSContext* cx = nullptr);
    // A value that is not a string only empties the wrapper.
    void set(JS::HandleValue value, JSContext* cx = nullptr);
    const char* get() const { return _held ? _text.c_str() : ""; }
    bool holdsText() const { return _held; }

private:
    std::string _text;
    bool _held = false;
};

namespace kite::script {

// The UTF-8 text of a string as JSStringWrapper reads it; false when not well-formed.
bool stringToUtf8(JSContext* cx, JSString* string, std::string* out);

} // namespace kite::script
