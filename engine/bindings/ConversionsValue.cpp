/*
 * Converts script values to native kite::Value containers and back. A reader makes one Nesting for
 * its whole walk and passes it down: toValue picks the native type, opens containers in the
 * Nesting and hands them to readVector or readMap, which call toValue again for their elements. An
 * element that cannot be converted is left out while the walk goes on, so a native vector can be
 * shorter than its array. The way back recurses from ccvalue_to_jsval through the container
 * writers and elementToJsval.
 */
#include "bindings/ArrayWriter.h"
#include "bindings/Conversions.h"
#include "bindings/JSStringWrapper.h"

#include "base/Log.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>

namespace {

// Whether value is an array; an exception of the test (a revoked proxy) is cleared.
bool isArray(JSContext* cx, JS::HandleValue value, JS::MutableHandleObject array) {
    if (!value.isObject()) return false;
    array.set(&value.toObject());
    bool result = false;
    if (!JS::IsArrayObject(cx, array, &result)) {
        // Left pending, the exception would surface in script later, although the walk goes on
        // with the value treated as no array.
        JS_ClearPendingException(cx);
        return false;
    }
    return result;
}

uint32_t arrayLength(JSContext* cx, JS::HandleObject array) {
    uint32_t length = 0;
    // A length that cannot be read counts as an empty array.
    if (!JS::GetArrayLength(cx, array, &length)) {
        JS_ClearPendingException(cx);
        return 0;
    }
    return length;
}

// The containers open during one conversion and the values it made. One that is already open (a
// cycle) or would be nested deeper than kMaxDepth is dropped; past kMaxValues values the rest of
// the conversion is dropped (a structure that shares its parts would otherwise be walked once per
// path). One log line per conversion.
class Nesting {
public:
    static constexpr size_t kMaxDepth = 64;
    static constexpr size_t kMaxValues = size_t(1) << 20;

    explicit Nesting(JSContext* cx) : _open(cx) {}

    // False, from the first value past kMaxValues on; else the value counts as made.
    bool make() {
        // The first refused value sets _exhausted, not the last accepted one, so a conversion of
        // exactly 1048576 values is not taken as cut short.
        if (_made < kMaxValues) {
            ++_made;
            return true;
        }
        _exhausted = true;
        return refuse("value conversion: more than 1048576 values, the rest is dropped");
    }
    // Whether a value was refused for the count: the walk stops.
    bool exhausted() const { return _exhausted; }

    // False when the container is open already or goes too deep; else it counts as open until
    // close(). A null container is a level of no script object (the variadic arguments).
    bool open(JSObject* container) {
        // The list holds just the path from the root to the current container. [a, a] therefore
        // passes, since a is closed before it is met again, while an array that holds itself is
        // found. Null levels are not compared.
        if (container && std::find(_open.begin(), _open.end(), container) != _open.end())
            return refuse("value conversion: a container that contains itself is dropped");
        // The root takes a level too: with 64 entries open, the next container is refused.
        if (_open.length() >= kMaxDepth)
            return refuse("value conversion: a container nested deeper than 64 levels is dropped");
        if (_open.append(container)) return true;
        return refuse("value conversion: out of memory, a container is dropped");
    }
    bool open(JS::HandleValue value) { return open(value.isObject() ? &value.toObject() : nullptr); }
    // Call it once for each successful open(), innermost container first. After a refused open()
    // it would remove the parent's entry and break the cycle test.
    void close() { _open.popBack(); }

private:
    bool refuse(const char* line) {
        if (!_reported) kite::log("%s", line);
        _reported = true;
        return false;
    }

    // Rooted because getters run during the walk and may trigger a collection that moves objects;
    // the cycle test compares addresses, so these must be kept up to date.
    JS::RootedVector<JSObject*> _open;
    size_t _made = 0;
    bool _exhausted = false;
    bool _reported = false;
};

bool readVector(JSContext* cx, JS::HandleValue value, kite::ValueVector* out, Nesting& nesting);
bool readMap(JSContext* cx, JS::HandleValue value, kite::ValueMap* out, Nesting& nesting);

// The element rule: nothing for undefined, null, nested containers that fail and containers
// nested too deep.
std::optional<kite::Value> toValue(JSContext* cx, JS::HandleValue value, Nesting& nesting) {
    // Null and undefined are tested first and so use up none of the count. Containers do count:
    // [[1]] makes three values through jsval_to_ccvalue, but two through jsval_to_ccvaluevector,
    // which opens its root without make().
    if (value.isNullOrUndefined() || !nesting.make()) return std::nullopt;
    if (value.isString()) return kite::Value(std::string(JSStringWrapper(value, cx).get()));
    if (value.isNumber()) return kite::Value(value.toNumber());
    if (value.isBoolean()) return kite::Value(value.toBoolean());
    // Symbols and BigInts end here. Once open() has succeeded, no path may return before close().
    if (!value.isObject() || !nesting.open(value)) return std::nullopt;
    std::optional<kite::Value> converted;
    JS::RootedObject array(cx);
    // Any object that is not an array is read as a map of its own enumerable properties, functions
    // and dates included.
    if (isArray(cx, value, &array)) {
        kite::ValueVector vector;
        if (readVector(cx, value, &vector, nesting)) converted = kite::Value(std::move(vector));
    } else {
        kite::ValueMap map;
        if (readMap(cx, value, &map, nesting))
            converted = kite::Value(std::move(map));
        else
            JS_ClearPendingException(cx);
    }
    nesting.close();
    return converted;
}

// A canonical array index ("0", "42"; not "01", "-1").
bool isIndexText(const std::string& text) {
    // Ten digits are enough for the largest index, 4294967294, and keep strtoull below from
    // overflowing.
    if (text.empty() || text.size() > 10 || (text.size() > 1 && text[0] == '0')) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return std::strtoull(text.c_str(), nullptr, 10) <= 4294967294ull;
}

// The decimal text of an int, as ccvaluemapintkey_to_jsval writes it.
std::optional<int> intKey(const std::string& text) {
    // The first character is checked because strtoll would also accept leading spaces and a plus
    // sign.
    if (text.empty() || text == "-" || (text[0] != '-' && !(text[0] >= '0' && text[0] <= '9')))
        return std::nullopt;
    // strtoll sets errno on overflow but does not reset it on success.
    errno = 0;
    char* end = nullptr;
    const long long number = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || number < INT_MIN || number > INT_MAX) return std::nullopt;
    // Writing the number back rejects "007" and "-0", which parse as 7 and 0; otherwise "7" and
    // "007" would compete for one key.
    if (std::to_string(number) != text) return std::nullopt;
    return int(number);
}

// Calls visit(is index, key text, value) for each own enumerable property of an object until it
// returns false; undefined and null give true with no call, other non-objects false.
template <class Visit>
bool forEachProperty(JSContext* cx, JS::HandleValue value, Visit&& visit) {
    if (value.isNullOrUndefined()) return true;
    if (!value.isObject()) return false;
    JS::RootedObject object(cx, &value.toObject());
    JS::Rooted<JS::IdVector> ids(cx, JS::IdVector(cx));
    // The ids are collected before any getter runs, so a property that a getter deletes meanwhile
    // is still visited, normally as undefined. On failure the exception stays pending: toValue
    // clears it for nested objects, while the map readers return false with it.
    if (!JS_Enumerate(cx, object, &ids)) return false;
    JS::RootedValue property(cx);
    JS::RootedValue key(cx);
    for (size_t i = 0; i < ids.length(); ++i) {
        JS::HandleId id = ids[i];
        if (id.isSymbol() || !JS_IdToValue(cx, id, &key)) continue;
        std::string text;
        if (key.isInt32())
            text = std::to_string(key.toInt32());
        else
            text = JSStringWrapper(key, cx).get();
        if (!JS_GetPropertyById(cx, object, id, &property)) {
            JS_ClearPendingException(cx);
            continue;
        }
        // A visitor that stops the walk is no failure: what was read so far is kept and the result
        // is true.
        if (!visit(id.isInt(), text, property)) break;
    }
    return true;
}

// NONE and BYTE are undefined inside containers.
JS::Value elementToJsval(JSContext* cx, const kite::Value& value) {
    const kite::Value::Type type = value.getType();
    // Outside a container the same two types reach the default case of ccvalue_to_jsval and become
    // null.
    if (type == kite::Value::Type::NONE || type == kite::Value::Type::BYTE) return JS::UndefinedValue();
    return ccvalue_to_jsval(cx, value);
}

bool setByText(JSContext* cx, JS::HandleObject object, const std::string& key, JS::HandleValue value) {
    JS::RootedValue name(cx, std_string_to_jsval(cx, key));
    JS::RootedId id(cx);
    // JS_ValueToId turns text such as "42" into an index id, so script finds the entry as
    // object[42]. A false result may leave an exception, which mapToJsval clears.
    if (!name.isString() || !JS_ValueToId(cx, name, &id)) return false;
    return JS_SetPropertyById(cx, object, id, value);
}

// Shared by both map writers; keyText turns the native key into property text. An entry with empty
// text or a failed set is left out and the rest is still written; null comes back only when the
// object itself cannot be created.
template <class Map, class KeyText>
JS::Value mapToJsval(JSContext* cx, const Map& map, KeyText&& keyText) {
    JS::RootedObject object(cx, JS_NewPlainObject(cx));
    if (!object) {
        JS_ClearPendingException(cx);
        return JS::NullValue();
    }
    JS::RootedValue element(cx);
    for (const auto& [key, value] : map) {
        const std::string text = keyText(key);
        if (text.empty()) continue;
        element = elementToJsval(cx, value);
        if (!setByText(cx, object, text, element)) JS_ClearPendingException(cx);
    }
    return JS::ObjectValue(*object);
}

bool readVector(JSContext* cx, JS::HandleValue value, kite::ValueVector* out, Nesting& nesting) {
    JS::RootedObject array(cx);
    if (!isArray(cx, value, &array)) return false;
    // Read once, before any getter runs: elements appended during the walk are not visited.
    const uint32_t length = arrayLength(cx, array);
    JS::RootedValue element(cx);
    for (uint32_t i = 0; i < length && !nesting.exhausted(); ++i) {
        if (!JS_GetElement(cx, array, i, &element)) {
            JS_ClearPendingException(cx);
            continue;
        }
        // Positions are not kept: [1, null, 2] gives a vector of two elements.
        if (std::optional<kite::Value> converted = toValue(cx, element, nesting))
            out->push_back(std::move(*converted));
    }
    return true;
}

bool readMap(JSContext* cx, JS::HandleValue value, kite::ValueMap* out, Nesting& nesting) {
    return forEachProperty(cx, value, [&](bool isIndex, const std::string& key, JS::HandleValue property) {
        // Indices above the int range, such as 3000000000, arrive as string ids, so the text is
        // tested as well as the id.
        if (isIndex || isIndexText(key)) return true;
        if (std::optional<kite::Value> converted = toValue(cx, property, nesting))
            out->emplace(key, std::move(*converted));
        // Tested after the insertion, so a nested container that was cut short is still kept.
        return !nesting.exhausted();
    });
}

} // namespace

bool jsval_to_ccvalue(JSContext* cx, JS::HandleValue value, kite::Value* out) {
    Nesting nesting(cx);
    std::optional<kite::Value> converted = toValue(cx, value, nesting);
    if (converted) *out = std::move(*converted);
    // The result is true whatever happened, so no exception may remain from a dropped part.
    JS_ClearPendingException(cx);
    return true;
}

bool jsval_to_ccvaluevector(JSContext* cx, JS::HandleValue value, kite::ValueVector* out) {
    Nesting nesting(cx);
    // A value that is no object opens a null level; readVector then rejects it.
    return nesting.open(value) && readVector(cx, value, out, nesting);
}

bool jsvals_variadic_to_ccvaluevector(JSContext* cx, const JS::Value* argv, unsigned argc,
                                      kite::ValueVector* out) {
    Nesting nesting(cx);
    // The argument list takes one of the 64 levels, which leaves 63 for containers inside an
    // argument.
    nesting.open(nullptr);
    for (unsigned i = 0; i < argc && !nesting.exhausted(); ++i) {
        // Makes a handle without rooting, so argv must point to values the collector already
        // traces, such as the arguments of a native call.
        JS::HandleValue argument = JS::HandleValue::fromMarkedLocation(&argv[i]);
        if (std::optional<kite::Value> converted = toValue(cx, argument, nesting))
            out->push_back(std::move(*converted));
    }
    JS_ClearPendingException(cx);
    return true;
}

bool jsval_to_ccvaluemap(JSContext* cx, JS::HandleValue value, kite::ValueMap* out) {
    Nesting nesting(cx);
    return nesting.open(value) && readMap(cx, value, out, nesting);
}

bool jsval_to_ccvaluemapintkey(JSContext* cx, JS::HandleValue value, kite::ValueMapIntKey* out) {
    Nesting nesting(cx);
    nesting.open(value);
    return forEachProperty(cx, value, [&](bool, const std::string& key, JS::HandleValue property) {
        // The id kind is ignored because the text decides: "5" and "-5" are both kept, "5x" and
        // "2147483648" are skipped.
        std::optional<int> number = intKey(key);
        if (!number) return true;
        if (std::optional<kite::Value> converted = toValue(cx, property, nesting))
            out->emplace(*number, std::move(*converted));
        return !nesting.exhausted();
    });
}

// A round trip does not keep the number type: an INTEGER goes out as an int32 and toValue reads it
// back as a DOUBLE.
JS::Value ccvalue_to_jsval(JSContext* cx, const kite::Value& value) {
    switch (value.getType()) {
    case kite::Value::Type::INTEGER:
        return JS::Int32Value(value.asInt());
    case kite::Value::Type::FLOAT:
    case kite::Value::Type::DOUBLE:
        // Script values carry their type tag in NaN bits, so a native NaN with other bits could be
        // taken for a different type.
        return JS::DoubleValue(JS::CanonicalizeNaN(value.asDouble()));
    case kite::Value::Type::BOOLEAN:
        return JS::BooleanValue(value.asBool());
    case kite::Value::Type::STRING: {
        const std::string text = value.asString();
        return c_string_to_jsval(cx, text.data(), int(text.size()));
    }
    case kite::Value::Type::VECTOR:
        return ccvaluevector_to_jsval(cx, value.asValueVector());
    case kite::Value::Type::MAP:
        return ccvaluemap_to_jsval(cx, value.asValueMap());
    case kite::Value::Type::INT_KEY_MAP:
        return ccvaluemapintkey_to_jsval(cx, value.asIntKeyMap());
    default:
        return JS::NullValue();
    }
}

JS::Value ccvaluevector_to_jsval(JSContext* cx, const kite::ValueVector& vector) {
    return kite::script::writeArray(cx, vector,
                                    [&](const kite::Value& value) { return elementToJsval(cx, value); });
}

JS::Value ccvaluemap_to_jsval(JSContext* cx, const kite::ValueMap& map) {
    return mapToJsval(cx, map, [](const std::string& key) { return key; });
}

JS::Value ccvaluemapintkey_to_jsval(JSContext* cx, const kite::ValueMapIntKey& map) {
    // to_string gives the canonical form that intKey demands, so keys written here can be read
    // back.
    return mapToJsval(cx, map, [](int key) { return std::to_string(key); });
}
