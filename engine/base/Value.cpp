/*
 * Implements a tagged value whose strings and containers are heap objects with a single owner.
 * Assignments either write into the payload already held, when the type matches, or build a new
 * one and hand it to adopt, which frees the old one through clear. That order lets the source sit
 * inside the value being replaced. Conversions switch on the tag and give a neutral result where
 * none applies, and the const container accessors fall back on shared empty constants. The text
 * dump walks nested containers recursively.
 */
#include "base/Value.h"

#include "math/DecimalText.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <type_traits>
#include <utility>

namespace kite {

// constinit makes the compiler reject anything but constant initialization, so this object is
// ready before dynamic initializers run, in whatever order those come.
constinit const Value Value::Null;
const ValueVector ValueVectorNull;
const ValueMap ValueMapNull;
const ValueMapIntKey ValueMapIntKeyNull;

namespace {

constexpr float kMapMaxLoadFactor = 1.0f;

template <class Map>
Map* newEmptyMap() {
    auto* map = new Map();
    map->max_load_factor(kMapMaxLoadFactor);
    return map;
}

template <class Map>
Map* newMapCopy(const Map& source) {
    auto* map = new Map(source);
    map->max_load_factor(source.max_load_factor());
    return map;
}

// Selects the map branches in assignHeld, where a copy must carry the load factor along.
template <class T>
constexpr bool kIsMap = std::is_same_v<T, ValueMap> || std::is_same_v<T, ValueMapIntKey>;

template <class Map>
void assignMap(Map& target, const Map& source) {
    if (&target == &source) return;
    target = source;
    target.max_load_factor(source.max_load_factor());
}

// Truncation toward zero; out-of-range values saturate and NaN gives 0 (the C++ cast would be
// undefined there).
int truncateToInt(double value) {
    if (std::isnan(value)) return 0;
    // The two bounds differ in form because truncation goes toward zero. 2147483647.9 still fits
    // and gives INT_MAX through the cast, and -2147483648.9 gives INT_MIN, so only values from
    // 2147483648 up or from -2147483649 down need saturating.
    if (value >= 2147483648.0) return INT_MAX;
    if (value <= -2147483649.0) return INT_MIN;
    return static_cast<int>(value);
}

// The low 8 bits of the value truncated toward zero (two's complement); non-finite values give 0.
unsigned char truncateToByte(double value) {
    if (!std::isfinite(value)) return 0;
    // fmod keeps the sign of its first operand, hence the correction below. 300.7 truncates to 300
    // and leaves 44; -1.5 truncates to -1, leaves -1 and becomes 255.
    double rest = std::fmod(std::trunc(value), 256.0);
    if (rest < 0) rest += 256.0;
    return static_cast<unsigned char>(static_cast<int>(rest));
}

// printf's "%.<digits>f", independent of the locale.
std::string formatFixed(double value, int digits) {
    // The longest text, with a sign, 309 integer digits, the point and the 16 decimals asString
    // asks for, takes 327 characters.
    char buffer[400]; // DBL_MAX has 309 integer digits.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, digits);
    if (result.ec != std::errc()) return std::string();
    return std::string(buffer, result.ptr);
}

void appendTabs(std::string& out, int depth) {
    out.append(static_cast<size_t>(depth), '\t');
}

void appendKey(std::string& out, const std::string& key) {
    out += key;
}
void appendKey(std::string& out, int key) {
    out += std::to_string(key);
}

// Declared ahead because dumpMap and dump call each other for nested containers.
void dump(std::string& out, const Value& value, int depth);

template <class Map>
void dumpMap(std::string& out, const Map& map, int depth) {
    // A nested container follows "key: " on the same line, so it breaks the line before its
    // bracket; the outermost one has nothing before it. Entries come in the map's iteration order,
    // so equal maps may dump differently.
    if (depth > 0) out += '\n';
    appendTabs(out, depth);
    out += "{\n";
    for (const auto& [key, element] : map) {
        appendTabs(out, depth + 1);
        appendKey(out, key);
        out += ": ";
        dump(out, element, depth + 1);
    }
    appendTabs(out, depth);
    out += "}\n";
}

// Each call ends its output with a newline, which the callers rely on. A vector holding the
// integer 5 gives "[" at depth 0, then a tab and "0: 5", then "]", each on its own line. A NONE
// element leaves just its index and an empty text.
void dump(std::string& out, const Value& value, int depth) {
    switch (value.getType()) {
    case Value::Type::VECTOR: {
        if (depth > 0) out += '\n';
        appendTabs(out, depth);
        out += "[\n";
        size_t index = 0;
        for (const Value& element : value.asValueVector()) {
            appendTabs(out, depth + 1);
            out += std::to_string(index++);
            out += ": ";
            dump(out, element, depth + 1);
        }
        appendTabs(out, depth);
        out += "]\n";
        break;
    }
    case Value::Type::MAP:
        dumpMap(out, value.asValueMap(), depth);
        break;
    case Value::Type::INT_KEY_MAP:
        dumpMap(out, value.asIntKeyMap(), depth);
        break;
    default:
        out += value.asString();
        out += '\n';
        break;
    }
}

} // namespace

// Construction

Value::Value(unsigned char v) : _type(Type::BYTE) {
    // Zeroing all 8 bytes first gives those beyond the narrow member a defined value, as the whole
    // union is copied when values are assigned or moved.
    _field.bits = 0;
    _field.byteVal = v;
}

Value::Value(int v) : _type(Type::INTEGER) {
    _field.bits = 0;
    _field.intVal = v;
}

Value::Value(float v) : _type(Type::FLOAT) {
    _field.bits = 0;
    _field.floatVal = v;
}

Value::Value(double v) : _type(Type::DOUBLE) {
    // A double fills the whole payload, so it needs no zeroing first.
    _field.doubleVal = v;
}

Value::Value(bool v) : _type(Type::BOOLEAN) {
    _field.bits = 0;
    _field.boolVal = v;
}

Value::Value(const char* v) : _type(Type::STRING) {
    _field.strVal = new std::string(v ? v : "");
}

Value::Value(const std::string& v) : _type(Type::STRING) {
    _field.strVal = new std::string(v);
}

Value::Value(std::string&& v) : _type(Type::STRING) {
    _field.strVal = new std::string(std::move(v));
}

Value::Value(const ValueVector& v) : _type(Type::VECTOR) {
    _field.vectorVal = new ValueVector(v);
}

Value::Value(ValueVector&& v) : _type(Type::VECTOR) {
    _field.vectorVal = new ValueVector(std::move(v));
}

Value::Value(const ValueMap& v) : _type(Type::MAP) {
    _field.mapVal = newMapCopy(v);
}

Value::Value(ValueMap&& v) : _type(Type::MAP) {
    _field.mapVal = new ValueMap(std::move(v));
}

Value::Value(const ValueMapIntKey& v) : _type(Type::INT_KEY_MAP) {
    _field.intKeyMapVal = newMapCopy(v);
}

Value::Value(ValueMapIntKey&& v) : _type(Type::INT_KEY_MAP) {
    _field.intKeyMapVal = new ValueMapIntKey(std::move(v));
}

// Starts as NONE so that the assignment finds a valid tag and nothing to free. The delegated
// constructor has then finished, so if the copy throws, the destructor runs and has nothing to
// delete.
Value::Value(const Value& other) : Value() {
    *this = other;
}

Value::Value(Value&& other) noexcept : Value() {
    *this = std::move(other);
}

Value::~Value() {
    clear();
}

// Assignment

Value& Value::operator=(const Value& other) {
    if (this == &other) return *this;
    if (_type == other._type) {
        // Same type: reuse the owned string or container.
        switch (_type) {
        case Type::STRING:
            *_field.strVal = *other._field.strVal;
            break;
        case Type::VECTOR:
            *_field.vectorVal = *other._field.vectorVal;
            break;
        case Type::MAP:
            assignMap(*_field.mapVal, *other._field.mapVal);
            break;
        case Type::INT_KEY_MAP:
            assignMap(*_field.intKeyMapVal, *other._field.intKeyMapVal);
            break;
        default:
            _field = other._field;
            break;
        }
        return *this;
    }
    // Another type: build the copy first, so that a source nested inside this value stays valid
    // until it has been copied (and a failed allocation leaves this value unchanged).
    Field copy = other._field;
    // At this point the copy holds the source's raw bits, which is all a scalar needs. For an
    // owned type the pointer must be replaced by one to a deep copy, or both values would delete
    // the same object.
    switch (other._type) {
    case Type::STRING:
        copy.strVal = new std::string(*other._field.strVal);
        break;
    case Type::VECTOR:
        copy.vectorVal = new ValueVector(*other._field.vectorVal);
        break;
    case Type::MAP:
        copy.mapVal = newMapCopy(*other._field.mapVal);
        break;
    case Type::INT_KEY_MAP:
        copy.intKeyMapVal = newMapCopy(*other._field.intKeyMapVal);
        break;
    default:
        break;
    }
    adopt(copy, other._type);
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this == &other) return *this;
    // Detach the source first: it may be nested inside this value's payload, which adopt frees.
    Field field = other._field;
    Type type = other._type;
    other._field.bits = 0;
    // With the tag at NONE, the source's destructor leaves alone the pointer that now belongs to
    // this value.
    other._type = Type::NONE;
    adopt(field, type);
    return *this;
}

Value& Value::operator=(unsigned char v) {
    return assignScalar(Type::BYTE, &Field::byteVal, v);
}
Value& Value::operator=(int v) {
    return assignScalar(Type::INTEGER, &Field::intVal, v);
}
Value& Value::operator=(float v) {
    return assignScalar(Type::FLOAT, &Field::floatVal, v);
}
Value& Value::operator=(double v) {
    return assignScalar(Type::DOUBLE, &Field::doubleVal, v);
}
Value& Value::operator=(bool v) {
    return assignScalar(Type::BOOLEAN, &Field::boolVal, v);
}

// A scalar replaces whatever was held (a held string or container is freed first).
template <class T>
Value& Value::assignScalar(Type type, T Field::*slot, T v) {
    // Scalars own nothing on the heap, so a matching tag needs no cleanup. On a change of type,
    // clear also zeroes the payload, which keeps the bytes beyond a narrow slot at zero.
    if (_type != type) {
        clear();
        _type = type;
    }
    _field.*slot = v;
    return *this;
}

Value& Value::operator=(const char* v) {
    // The temporary string copies the text before the old payload is touched, so the pointer may
    // come from the string this value holds.
    return *this = std::string(v ? v : "");
}

Value& Value::operator=(const std::string& v) {
    return assignHeld(Type::STRING, &Field::strVal, v);
}
Value& Value::operator=(std::string&& v) {
    return assignHeld(Type::STRING, &Field::strVal, std::move(v));
}
Value& Value::operator=(const ValueVector& v) {
    return assignHeld(Type::VECTOR, &Field::vectorVal, v);
}
Value& Value::operator=(ValueVector&& v) {
    return assignHeld(Type::VECTOR, &Field::vectorVal, std::move(v));
}
Value& Value::operator=(const ValueMap& v) {
    return assignHeld(Type::MAP, &Field::mapVal, v);
}
Value& Value::operator=(ValueMap&& v) {
    return assignHeld(Type::MAP, &Field::mapVal, std::move(v));
}
Value& Value::operator=(const ValueMapIntKey& v) {
    return assignHeld(Type::INT_KEY_MAP, &Field::intKeyMapVal, v);
}
Value& Value::operator=(ValueMapIntKey&& v) {
    return assignHeld(Type::INT_KEY_MAP, &Field::intKeyMapVal, std::move(v));
}

// Stores a string or container: into the one already held when the type matches (reusing its
// storage), otherwise into a new heap object that replaces the old payload.
template <class T, class U>
Value& Value::assignHeld(Type type, T* Field::*slot, U&& v) {
    if (_type == type) {
        T& held = *(_field.*slot);
        // Covers assigning a value's own container back to it, where a move would otherwise have
        // the same object as source and target.
        if (&held == &v) return *this;
        // U is deduced as a reference type for an lvalue and as a plain type for an rvalue, so
        // this test tells a copy from a move at compile time. Moved maps take the plain
        // assignment.
        if constexpr (std::is_lvalue_reference_v<U> && kIsMap<T>)
            assignMap(held, v);
        else
            held = std::forward<U>(v);
    } else {
        Field field;
        if constexpr (std::is_lvalue_reference_v<U> && kIsMap<T>)
            field.*slot = newMapCopy(v);
        else
            field.*slot = new T(std::forward<U>(v));
        // The new object is complete before the old payload goes. When a vector's first element is
        // a map and that map is assigned to the vector's own value, the source is therefore still
        // alive while it is copied.
        adopt(field, type);
    }
    return *this;
}

// Equality

bool Value::operator==(const Value& other) const {
    // No numeric conversion takes place: the integer 1 differs from the byte 1 and from the double
    // 1.0.
    if (_type != other._type) return false;
    switch (_type) {
    case Type::NONE:
        return true;
    case Type::BYTE:
        return _field.byteVal == other._field.byteVal;
    case Type::INTEGER:
        return _field.intVal == other._field.intVal;
    case Type::FLOAT:
        return _field.floatVal == other._field.floatVal;
    case Type::DOUBLE:
        return _field.doubleVal == other._field.doubleVal;
    case Type::BOOLEAN:
        return _field.boolVal == other._field.boolVal;
    case Type::STRING:
        return *_field.strVal == *other._field.strVal;
    case Type::VECTOR:
        // The container's own comparison calls this operator for the elements, which makes the
        // test recursive.
        return *_field.vectorVal == *other._field.vectorVal;
    case Type::MAP:
        return *_field.mapVal == *other._field.mapVal;
    case Type::INT_KEY_MAP:
        return *_field.intKeyMapVal == *other._field.intKeyMapVal;
    }
    return false;
}

// Container accessors

ValueVector& Value::asValueVector() {
    // Overload choice depends on constness, not on use: a non-const value picks this form even if
    // the caller only reads, so asking a map for its vector here discards the map's entries. Read
    // through a const reference to avoid that.
    if (_type != Type::VECTOR) reset(Type::VECTOR);
    return *_field.vectorVal;
}

const ValueVector& Value::asValueVector() const {
    return _type == Type::VECTOR ? *_field.vectorVal : ValueVectorNull;
}

ValueMap& Value::asValueMap() {
    if (_type != Type::MAP) reset(Type::MAP);
    return *_field.mapVal;
}

const ValueMap& Value::asValueMap() const {
    return _type == Type::MAP ? *_field.mapVal : ValueMapNull;
}

ValueMapIntKey& Value::asIntKeyMap() {
    if (_type != Type::INT_KEY_MAP) reset(Type::INT_KEY_MAP);
    return *_field.intKeyMapVal;
}

const ValueMapIntKey& Value::asIntKeyMap() const {
    return _type == Type::INT_KEY_MAP ? *_field.intKeyMapVal : ValueMapIntKeyNull;
}

// Conversions

unsigned char Value::asByte() const {
    switch (_type) {
    case Type::BYTE:
        return _field.byteVal;
    case Type::INTEGER:
        // The conversion works modulo 256, so 300 gives 44 and -1 gives 255, in line with
        // truncateToByte.
        return static_cast<unsigned char>(_field.intVal);
    case Type::FLOAT:
        return truncateToByte(_field.floatVal);
    case Type::DOUBLE:
        return truncateToByte(_field.doubleVal);
    case Type::BOOLEAN:
        return _field.boolVal ? 1 : 0;
    case Type::STRING:
        return static_cast<unsigned char>(std::atoi(_field.strVal->c_str()));
    default:
        return 0;
    }
}

int Value::asInt() const {
    switch (_type) {
    case Type::BYTE:
        return _field.byteVal;
    case Type::INTEGER:
        return _field.intVal;
    case Type::FLOAT:
        return truncateToInt(_field.floatVal);
    case Type::DOUBLE:
        return truncateToInt(_field.doubleVal);
    case Type::BOOLEAN:
        return _field.boolVal ? 1 : 0;
    case Type::STRING:
        // atoi stops at the first character that does not belong to a whole number: "3.9" gives 3
        // and "abc" gives 0.
        return std::atoi(_field.strVal->c_str());
    default:
        return 0;
    }
}

// Every source converts exactly to double first, so narrowing once gives the direct result.
float Value::asFloat() const {
    return static_cast<float>(asDouble());
}

double Value::asDouble() const {
    switch (_type) {
    case Type::BYTE:
        return _field.byteVal;
    case Type::INTEGER:
        return _field.intVal;
    case Type::FLOAT:
        return _field.floatVal;
    case Type::DOUBLE:
        return _field.doubleVal;
    case Type::BOOLEAN:
        return _field.boolVal ? 1.0 : 0.0;
    case Type::STRING:
        // The limit utils::atof sets on decimals applies here, and to asFloat, which goes through
        // this method.
        return utils::atof(_field.strVal->c_str());
    default:
        return 0.0;
    }
}

bool Value::asBool() const {
    switch (_type) {
    case Type::BYTE:
        return _field.byteVal != 0;
    case Type::INTEGER:
        return _field.intVal != 0;
    case Type::FLOAT:
        // NaN compares unequal to zero and so counts as true, for doubles too.
        return _field.floatVal != 0.0f;
    case Type::DOUBLE:
        return _field.doubleVal != 0.0;
    case Type::BOOLEAN:
        return _field.boolVal;
    case Type::STRING:
        // An exact comparison with two texts, not a parse: "False" and "0.0" both give true.
        return *_field.strVal != "0" && *_field.strVal != "false";
    default:
        return false;
    }
}

std::string Value::asString() const {
    switch (_type) {
    case Type::BYTE:
        // A byte becomes one character, not its decimal digits: the byte 65 gives "A" where the
        // integer 65 gives "65".
        return std::string(1, static_cast<char>(_field.byteVal));
    case Type::INTEGER:
        return std::to_string(_field.intVal);
    case Type::FLOAT:
        // The number of decimals is fixed and trailing zeros stay, so 0.5 gives "0.5000000" as a
        // float and sixteen decimals as a double.
        return formatFixed(_field.floatVal, 7);
    case Type::DOUBLE:
        return formatFixed(_field.doubleVal, 16);
    case Type::BOOLEAN:
        return _field.boolVal ? "true" : "false";
    case Type::STRING:
        return *_field.strVal;
    default:
        // NONE and the containers end here; getDescription is the way to see a container's
        // contents as text.
        return std::string();
    }
}

std::string Value::getDescription() const {
    std::string out = "\n";
    dump(out, *this, 0);
    return out;
}

// Housekeeping

void Value::clear() {
    // Deleting a container destroys its elements, whose destructors call clear in turn, so a whole
    // tree is freed from its root.
    switch (_type) {
    case Type::STRING:
        delete _field.strVal;
        break;
    case Type::VECTOR:
        delete _field.vectorVal;
        break;
    case Type::MAP:
        delete _field.mapVal;
        break;
    case Type::INT_KEY_MAP:
        delete _field.intKeyMapVal;
        break;
    default:
        break;
    }
    // Tag and payload are reset together so that a second clear, such as the destructor's after an
    // explicit call, deletes nothing.
    _field.bits = 0;
    _type = Type::NONE;
}

void Value::reset(Type type) {
    // A held container keeps its elements: resetting a vector of three to VECTOR leaves all three.
    // Call clear first to get an empty one.
    if (_type == type) return;
    clear();
    switch (type) {
    case Type::STRING:
        _field.strVal = new std::string();
        break;
    case Type::VECTOR:
        _field.vectorVal = new ValueVector();
        break;
    case Type::MAP:
        _field.mapVal = newEmptyMap<ValueMap>();
        break;
    case Type::INT_KEY_MAP:
        _field.intKeyMapVal = newEmptyMap<ValueMapIntKey>();
        break;
    // Setting the tag is enough for scalars, since clear left zero bits, which read as 0 or false.
    case Type::BYTE:
    case Type::INTEGER:
    case Type::FLOAT:
    case Type::DOUBLE:
    case Type::BOOLEAN:
        break;
    default:
        return; // not a type tag: stay NONE
    }
    // Set last, so that if an allocation above throws, the value stays NONE and its destructor has
    // no pointer to delete.
    _type = type;
}

void Value::adopt(Field field, Type type) noexcept {
    // The given field must not be the payload already held, because that is freed here before the
    // field is stored.
    clear();
    _field = field;
    _type = type;
}

// Looks up without inserting. The reference points into the map and ends with its entry, so copy
// the value if the map may change. A stored NONE and a missing key both read as null.
const Value& valueForKey(const ValueMap& map, const std::string& key) {
    const auto it = map.find(key);
    return it == map.end() ? Value::Null : it->second;
}

} // namespace kite
