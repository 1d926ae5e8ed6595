/*
 * Converts property list XML to a script value in two steps: SAX events are rewritten as JSON
 * text, then the engine's JSON parser builds the value. During parseText the SAX parser calls back
 * startElement, textHandler and endElement, which append to _result and collect element text in
 * _currentText. This state sits in one shared delegator, so parseText resets it first and serves
 * one parse at a time. Bad nesting is not checked while writing; the JSON parser refuses the
 * outcome.
 */
#include "bindings/manual/PlistParser.h"

#include "bindings/Conversions.h"
#include "bindings/manual/ManualHelpers.h"

#include "base/Log.h"

#include <js/JSON.h>

#include <cstring>

namespace {

bool isJsonWhitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, around which JSON whitespace is allowed.
bool isJsonNumber(const std::string& text) {
    size_t i = 0, end = text.size();
    while (i < end && isJsonWhitespace(text[i])) ++i;
    while (end > i && isJsonWhitespace(text[end - 1])) --end;
    // Tests the bound itself, so callers may ask about a position at the end.
    auto digit = [&](size_t at) { return at < end && text[at] >= '0' && text[at] <= '9'; };
    auto digits = [&]() {
        const size_t start = i;
        while (digit(i)) ++i;
        // False when no digit was consumed, which is what rejects "", "-", "1." and "2e".
        return i > start;
    };
    if (i < end && text[i] == '-') ++i;
    // A leading zero has to be the whole integer part: for "012", i stops at the 1 and the last
    // comparison fails, while "-0.5e3" is consumed to its end.
    if (i < end && text[i] == '0') {
        ++i;
    } else if (!digits()) {
        return false;
    }
    if (i < end && text[i] == '.') {
        ++i;
        if (!digits()) return false;
    }
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < end && (text[i] == '+' || text[i] == '-')) ++i;
        if (!digits()) return false;
    }
    return i == end;
}

} // namespace

__JSPlistDelegator* __JSPlistDelegator::getInstance() {
    // Held through a pointer, so no destructor runs for it when the process exits.
    static __JSPlistDelegator* instance = new __JSPlistDelegator();
    return instance;
}

__JSPlistDelegator::__JSPlistDelegator() : _object(new kite::script::PlistParserObject()) {}

__JSPlistDelegator::~__JSPlistDelegator() {
    _object->release();
}

bool __JSPlistDelegator::parseText(const std::string& xml, std::string* json) {
    _result.clear();
    _currentText.clear();
    _storingText = false;
    _failed = false;
    kite::SAXParser parser;
    parser.init("UTF-8");
    parser.setDelegator(this);
    const bool parsed = parser.parse(xml.data(), xml.size());
    // The caller gets the text without a copy, even after a failure, so the return value must be
    // checked first. The clear below drops the caller's old text, which the swap brought in.
    json->swap(_result);
    _result.clear();
    // The SAX callbacks return nothing, so a bad number can only be reported through _failed.
    return parsed && !_failed;
}

void __JSPlistDelegator::appendQuoted(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    _result.push_back('"');
    for (const char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
        // characters in the test below. A newline, 0x0a, is written as u000a after a backslash.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            _result.push_back('\\');
            _result.push_back(c);
        } else if (byte < 0x20) {
            _result.append("\\u00");
            _result.push_back(kHex[byte >> 4]);
            _result.push_back(kHex[byte & 15]);
        } else {
            _result.push_back(c);
        }
    }
    _result.push_back('"');
}

void __JSPlistDelegator::startElement(void*, const char* name, const char**) {
    _storingText = true;
    // Drops the indentation gathered since the parent's opening tag.
    _currentText.clear();
    // The last character written tells whether a comma is due. In an array of 1 and 2, the second
    // element finds the 1 and gives [1,2]. Brackets inside strings cannot mislead it, because a
    // written string ends with a quote.
    if (!_result.empty()) {
        const char last = _result.back();
        if (last != '{' && last != '[' && last != ':') _result.push_back(',');
    }
    if (std::strcmp(name, "dict") == 0)
        _result.push_back('{');
    else if (std::strcmp(name, "array") == 0)
        _result.push_back('[');
}

void __JSPlistDelegator::endElement(void*, const char* name) {
    _storingText = false;
    if (std::strcmp(name, "dict") == 0) {
        _result.push_back('}');
    } else if (std::strcmp(name, "array") == 0) {
        _result.push_back(']');
    } else if (std::strcmp(name, "key") == 0) {
        appendQuoted(_currentText);
        // The colon also keeps startElement from putting a comma before the value.
        _result.push_back(':');
    } else if (std::strcmp(name, "string") == 0) {
        appendQuoted(_currentText);
    } else if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
        _result.append(name);
    } else if (std::strcmp(name, "real") == 0 || std::strcmp(name, "integer") == 0) {
        // The text is copied as it stands, surrounding whitespace included, which JSON permits. An
        // empty number element fails here.
        if (isJsonNumber(_currentText))
            _result.append(_currentText);
        else
            _failed = true;
    }
}

void __JSPlistDelegator::textHandler(void*, const char* s, int len) {
    // Appends, because a SAX parser may deliver the text of one element in several pieces.
    if (_storingText) _currentText.append(s, size_t(len));
}

bool js_PlistParser_getInstance(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().set(kite::manual::objectValue(cx, __JSPlistDelegator::getInstance()->parserObject()));
    return true;
}

bool js_PlistParser_parse(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1) return kite::manual::failCount(cx, argc, 1, "js_PlistParser_parse : ");
    std::string xml;
    if (!jsval_to_std_string(cx, args[0], &xml))
        return KITE_MANUAL_FAIL(cx, "js_PlistParser_parse", "Error processing arguments");
    std::string json;
    JS::RootedValue value(cx);
    bool ok = __JSPlistDelegator::getInstance()->parseText(xml, &json);
    if (ok) {
        // Rooted, since parsing allocates and may collect garbage. This parse also catches what
        // the delegator let through, such as a key without a value or a document that produced no
        // text.
        JS::RootedString text(cx, JS_NewStringCopyUTF8N(cx, JS::UTF8Chars(json.data(), json.size())));
        ok = text && JS_ParseJSON(cx, text, &value);
    }
    if (!ok) {
        // A native that returns true must leave no exception pending, so the JSON parser's error
        // is cleared and the script sees null instead.
        JS_ClearPendingException(cx);
        kite::log("js_PlistParser_parse : parse error");
        value.setNull();
    }
    args.rval().set(value);
    return true;
}
