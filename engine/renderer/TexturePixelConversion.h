#pragma once

#include "renderer/Texture2D.h"

#include <sys/types.h>

namespace kite {

// Converts pixels of RGBA8888, RGB888, I8 or AI88 into another uncompressed format. Returns the
// format of *outData: the target, with a new malloc'ed buffer of *outDataLen bytes; or the source,
// with *outData = data and *outDataLen = dataLen, when the target is the source, AUTO, a
// conversion the source does not offer, or the buffer cannot be allocated.
Texture2D::PixelFormat convertPixels(const unsigned char* data, ssize_t dataLen, Texture2D::PixelFormat from,
                                     Texture2D::PixelFormat to, unsigned char** outData, ssize_t* outDataLen);

// A malloc'ed copy of pixelCount BGRA8888 pixels in RGBA order; null when it cannot be allocated.
unsigned char* swizzleBGRAToRGBA(const unsigned char* data, ssize_t pixelCount);

} // namespace kite
