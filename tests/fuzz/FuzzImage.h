#pragma once

#include "renderer/Image.h"

#include <cstddef>
#include <cstdint>

namespace kite::fuzz {

// Decodes the bytes as a file from memory, the way the texture cache does.
inline int decodeImage(const uint8_t* data, size_t size) {
    auto* image = new Image();
    image->initWithImageData(data, static_cast<ssize_t>(size));
    image->release();
    return 0;
}

} // namespace kite::fuzz
