// Zip archives as files: the member "member" read through getFileDataFromZip, the way
// compressed resource packs are. A member the archive declares larger than it holds must fail.
#include "FuzzFile.h"

#include "base/FileUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = kite::fuzz::writeScratchFile(data, size, ".zip");
    if (path.empty()) return 0;
    ssize_t length = -1;
    unsigned char* bytes = kite::FileUtils::getInstance()->getFileDataFromZip(path, "member", &length);
    if (bytes == nullptr && length != 0) __builtin_trap();
    unsigned sum = 0;
    for (ssize_t i = 0; i < length; ++i) sum += bytes[i];
    std::free(bytes);
    return sum == 0x7fffffffu ? 1 : 0;
}
