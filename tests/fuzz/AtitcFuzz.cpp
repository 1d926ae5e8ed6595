// The ATC block decoder through well-formed KTX headers: the first 8 input bytes choose the
// kind, the size and the level count, the rest is the level data (size words included).
#include "FuzzImage.h"

#include <cstring>
#include <vector>

namespace {

void putLE32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    static const uint32_t formats[4] = {0x8C92, 0x8C93, 0x87EE, 0x1908};
    const uint8_t identifier[12] = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> file(64, 0);
    std::memcpy(file.data(), identifier, sizeof identifier);
    putLE32(file, 28, formats[data[0] & 3]);
    putLE32(file, 36, static_cast<uint32_t>(data[1] | (data[2] << 8)) & 0x3FF);
    putLE32(file, 40, static_cast<uint32_t>(data[3] | (data[4] << 8)) & 0x3FF);
    putLE32(file, 56, data[5] % 18);
    putLE32(file, 60, data[6] & 0x0C);
    file.resize(64 + (data[6] & 0x0C));
    file.insert(file.end(), data + 8, data + size);
    return kite::fuzz::decodeImage(file.data(), file.size());
}
