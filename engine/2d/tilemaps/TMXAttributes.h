#pragma once

#include "base/Value.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

// Attribute access for the TMX reader: the attributes of one start tag as a dictionary of
// string values, read with the usual value conversions, and the range-safe integer conversions
// that untrusted numbers go through.
namespace kite::tmx {

// From the parser's name/value list; when a name occurs twice the first one wins.
inline ValueMap attributeMap(const char** atts) {
    ValueMap attributes;
    if (!atts) return attributes;
    for (int i = 0; atts[i] && atts[i + 1]; i += 2) attributes.emplace(atts[i], Value(atts[i + 1]));
    return attributes;
}

// The attribute's value, or an empty value when absent.
inline const Value& attribute(const ValueMap& attributes, const char* name) {
    static const Value none;
    auto found = attributes.find(name);
    return found == attributes.end() ? none : found->second;
}

inline bool hasAttribute(const ValueMap& attributes, const char* name) {
    return attributes.find(name) != attributes.end();
}

inline float attributeFloat(const ValueMap& attributes, const char* name) {
    return attribute(attributes, name).asFloat();
}
inline int attributeInt(const ValueMap& attributes, const char* name) {
    return attribute(attributes, name).asInt();
}
inline std::string attributeString(const ValueMap& attributes, const char* name) {
    return attribute(attributes, name).asString();
}
inline bool attributeBool(const ValueMap& attributes, const char* name) {
    return attribute(attributes, name).asBool();
}

// Integer part of v, clamped to the 64-bit range; 0 for NaN.
inline int64_t truncateToInt64(double v) {
    if (std::isnan(v)) return 0;
    constexpr double limit = 9.0e18;
    if (v >= limit) return static_cast<int64_t>(limit);
    if (v <= -limit) return -static_cast<int64_t>(limit);
    return static_cast<int64_t>(v);
}

// v clamped to the 32-bit signed range.
inline int32_t clampToInt32(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

} // namespace kite::tmx
