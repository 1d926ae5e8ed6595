#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kite::app {

// Writes resource packs: zip archives with deflated files, every folder listed as its own entry
// before what it holds, entries in name order and with one fixed time stamp, so the same folder
// always gives the same bytes.
class PackZipWriter {
public:
    // One entry: its name in the archive ("a/" for a folder) and its bytes.
    using Entry = std::pair<std::string, std::string>;

    // The entries of a folder's tree: folders and regular files, symbolic links and other files
    // left out. Empty with *error set when the folder cannot be read.
    static std::vector<Entry> entriesOfFolder(const std::string& folder, std::string* error = nullptr);
    // Writes the entries as they are given (names unchecked: tests write hostile archives too).
    static bool writeEntries(const std::string& zipPath, const std::vector<Entry>& entries,
                             std::string* error = nullptr);
    // entriesOfFolder, then writeEntries.
    static bool writeFolder(const std::string& folder, const std::string& zipPath,
                            std::string* error = nullptr);
};

} // namespace kite::app
