/*
 * Implements a reference-counted string around a std::string, with conversions to numbers and
 * truth values. createWithFormat and clone go through create, which puts the new string in the
 * autorelease pool.
 */
#include "base/LegacyString.h"

#include "base/DataVisitor.h"
#include "base/StringUtils.h"
#include "math/DecimalText.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace kite {

__String* __String::create(const std::string& text) {
    auto* string = new __String(text);
    string->autorelease();
    return string;
}

__String* __String::createWithFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = StringUtils::vformat(format, args);
    va_end(args);
    return create(text);
}

int __String::compare(const char* text) const {
    // strcmp stops at the first zero byte, while isEqual compares the full length.
    return strcmp(_string.c_str(), text);
}

int __String::intValue() const {
    // atoi reads the leading digits, so "12px" gives 12.
    return _string.empty() ? 0 : atoi(_string.c_str());
}

float __String::floatValue() const {
    return _string.empty() ? 0.0f : static_cast<float>(utils::atof(_string.c_str()));
}

bool __String::boolValue() const {
    // The match is exact: "00", "0.0" and "False" are true.
    return !(_string.empty() || _string == "0" || _string == "false");
}

bool __String::isEqual(const Ref* object) const {
    const auto* other = dynamic_cast<const __String*>(object);
    return other != nullptr && other->_string == _string;
}

void __String::acceptVisitor(DataVisitor& visitor) const {
    visitor.visit(this);
}

__String* __String::clone() const {
    return create(_string);
}

} // namespace kite
