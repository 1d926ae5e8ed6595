#pragma once

#include "document/Json.h"

namespace kite::studio {

// Typed reads of editor JSON documents with defaults. A member that is absent, null or of
// another type than the one read counts as missing; any number converts to the type asked
// (integers truncated and saturated). Element accessors check bounds and give a null value
// out of range. The instance carries no state.
class DictionaryHelper {
public:
    static DictionaryHelper* getInstance();
    static void destroyInstance();

    // The member value whatever its type, or a null value.
    const rapidjson::Value& getSubDictionary(const rapidjson::Value& root, const char* key);
    // Element index of the array member key, or a null value.
    const rapidjson::Value& getSubDictionary(const rapidjson::Value& root, const char* key, unsigned index);
    const rapidjson::Value& getSubItemFromArray(const rapidjson::Value& root, unsigned index);
    const rapidjson::Value& getDictionaryFromArray(const rapidjson::Value& root, const char* key,
                                                   unsigned index);

    int getIntValue(const rapidjson::Value& root, const char* key, int def = 0);
    float getFloatValue(const rapidjson::Value& root, const char* key, float def = 0.0f);
    // True only for JSON true; false for any other present member.
    bool getBooleanValue(const rapidjson::Value& root, const char* key, bool def = false);
    // The text is owned by the document.
    const char* getStringValue(const rapidjson::Value& root, const char* key, const char* def = nullptr);
    int getArrayCount(const rapidjson::Value& root, const char* key, int def = 0);
    float getFloatValueFromArray(const rapidjson::Value& root, const char* key, unsigned index,
                                 float def = 0.0f);
    const char* getStringValueFromArray(const rapidjson::Value& root, const char* key, unsigned index,
                                        const char* def = nullptr);

    bool checkObjectExist(const rapidjson::Value& root);
    // True when root is an object with a member key, whatever its value.
    bool checkObjectExist(const rapidjson::Value& root, const char* key);
    bool checkObjectExist(const rapidjson::Value& root, int index);

    // Number conversions shared with the other readers: false when value is not a number.
    static bool numberAsInt(const rapidjson::Value& value, int& result);
    static bool numberAsFloat(const rapidjson::Value& value, float& result);

private:
    DictionaryHelper() = default;
};

} // namespace kite::studio
