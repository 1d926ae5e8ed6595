/*
 * Converts between XML property lists and Value trees, with tinyxml2 doing the XML parsing.
 * Reading starts in parse, which finds the root element and hands it to readElement; that function
 * recurses through readDict and readArray, and a failure at any depth travels back up and fails
 * the whole parse. Writing starts in serialize, which drives a Writer that walks the tree and
 * appends to one string. The writing side decides through platformText and isWritten what is left
 * out, so that a dictionary key is not written without its value.
 */
#include "base/PropertyList.h"

#include <tinyxml2.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

namespace kite::plist {

namespace {

using tinyxml2::XMLElement;
using tinyxml2::XMLNode;
using tinyxml2::XMLText;

// Reading

bool isNamed(const XMLElement* element, const char* name) {
    return std::strcmp(element->Name(), name) == 0;
}

// The element's text children joined; comments between them are skipped.
std::string elementText(const XMLElement* element) {
    std::string text;
    for (const XMLNode* node = element->FirstChild(); node; node = node->NextSibling()) {
        if (const XMLText* piece = node->ToText()) text += piece->Value();
    }
    return text;
}

// Returns a view into the caller's characters, so it lasts only as long as they do. Text of white
// space alone gives an empty view, which both number parsers refuse.
std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// Decimal or "0x" hexadecimal with an optional sign, up to 64 bits (signed or unsigned range);
// the low 32 bits are kept, two's complement.
std::optional<int> parseInteger(std::string_view text) {
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // More than two characters are required, so a bare "0x" stays decimal and fails at the "x".
    // The sign is already gone here: "-0x10" reads as -16.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    uint64_t magnitude = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, magnitude, base);
    // The whole text must be used up, so "12abc" fails although its first digits parse. A second
    // sign fails too, since from_chars takes no minus for an unsigned number.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    // A negative number may reach 2^63, the magnitude of the smallest signed 64-bit value; a
    // positive one may use all 64 bits.
    if (negative && magnitude > (uint64_t{1} << 63)) return std::nullopt;
    // Unsigned subtraction wraps: "-1" becomes 64 one bits, whose low half is -1 as an int.
    // "4294967295" ends as -1 as well, and "4294967296" as 0.
    uint64_t bits = negative ? 0 - magnitude : magnitude;
    return static_cast<int32_t>(static_cast<uint32_t>(bits));
}

// Locale-independent; also takes "nan", "inf", "infinity" and a leading "+".
std::optional<double> parseReal(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
        // from_chars accepts a minus itself, so without this test "+-1" would pass as -1.
        if (!text.empty() && text[0] == '-') return std::nullopt;
    }
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // A number beyond the range of double, such as "1e999", sets ec and is refused, not turned
    // into infinity.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// kSkipped keeps a known but unsupported element apart from an error: the containers drop it and
// read on, while kFailed ends the parse.
enum class Read { kValue, kSkipped, kFailed };

// Declared ahead because it and the two container readers call one another.
Read readElement(const XMLElement* element, Value& out);

// Walks the child elements in pairs, key then value; text and comments between them are not
// elements and are passed over. An empty dictionary succeeds. On failure `out` may hold the
// entries read so far, so the caller discards it.
bool readDict(const XMLElement* dict, ValueMap& out) {
    const XMLElement* key = dict->FirstChildElement();
    while (key) {
        if (!isNamed(key, "key")) return false;
        const XMLElement* element = key->NextSiblingElement();
        if (!element) return false;
        Value value;
        Read read = readElement(element, value);
        if (read == Read::kFailed) return false;
        // A skipped value takes its key with it. When a key occurs twice, the later value replaces
        // the earlier one. The key's text is used untrimmed.
        if (read == Read::kValue) out[elementText(key)] = std::move(value);
        key = element->NextSiblingElement();
    }
    return true;
}

// Skipped elements leave no gap: an integer 1, a date and an integer 2 give a vector of two, with
// 2 at index 1.
bool readArray(const XMLElement* array, ValueVector& out) {
    for (const XMLElement* element = array->FirstChildElement(); element;
         element = element->NextSiblingElement()) {
        Value value;
        Read read = readElement(element, value);
        if (read == Read::kFailed) return false;
        if (read == Read::kValue) out.push_back(std::move(value));
    }
    return true;
}

// Sets `out` only when it returns kValue. Tag names are compared exactly, including case, and an
// unknown one is a failure.
Read readElement(const XMLElement* element, Value& out) {
    if (isNamed(element, "string")) {
        out = elementText(element);
    } else if (isNamed(element, "true")) {
        out = true;
    } else if (isNamed(element, "false")) {
        out = false;
    } else if (isNamed(element, "integer")) {
        std::optional<int> number = parseInteger(elementText(element));
        if (!number) return Read::kFailed;
        out = *number;
    } else if (isNamed(element, "real")) {
        std::optional<double> number = parseReal(elementText(element));
        if (!number) return Read::kFailed;
        out = *number;
    } else if (isNamed(element, "dict")) {
        // Filled as a local and moved out on success, so a failure deep inside leaves no partial
        // container in `out`.
        ValueMap map;
        if (!readDict(element, map)) return Read::kFailed;
        out = std::move(map);
    } else if (isNamed(element, "array")) {
        ValueVector vector;
        if (!readArray(element, vector)) return Read::kFailed;
        out = std::move(vector);
    } else if (isNamed(element, "date") || isNamed(element, "data")) {
        return Read::kSkipped;
    } else {
        return Read::kFailed;
    }
    return Read::kValue;
}

// Writing

// Strict: no overlong forms, surrogates or code points above U+10FFFF.
bool isValidUTF8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        // The number of continuation bytes the lead byte announces. The value 4 marks bytes that
        // cannot lead: continuation bytes 0x80 to 0xBF, and 0xF8 upwards.
        size_t extra = lead < 0x80   ? 0
                       : lead < 0xC0 ? 4
                       : lead < 0xE0 ? 1
                       : lead < 0xF0 ? 2
                       : lead < 0xF8 ? 3
                                     : 4;
        // The sequence needs extra + 1 bytes. With a three-byte lead and two bytes left, 2 <= 2
        // refuses it before the loop could read past the end.
        if (extra > 3 || text.size() - i <= extra) return false;
        if (extra == 0) {
            ++i;
            continue;
        }
        // The smallest code point that needs each length. The bytes C0 80 decode to 0, below 0x80,
        // and are refused as overlong.
        constexpr uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        // The mask keeps the lead's payload: 5, 4 or 3 bits for 1, 2 or 3 further bytes. For E2 82
        // AC the value goes 0x2, 0x82, 0x20AC.
        uint32_t codePoint = lead & (0x3F >> extra);
        for (size_t k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        if (codePoint < kSmallest[extra] || codePoint > 0x10FFFF) return false;
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return false;
        i += extra + 1;
    }
    return true;
}

// The text as the platform's strings hold it: up to the first zero byte; none when not UTF-8.
std::optional<std::string_view> platformText(const std::string& text) {
    // The view points into `text`, which must outlive it. Bytes after the first zero are not
    // checked, so they cannot make the text invalid.
    std::string_view view(text.c_str());
    if (!isValidUTF8(view)) return std::nullopt;
    return view;
}

// Must agree with Writer::value on what produces output: Writer::map asks here before it writes a
// key. A container counts as written even if everything in it is left out.
bool isWritten(const Value& value) {
    switch (value.getType()) {
    case Value::Type::INTEGER:
    case Value::Type::FLOAT:
    case Value::Type::DOUBLE:
    case Value::Type::BOOLEAN:
    case Value::Type::VECTOR:
    case Value::Type::MAP:
        return true;
    case Value::Type::STRING:
        return platformText(value.asString()).has_value();
    default:
        return false;
    }
}

// The XML reader drops text made only of white space and turns CR into LF: a reference for a
// leading white-space character and for every CR keeps such text as it was.
void appendEscaped(std::string& out, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\r':
            out += "&#13;";
            break;
        case ' ':
        case '\t':
        case '\n':
            // Only the first character needs a reference, since it alone stops the text from being
            // all white space: two spaces become "&#32;" and a plain space.
            if (i == 0) {
                out += "&#" + std::to_string(static_cast<int>(c)) + ";";
            } else {
                out += c;
            }
            break;
        default:
            out += c;
            break;
        }
    }
}

// to_chars without a precision gives the shortest text that reads back exactly and ignores the
// locale. It adds no terminator, hence the append up to result.ptr.
template <class Number>
void appendNumber(std::string& out, Number number) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    out.append(buffer, result.ptr);
}

// Collects the output in one string. The method value picks the form by type; vector and map call
// it back for their contents, one tab deeper.
class Writer {
public:
    std::string take() { return std::move(_out); }

    void line(int depth, std::string_view text) {
        _out.append(static_cast<size_t>(depth), '\t');
        _out += text;
        _out += '\n';
    }

    // The text stands directly between its tags, because parse keeps surrounding white space as
    // part of a string. The tag is written unescaped, so it must be a plain name.
    void textElement(int depth, std::string_view tag, std::string_view text) {
        _out.append(static_cast<size_t>(depth), '\t');
        _out += '<';
        _out += tag;
        _out += '>';
        appendEscaped(_out, text);
        _out += "</";
        _out += tag;
        _out += ">\n";
    }

    // A template so that the number keeps its type: as a float 0.1 is written "0.1", but widened
    // to double it would become "0.10000000149011612".
    template <class Number>
    void numberElement(int depth, std::string_view tag, Number number) {
        std::string text;
        appendNumber(text, number);
        textElement(depth, tag, text);
    }

    // Nothing for a value that is not written (see isWritten).
    void value(int depth, const Value& value) {
        switch (value.getType()) {
        case Value::Type::INTEGER:
            numberElement(depth, "integer", value.asInt());
            break;
        case Value::Type::FLOAT:
            numberElement(depth, "real", value.asFloat());
            break;
        case Value::Type::DOUBLE:
            numberElement(depth, "real", value.asDouble());
            break;
        case Value::Type::BOOLEAN:
            line(depth, value.asBool() ? "<true/>" : "<false/>");
            break;
        case Value::Type::STRING: {
            // Kept in a local because the view from platformText points into it while the element
            // is written.
            const std::string held = value.asString();
            if (auto text = platformText(held)) textElement(depth, "string", *text);
            break;
        }
        case Value::Type::VECTOR:
            vector(depth, value.asValueVector());
            break;
        case Value::Type::MAP:
            map(depth, value.asValueMap());
            break;
        default:
            break;
        }
    }

    // Elements that are not written simply vanish and later ones move up. If all of them vanish,
    // the open and close tags still appear, which reads back as an empty array.
    void vector(int depth, const ValueVector& vector) {
        if (vector.empty()) return line(depth, "<array/>");
        line(depth, "<array>");
        for (const Value& element : vector) value(depth + 1, element);
        line(depth, "</array>");
    }

    void map(int depth, const ValueMap& map) {
        // Sorted by the key as written. Keys that become equal once cut at a zero byte keep the
        // entry whose full key sorts first, so the output does not depend on the hash order.
        std::map<std::string_view, const ValueMap::value_type*> sorted;
        for (const auto& entry : map) {
            std::optional<std::string_view> key = platformText(entry.first);
            // Key and value are both checked before anything is written, since readDict rejects a
            // key without a value.
            if (!key || !isWritten(entry.second)) continue;
            auto [slot, inserted] = sorted.emplace(*key, &entry);
            // With keys "a" and "a", zero byte, "x", both cut to "a"; the plain "a" compares lower
            // and wins whichever is visited first.
            if (!inserted && entry.first < slot->second->first) slot->second = &entry;
        }
        if (sorted.empty()) return line(depth, "<dict/>");
        line(depth, "<dict>");
        for (const auto& [key, entry] : sorted) {
            textElement(depth + 1, "key", key);
            value(depth + 1, entry->second);
        }
        line(depth, "</dict>");
    }

private:
    std::string _out;
};

} // namespace

// Clears `root` first and assigns it only after the whole tree was read, so each early return
// leaves it cleared.
bool parse(const char* bytes, size_t size, Value& root) {
    root.clear();
    if (bytes == nullptr || size == 0) return false;
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(bytes, size) != tinyxml2::XML_SUCCESS) return false;
    const XMLElement* top = document.RootElement();
    // Only the wrapper's first child element is looked at; an empty wrapper gives null and is
    // refused below.
    if (top && isNamed(top, "plist")) top = top->FirstChildElement();
    if (!top || !(isNamed(top, "dict") || isNamed(top, "array"))) return false;
    Value value;
    if (readElement(top, value) != Read::kValue) return false;
    root = std::move(value);
    return true;
}

// A root of a type that is not written leaves the wrapper empty, and parse refuses such text. A
// FLOAT comes back as a DOUBLE, as both are written as "real".
std::string serialize(const Value& root) {
    Writer writer;
    writer.line(0, R"(<?xml version="1.0" encoding="UTF-8"?>)");
    writer.line(0, R"(<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" )"
                   R"("http://www.apple.com/DTDs/PropertyList-1.0.dtd">)");
    writer.line(0, R"(<plist version="1.0">)");
    writer.value(0, root);
    writer.line(0, "</plist>");
    return writer.take();
}

} // namespace kite::plist
