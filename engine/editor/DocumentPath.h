#pragma once

#include <string>
#include <string_view>

namespace kite::studio {

// True when a file name read from a document is neither absolute nor has a ".." part.
bool isRelativeDocumentName(std::string_view name);

// A file name read from a document: "" (with a log line) when it is absolute or has a ".."
// part, else the name itself, to be resolved through the search paths.
std::string checkedDocumentPath(const std::string& name);

// Text conversions of the binary form: atoi; atoi == 1; kite::utils::atof narrowed; atof.
int binaryInt(const char* text);
bool binaryBool(const char* text);
float binaryFloat(const char* text);
double binaryDouble(const char* text);

} // namespace kite::studio
