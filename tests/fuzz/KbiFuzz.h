#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kite::fuzz {

// A fuzz input for KbiFuzz: the top document, then the embedded documents "1.kbi", "2.kbi" ...,
// each part after this separator.
inline const std::string kKbiPartSeparator = "--kbi--";

// Writes the seed inputs of KbiFuzz into the folder.
void writeKbiSeeds(const std::filesystem::path& folder);

} // namespace kite::fuzz
