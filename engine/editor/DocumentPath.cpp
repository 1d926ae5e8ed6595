#include "editor/DocumentPath.h"

#include "base/Log.h"
#include "math/DecimalText.h"

#include <cstdlib>

namespace kite::studio {

bool isRelativeDocumentName(std::string_view name) {
    if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return false;
    // Each part between separators (and the ends) is checked for "..".
    size_t start = 0;
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && name[i] != '/' && name[i] != '\\') continue;
        if (i - start == 2 && name[start] == '.' && name[start + 1] == '.') return false;
        start = i + 1;
    }
    return true;
}

std::string checkedDocumentPath(const std::string& name) {
    if (isRelativeDocumentName(name)) return name;
    log("layout reader: refused the file name \"%s\" (absolute or with \"..\")", name.c_str());
    return "";
}

namespace {

// Most numbers of a layout are whole: text of an optional "-" and one to nine digits, nothing
// else, whose value both C conversions give exactly. False for any other text.
bool wholeNumber(const char* text, int* value, bool* negative) {
    *negative = *text == '-';
    const char* digit = text + (*negative ? 1 : 0);
    int number = 0;
    int count = 0;
    for (; *digit >= '0' && *digit <= '9'; ++digit, ++count) {
        if (count == 9) return false;
        number = number * 10 + (*digit - '0');
    }
    if (count == 0 || *digit != '\0') return false;
    *value = number;
    return true;
}

} // namespace

int binaryInt(const char* text) {
    if (!text) return 0;
    int value = 0;
    bool negative = false;
    if (wholeNumber(text, &value, &negative)) return negative ? -value : value;
    return std::atoi(text);
}
bool binaryBool(const char* text) {
    return binaryInt(text) == 1;
}
float binaryFloat(const char* text) {
    int value = 0;
    bool negative = false;
    // As a double first, so that "-0" stays a negative zero.
    if (text && wholeNumber(text, &value, &negative))
        return static_cast<float>(negative ? -double(value) : double(value));
    return static_cast<float>(utils::atof(text));
}
double binaryDouble(const char* text) {
    int value = 0;
    bool negative = false;
    if (text && wholeNumber(text, &value, &negative)) return negative ? -double(value) : double(value);
    return std::atof(text);
}

} // namespace kite::studio
