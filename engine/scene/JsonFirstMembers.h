#pragma once

#include "document/DictionaryHelper.h"

#include <cstring>
#include <string_view>

namespace kite::studio {

// The first member of each of N names in one pass over a JSON object, as a lookup per name
// would find them (exact names, the first of a name counts); all null for a non-object.
template <int N>
class JsonFirstMembers {
public:
    JsonFirstMembers(const rapidjson::Value& object, const std::string_view (&names)[N]) {
        if (!object.IsObject()) return;
        int found = 0;
        for (auto it = object.MemberBegin(); it != object.MemberEnd() && found < N; ++it) {
            const std::string_view name(it->name.GetString(), it->name.GetStringLength());
            for (int key = 0; key < N; ++key) {
                if (_values[key] == nullptr && names[key] == name) {
                    _values[key] = &it->value;
                    ++found;
                    break;
                }
            }
        }
    }

    const rapidjson::Value* get(int key) const { return _values[key]; }
    const char* string(int key, const char* def) const {
        return _values[key] && _values[key]->IsString() ? _values[key]->GetString() : def;
    }
    float number(int key, float def) const {
        float result = def;
        return _values[key] && DictionaryHelper::numberAsFloat(*_values[key], result) ? result : def;
    }
    int integer(int key, int def) const {
        int result = def;
        return _values[key] && DictionaryHelper::numberAsInt(*_values[key], result) ? result : def;
    }

private:
    const rapidjson::Value* _values[N] = {};
};

} // namespace kite::studio
