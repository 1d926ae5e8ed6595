#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace kite::fuzz {

// Writes the bytes to this process's scratch file of that extension (one file per extension,
// rewritten on every input) and gives its absolute path; empty when it cannot be written.
inline std::string writeScratchFile(const uint8_t* data, size_t size, const char* extension) {
    const std::string path = "/tmp/kite-fuzz-" + std::to_string(getpid()) + extension;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return std::string();
    const bool written = std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written) return std::string();
    return path;
}

} // namespace kite::fuzz
