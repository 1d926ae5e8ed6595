#pragma once

#include <string>
#include <string_view>

namespace kite::studio {

struct ComponentSerialData;

// The fields of a component's scene entry, read alike from JSON and from the binary form: texts
// are views of the entry's data (up to a text's first NUL), valid while that data lives.
struct ComEntry {
    bool fromBinary = false;
    std::string_view className;
    // The entry's name, or the class name without one.
    std::string_view name;
    // As written in the document ("" when absent).
    std::string_view path;
    std::string_view plistFile;
    // 0 local file, 1 sprite sheet; -1 when absent.
    int resourceType = -1;
    bool loop = false;
    std::string_view actionName;
};

// Where the file data sits among a binary component's children.
inline constexpr int kAttributeFileDataChild = 3;
inline constexpr int kFileDataChild = 4;

// The common start of serialize: false without data, without a class name or without file
// data, and when "path" or "plistFile" is absolute or holds ".." (logged).
bool readComEntry(const void* data, int binaryFileDataChild, ComEntry& entry);

// The upper-cased extension from the last ".", "" without one.
std::string upperExtension(const std::string& path);

} // namespace kite::studio
