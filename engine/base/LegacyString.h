#pragma once

#include "base/Clonable.h"
#include "base/Ref.h"

#include <string>

namespace kite {

class DataVisitor;

// The legacy reference-counted string.
class __String : public Ref, public Clonable {
public:
    explicit __String(const std::string& text = "") : _string(text) {}

    // New autoreleased strings.
    static __String* create(const std::string& text);
    // Formatted like StringUtils::format (cut at 102399 characters).
    static __String* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

    const char* getCString() const { return _string.c_str(); }
    const std::string& getString() const { return _string; }
    int length() const { return static_cast<int>(_string.length()); }
    // strcmp of the held text with `text`.
    int compare(const char* text) const;

    // The C library's atoi; 0 for empty text.
    int intValue() const;
    // kite::utils::atof; 0 for empty text.
    float floatValue() const;
    // False for empty text, "0" and "false"; true otherwise.
    bool boolValue() const;

    // True when `object` is a __String holding the same bytes.
    virtual bool isEqual(const Ref* object) const;
    virtual void acceptVisitor(DataVisitor& visitor) const;
    __String* clone() const override;

private:
    std::string _string;
};

} // namespace kite
