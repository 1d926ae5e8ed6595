#include "editor/DocumentPath.h"

#include "base/Log.h"
#include "math/DecimalText.h"

#include <cstdlib>

namespace kite::studio {

bool isRelativeDocumentName(const std::string& name) {
    if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return false;
    for (size_t start = 0; start <= name.size();) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (end - start == 2 && name.compare(start, 2, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

std::string checkedDocumentPath(const std::string& name) {
    if (isRelativeDocumentName(name)) return name;
    log("layout reader: refused the file name \"%s\" (absolute or with \"..\")", name.c_str());
    return "";
}

int binaryInt(const char* text) {
    return text ? std::atoi(text) : 0;
}
bool binaryBool(const char* text) {
    return binaryInt(text) == 1;
}
float binaryFloat(const char* text) {
    return static_cast<float>(utils::atof(text));
}

} // namespace kite::studio
