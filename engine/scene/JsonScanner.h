#pragma once

#include "document/Json.h"

#include <string>
#include <vector>

namespace kite::studio {

// Reads JSON text in place, accepting exactly the texts the editor documents' parser accepts
// (kJsonParseFlags, in place) and handing values to a rapidjson handler as that parser does:
// strings unescaped into the text, numbers converted alike. A reader walks the parts it keeps
// itself and checks the others with skipValue, which builds nothing. Containers nest without
// limit (no recursion). After the first failure every call gives false.
class JsonScanner {
public:
    // A handler that keeps nothing, to derive handlers from that keep some values.
    struct IgnoreValues {
        void Null() {}
        void Bool(bool) {}
        void Int(int) {}
        void Uint(unsigned) {}
        void Int64(int64_t) {}
        void Uint64(uint64_t) {}
        void Double(double) {}
        void String(const char*, unsigned, bool) {}
        void StartObject() {}
        void Key(const char*, unsigned, bool) {}
        void EndObject(unsigned) {}
        void StartArray() {}
        void EndArray(unsigned) {}
    };

    explicit JsonScanner(char* text) : _p(text) {}

    bool failed() const { return _failed; }
    bool fail() {
        _failed = true;
        return false;
    }

    // The next character after white space ('\0' at the end of the text).
    char peek() {
        while (*_p == ' ' || *_p == '\n' || *_p == '\r' || *_p == '\t') ++_p;
        return *_p;
    }
    // Takes c when it comes next.
    bool consume(char c) {
        if (peek() != c) return false;
        ++_p;
        return true;
    }

    // The string at the cursor, unescaped in place and NUL-terminated.
    bool string(const char*& text, unsigned& length);
    // A member name and its colon.
    bool key(const char*& text, unsigned& length) {
        return (peek() == '"' || fail()) && string(text, length) && colon();
    }

    // One value of any kind, with the handler calls of the documents' parser.
    template <class Handler>
    bool value(Handler& handler);
    bool skipValue();

private:
    struct Open {
        bool object;
        unsigned count;
    };

    bool colon() { return consume(':') || fail(); }
    bool literal(const char* rest);
    template <class Handler>
    bool scalar(Handler& handler);
    template <class Handler>
    bool number(Handler& handler);
    // Numbers other than short whole ones: the documents' parser on the number's text alone.
    struct Number;
    bool convert(const char* begin, const char* end, Number& number);

    char* _p;
    bool _failed = false;
    std::vector<Open> _open;
    std::string _number;
};

struct JsonScanner::Number {
    enum Kind { kInt, kUint, kInt64, kUint64, kDouble } kind = kInt;
    int i = 0;
    unsigned u = 0;
    int64_t i64 = 0;
    uint64_t u64 = 0;
    double d = 0;

    bool Null() { return false; }
    bool Bool(bool) { return false; }
    bool Int(int v) { return kind = kInt, i = v, true; }
    bool Uint(unsigned v) { return kind = kUint, u = v, true; }
    bool Int64(int64_t v) { return kind = kInt64, i64 = v, true; }
    bool Uint64(uint64_t v) { return kind = kUint64, u64 = v, true; }
    bool Double(double v) { return kind = kDouble, d = v, true; }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return false; }
    bool String(const char*, rapidjson::SizeType, bool) { return false; }
    bool StartObject() { return false; }
    bool Key(const char*, rapidjson::SizeType, bool) { return false; }
    bool EndObject(rapidjson::SizeType) { return false; }
    bool StartArray() { return false; }
    bool EndArray(rapidjson::SizeType) { return false; }
};

template <class Handler>
bool JsonScanner::number(Handler& handler) {
    const char* begin = _p;
    const bool minus = *_p == '-';
    if (minus) ++_p;
    const char* digits = _p;
    if (*_p == '0') {
        ++_p;
    } else if (*_p >= '1' && *_p <= '9') {
        while (*_p >= '0' && *_p <= '9') ++_p;
    } else {
        return fail();
    }
    bool whole = true;
    if (*_p == '.') {
        whole = false;
        ++_p;
        if (!(*_p >= '0' && *_p <= '9')) return fail();
        while (*_p >= '0' && *_p <= '9') ++_p;
    }
    if (*_p == 'e' || *_p == 'E') {
        whole = false;
        ++_p;
        if (*_p == '+' || *_p == '-') ++_p;
        if (!(*_p >= '0' && *_p <= '9')) return fail();
        while (*_p >= '0' && *_p <= '9') ++_p;
    }
    if (whole && _p - digits <= 9) {
        unsigned value = 0;
        for (const char* d = digits; d < _p; ++d) value = value * 10 + static_cast<unsigned>(*d - '0');
        if (minus)
            handler.Int(-static_cast<int>(value));
        else
            handler.Uint(value);
        return true;
    }
    Number n;
    if (!convert(begin, _p, n)) return fail();
    switch (n.kind) {
    case Number::kInt:
        handler.Int(n.i);
        break;
    case Number::kUint:
        handler.Uint(n.u);
        break;
    case Number::kInt64:
        handler.Int64(n.i64);
        break;
    case Number::kUint64:
        handler.Uint64(n.u64);
        break;
    case Number::kDouble:
        handler.Double(n.d);
        break;
    }
    return true;
}

template <class Handler>
bool JsonScanner::scalar(Handler& handler) {
    switch (peek()) {
    case '"': {
        const char* text = nullptr;
        unsigned length = 0;
        if (!string(text, length)) return false;
        handler.String(text, length, false);
        return true;
    }
    case 'n':
        if (!literal("ull")) return false;
        handler.Null();
        return true;
    case 't':
        if (!literal("rue")) return false;
        handler.Bool(true);
        return true;
    case 'f':
        if (!literal("alse")) return false;
        handler.Bool(false);
        return true;
    case '-':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
        return number(handler);
    default:
        return fail();
    }
}

template <class Handler>
bool JsonScanner::value(Handler& handler) {
    if (_failed) return false;
    const size_t base = _open.size();
    for (;;) {
        // A value starts here.
        const char c = peek();
        if (c == '{' || c == '[') {
            ++_p;
            const bool object = c == '{';
            if (object)
                handler.StartObject();
            else
                handler.StartArray();
            if (consume(object ? '}' : ']')) {
                if (object)
                    handler.EndObject(0);
                else
                    handler.EndArray(0);
            } else {
                _open.push_back({object, 0});
                if (object) {
                    const char* name = nullptr;
                    unsigned length = 0;
                    if (!key(name, length)) return false;
                    handler.Key(name, length, false);
                }
                continue;
            }
        } else if (!scalar(handler)) {
            return false;
        }
        // A value ended: the containers it closes, then the next element.
        for (;;) {
            if (_open.size() == base) return true;
            Open& top = _open.back();
            ++top.count;
            const char next = peek();
            if (next == ',') {
                ++_p;
                if (top.object) {
                    const char* name = nullptr;
                    unsigned length = 0;
                    if (!key(name, length)) return false;
                    handler.Key(name, length, false);
                }
                break;
            }
            if (next != (top.object ? '}' : ']')) return fail();
            ++_p;
            const unsigned count = top.count;
            const bool object = top.object;
            _open.pop_back();
            if (object)
                handler.EndObject(count);
            else
                handler.EndArray(count);
        }
    }
}

} // namespace kite::studio
