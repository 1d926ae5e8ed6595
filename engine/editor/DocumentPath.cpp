#include "editor/DocumentPath.h"

#include "base/Log.h"
#include "math/DecimalText.h"

#include <cstdlib>

namespace kite::studio {

std::string checkedDocumentPath(const std::string& name) {
    bool refused = !name.empty() && (name[0] == '/' || name[0] == '\\');
    size_t start = 0;
    while (!refused && start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) refused = true;
        start = end + 1;
    }
    if (!refused) return name;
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
