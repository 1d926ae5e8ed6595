/*
 * Reads typed values out of parsed JSON without ever failing: a lookup that finds nothing yields a
 * shared null value, which the typed getters turn into the caller's default. Nearly all getters go
 * through member and element, so object, key and bounds checks sit in those two helpers. Json.h by
 * default makes RapidJSON's assertions do nothing, which is why a type is tested before its value
 * is read.
 */
#include "document/DictionaryHelper.h"

#include <climits>
#include <cmath>

namespace kite::studio {
namespace {

DictionaryHelper* s_instance = nullptr;

// A static value, so references to it stay valid after the call and lookups can return it in place
// of a real member.
const rapidjson::Value& nullValue() {
    static const rapidjson::Value value;
    return value;
}

// The member value, or null when root is no object or has no such member.
const rapidjson::Value& member(const rapidjson::Value& root, const char* key) {
    // FindMember needs an object and a real key, so both are tested first. Chained lookups rely on
    // this: a null value passed in as root simply gives null again.
    if (!root.IsObject() || key == nullptr) return nullValue();
    auto it = root.FindMember(key);
    return it == root.MemberEnd() ? nullValue() : it->value;
}

const rapidjson::Value& element(const rapidjson::Value& array, unsigned index) {
    if (!array.IsArray() || index >= array.Size()) return nullValue();
    return array[index];
}

} // namespace

DictionaryHelper* DictionaryHelper::getInstance() {
    if (s_instance == nullptr) s_instance = new DictionaryHelper();
    return s_instance;
}

// Pointers obtained earlier become invalid; the next getInstance call makes a new instance.
void DictionaryHelper::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

// Tests run from the narrowest type to the widest, since RapidJSON reports a small number as
// several types at once. 3000000000 fails IsInt, passes IsUint and becomes INT_MAX; -3000000000
// gets as far as IsInt64 and becomes INT_MIN. On false, result is left untouched.
bool DictionaryHelper::numberAsInt(const rapidjson::Value& value, int& result) {
    if (value.IsInt()) {
        result = value.GetInt();
    } else if (value.IsUint()) {
        result =
            value.GetUint() > static_cast<unsigned>(INT_MAX) ? INT_MAX : static_cast<int>(value.GetUint());
    } else if (value.IsInt64()) {
        int64_t v = value.GetInt64();
        result = v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
    } else if (value.IsUint64()) {
        // Only values too large for a signed 64-bit integer get here, so all of them saturate.
        result = INT_MAX;
    } else if (value.IsDouble()) {
        double v = std::trunc(value.GetDouble());
        // NaN compares false with both limits and would reach the cast, which is undefined for it.
        // Truncation goes towards zero, so -2.9 becomes -2.
        if (std::isnan(v)) return false;
        result = v >= static_cast<double>(INT_MAX)   ? INT_MAX
                 : v <= static_cast<double>(INT_MIN) ? INT_MIN
                                                     : static_cast<int>(v);
    } else {
        return false;
    }
    return true;
}

bool DictionaryHelper::numberAsFloat(const rapidjson::Value& value, float& result) {
    if (!value.IsNumber()) return false;
    result = static_cast<float>(value.GetDouble());
    return true;
}

const rapidjson::Value& DictionaryHelper::getSubDictionary(const rapidjson::Value& root, const char* key) {
    return member(root, key);
}

const rapidjson::Value& DictionaryHelper::getSubDictionary(const rapidjson::Value& root, const char* key,
                                                           unsigned index) {
    return element(member(root, key), index);
}

const rapidjson::Value& DictionaryHelper::getSubItemFromArray(const rapidjson::Value& root, unsigned index) {
    return element(root, index);
}

const rapidjson::Value& DictionaryHelper::getDictionaryFromArray(const rapidjson::Value& root,
                                                                 const char* key, unsigned index) {
    return element(member(root, key), index);
}

int DictionaryHelper::getIntValue(const rapidjson::Value& root, const char* key, int def) {
    int result = def;
    return numberAsInt(member(root, key), result) ? result : def;
}

float DictionaryHelper::getFloatValue(const rapidjson::Value& root, const char* key, float def) {
    float result = def;
    return numberAsFloat(member(root, key), result) ? result : def;
}

bool DictionaryHelper::getBooleanValue(const rapidjson::Value& root, const char* key, bool def) {
    const rapidjson::Value& value = member(root, key);
    // An absent member and a JSON null look alike here, and both give def. A present 1 or "true"
    // gives false even when def is true.
    if (value.IsNull()) return def;
    return value.IsTrue();
}

const char* DictionaryHelper::getStringValue(const rapidjson::Value& root, const char* key, const char* def) {
    const rapidjson::Value& value = member(root, key);
    return value.IsString() ? value.GetString() : def;
}

int DictionaryHelper::getArrayCount(const rapidjson::Value& root, const char* key, int def) {
    const rapidjson::Value& value = member(root, key);
    // An empty array counts as 0; def is only for a member that is missing or no array.
    return value.IsArray() ? static_cast<int>(value.Size()) : def;
}

float DictionaryHelper::getFloatValueFromArray(const rapidjson::Value& root, const char* key, unsigned index,
                                               float def) {
    float result = def;
    return numberAsFloat(element(member(root, key), index), result) ? result : def;
}

const char* DictionaryHelper::getStringValueFromArray(const rapidjson::Value& root, const char* key,
                                                      unsigned index, const char* def) {
    const rapidjson::Value& value = element(member(root, key), index);
    return value.IsString() ? value.GetString() : def;
}

// Meant for the result of a lookup: a member holding JSON null counts as missing here, while the
// overload taking a key reports it as present.
bool DictionaryHelper::checkObjectExist(const rapidjson::Value& root) {
    return !root.IsNull();
}

bool DictionaryHelper::checkObjectExist(const rapidjson::Value& root, const char* key) {
    return root.IsObject() && key != nullptr && root.HasMember(key);
}

bool DictionaryHelper::checkObjectExist(const rapidjson::Value& root, int index) {
    // The sign is tested before the cast, which would turn a negative index into a large unsigned
    // one.
    return root.IsArray() && index >= 0 && static_cast<unsigned>(index) < root.Size();
}

} // namespace kite::studio
