/*
 * Decodes an ETC1 picture in a PKM container to RGB888 and stores it as the image's only level.
 * The old pixels are released after the header checks and the allocation have succeeded, but
 * before decoding, so a decoder error leaves the image empty instead of restoring them.
 */
#include "renderer/Image.h"

#include "renderer/Etc1Decoder.h"

#include <cstdlib>

namespace kite {

namespace {

constexpr size_t kPkmHeaderSize = 16;

// High byte first: 0x01 0x00 reads as 256.
uint32_t readBE16(const unsigned char* p) {
    return (static_cast<uint32_t>(p[0]) << 8) | p[1];
}

} // namespace

bool Image::initWithETCData(const unsigned char* data, ssize_t dataLen) {
    if (!isPkmHeader(data, dataLen)) return false;
    const uint32_t width = readBE16(data + 12);
    const uint32_t height = readBE16(data + 14);
    if (width == 0 || height == 0) return false;
    // Every block the decoder reads must be in the data.
    if (etc1EncodedSize(width, height) > static_cast<size_t>(dataLen) - kPkmHeaderSize) return false;

    // Decoded in software to RGB888: the driver's ETC1 support is never used.
    const size_t stride = static_cast<size_t>(width) * 3;
    const size_t length = stride * height;
    auto* block = static_cast<unsigned char*>(std::malloc(length));
    if (!block) return false;
    releaseData();
    _data = block;
    _dataLen = static_cast<ssize_t>(length);
    _width = static_cast<int>(width);
    _height = static_cast<int>(height);
    _renderFormat = Texture2D::PixelFormat::RGB888;
    _hasPremultipliedAlpha = false;
    // Any result but zero counts as failure, and the half-written block is dropped.
    if (decodeETC1Image(data + kPkmHeaderSize, _data, width, height, 3, static_cast<uint32_t>(stride)) != 0) {
        releaseData();
        return false;
    }
    return true;
}

} // namespace kite
