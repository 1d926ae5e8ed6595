#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace kite {

class Value;

using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;
using ValueMapIntKey = std::unordered_map<int, Value>;

// The engine's tagged variant: none, a byte, an int, a float, a double, a bool, a string, or an owned
// vector / string-keyed map / int-keyed map of values. Scalars live inline in an 8-byte payload; a
// string or container is a heap object the value owns exclusively (copies are deep). Maps are created
// with a maximum load factor of 1.0, and copies carry the source's maximum load factor.
//
// Container accessors on a value of another type (a caller error) never crash:
// - the read-only forms return the empty constants ValueVectorNull, ValueMapNull, ValueMapIntKeyNull
//   and leave the value untouched;
// - the mutable forms first reset the value to the requested container type (the old payload is
//   freed), then return the new, empty container.
//
// Aliasing: assigning to a value from something nested inside it (`v = v.asValueVector()[0]`) is safe
// when it moves, or when the value's type changes; a copy into a container of the same kind from
// something nested inside that container is not supported (as with the standard containers): copy
// into a temporary first. Moving a value into one of its own descendants is a caller error.
class Value {
public:
    enum class Type : std::int32_t {
        NONE = 0,
        BYTE = 1,
        INTEGER = 2,
        FLOAT = 3,
        DOUBLE = 4,
        BOOLEAN = 5,
        STRING = 6,
        VECTOR = 7,
        MAP = 8,
        INT_KEY_MAP = 9,
    };

    // Type NONE.
    static const Value Null;

    constexpr Value() noexcept : _field{0}, _type(Type::NONE) {}
    explicit Value(unsigned char v);
    explicit Value(int v);
    explicit Value(float v);
    explicit Value(double v);
    explicit Value(bool v);
    // Null gives the empty string.
    explicit Value(const char* v);
    explicit Value(const std::string& v);
    explicit Value(std::string&& v);
    explicit Value(const ValueVector& v);
    explicit Value(ValueVector&& v);
    explicit Value(const ValueMap& v);
    explicit Value(ValueMap&& v);
    explicit Value(const ValueMapIntKey& v);
    explicit Value(ValueMapIntKey&& v);

    Value(const Value& other);
    Value(Value&& other) noexcept;
    ~Value();

    Value& operator=(const Value& other);
    // Leaves the source NONE.
    Value& operator=(Value&& other) noexcept;
    Value& operator=(unsigned char v);
    Value& operator=(int v);
    Value& operator=(float v);
    Value& operator=(double v);
    Value& operator=(bool v);
    // Null gives the empty string.
    Value& operator=(const char* v);
    Value& operator=(const std::string& v);
    Value& operator=(std::string&& v);
    Value& operator=(const ValueVector& v);
    Value& operator=(ValueVector&& v);
    Value& operator=(const ValueMap& v);
    Value& operator=(ValueMap&& v);
    Value& operator=(const ValueMapIntKey& v);
    Value& operator=(ValueMapIntKey&& v);

    // Deep equality: the same type and equal payloads. Floats and doubles compare with the built-in
    // ==, so NaN equals nothing; maps compare as sets of entries, whatever their iteration order.
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    // See the class comment for calls on a value of another type.
    ValueVector& asValueVector();
    const ValueVector& asValueVector() const;
    ValueMap& asValueMap();
    const ValueMap& asValueMap() const;
    ValueMapIntKey& asIntKeyMap();
    const ValueMapIntKey& asIntKeyMap() const;

    // Conversions; they never fail (a type without a meaningful conversion gives 0, false or "").
    unsigned char asByte() const;
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;

    // "\n" followed by the dump of the value (nested containers indented by tabs).
    std::string getDescription() const;

    bool isNull() const { return _type == Type::NONE; }
    Type getType() const { return _type; }

    // Frees an owned payload; the value becomes NONE with a zero payload.
    void clear();
    // Nothing when already of that type (an owned container is kept); otherwise clear, then an empty
    // string / vector / map (maximum load factor 1.0) for the container types.
    void reset(Type type);

private:
    union Field {
        std::uint64_t bits;
        unsigned char byteVal;
        int intVal;
        float floatVal;
        double doubleVal;
        bool boolVal;
        std::string* strVal;
        ValueVector* vectorVal;
        ValueMap* mapVal;
        ValueMapIntKey* intKeyMapVal;
    };
    static_assert(sizeof(Field) == 8, "the payload is 8 bytes");

    // Frees the current payload and takes the given one (of the given type).
    void adopt(Field field, Type type) noexcept;
    template <class T>
    Value& assignScalar(Type type, T Field::*slot, T v);
    template <class T, class U>
    Value& assignHeld(Type type, T* Field::*slot, U&& v);

    Field _field;
    Type _type;
};

extern const ValueVector ValueVectorNull;
extern const ValueMap ValueMapNull;
extern const ValueMapIntKey ValueMapIntKeyNull;

// The value under the key, or Value::Null when the map has none.
const Value& valueForKey(const ValueMap& map, const std::string& key);

} // namespace kite
