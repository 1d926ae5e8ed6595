#pragma once

#include <cstddef>
#include <string>

// The runtime's only way to reach the host: functions the host registers. Unset hooks make the
// runtime read nothing from files and create no page textures.
namespace spine {

struct spAtlasPage;

struct spGlueHooks {
    // The whole file as a malloc'ed buffer with a terminating zero byte the length leaves out,
    // or null. The runtime frees it with free.
    char* (*readFile)(const std::string& path, size_t* length) = nullptr;
    // Makes the page's renderer object (and may set its width and height); false when the
    // page image cannot be loaded.
    bool (*createAtlasPageTexture)(spAtlasPage& page, const std::string& path) = nullptr;
    void (*disposeAtlasPageTexture)(spAtlasPage& page) = nullptr;
};

// The registered hooks; the host fills them once before reading anything.
spGlueHooks& glueHooks();

// A file through the readFile hook, as a string; false when unreadable or empty.
bool readWholeFile(const std::string& path, std::string& out);

} // namespace spine
