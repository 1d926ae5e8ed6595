/*
 * Decodes a TIFF held in memory into an RGBA8888 block for the Image. libtiff reads through client
 * callbacks that share one TiffSource, a view of the caller's bytes with a current offset.
 * initWithTiffData opens the data, checks the size before allocating, reads the raster and gives
 * the block away only if no error was counted during that read.
 */
#include "renderer/Image.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kite {

namespace {

// Does not own the bytes. It lives on the stack of initWithTiffData, which closes the TIFF before
// returning.
struct TiffSource {
    const unsigned char* data;
    toff_t size;
    toff_t offset;
};

tsize_t tiffRead(thandle_t handle, tdata_t out, tsize_t size) {
    auto* source = static_cast<TiffSource*>(handle);
    if (size < 0) return 0;
    const auto length = static_cast<toff_t>(size);
    // All or nothing: a request that reaches past the end returns 0 and leaves the offset alone.
    // Comparing with the remaining bytes avoids an overflow in offset + length.
    if (source->offset > source->size || length > source->size - source->offset) return 0;
    // Chunks of at most 2^31 bytes.
    toff_t done = 0;
    while (done < length) {
        const toff_t chunk = std::min<toff_t>(length - done, toff_t{1} << 31);
        std::memcpy(static_cast<unsigned char*>(out) + done, source->data + source->offset, chunk);
        source->offset += chunk;
        done += chunk;
    }
    return size;
}

tsize_t tiffWrite(thandle_t, tdata_t, tsize_t) {
    return 0;
}

// Offsets are unsigned, so a step back arrives as a wrapped value and the addition wraps to the
// right place. A target at or past the end is refused without moving: with 100 bytes, 99 is the
// last valid position.
toff_t tiffSeek(thandle_t handle, toff_t offset, int whence) {
    auto* source = static_cast<TiffSource*>(handle);
    toff_t target;
    switch (whence) {
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = source->offset + offset;
        break;
    case SEEK_END:
        target = source->size + offset;
        break;
    default:
        return static_cast<toff_t>(-1);
    }
    if (target >= source->size) return static_cast<toff_t>(-1);
    source->offset = target;
    return target;
}

toff_t tiffSize(thandle_t handle) {
    return static_cast<TiffSource*>(handle)->size;
}

int tiffClose(thandle_t) {
    return 0;
}

// Returning 0 says that no mapping is available, so libtiff goes through tiffRead instead.
int tiffMap(thandle_t, tdata_t*, toff_t*) {
    return 0;
}

void tiffUnmap(thandle_t, tdata_t, toff_t) {}

// Decoders log nothing: libtiff's messages are swallowed. Errors are counted, so that a raster
// read that hit one fails.
int tiffQuiet(TIFF*, void*, const char*, const char*, va_list) {
    // A nonzero result keeps libtiff from passing the message on to its global handler.
    return 1;
}

int tiffCountError(TIFF*, void* errors, const char*, const char*, va_list) {
    ++*static_cast<int*>(errors);
    return 1;
}

} // namespace

bool Image::initWithTiffData(const unsigned char* data, ssize_t dataLen) {
    if (!data || dataLen <= 0) return false;
    TiffSource source{data, static_cast<toff_t>(dataLen), 0};

    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return false;
    int errors = 0;
    TIFFOpenOptionsSetErrorHandlerExtR(options, tiffCountError, &errors);
    TIFFOpenOptionsSetWarningHandlerExtR(options, tiffQuiet, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(MAX_PIXEL_BYTES));
    TIFF* tif = TIFFClientOpenExt("file.tif", "r", &source, tiffRead, tiffWrite, tiffSeek, tiffClose,
                                  tiffSize, tiffMap, tiffUnmap, options);
    TIFFOpenOptionsFree(options);
    if (!tif) return false;

    // Zero stays in place if the tag is missing, since TIFFGetField then writes nothing.
    uint32_t width = 0;
    uint32_t height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);

    bool ok = false;
    if (isPixelBlockSizeAllowed(width, height, 4)) {
        const size_t length = static_cast<size_t>(width) * height * 4;
        // The RGBA read packs each pixel as the bytes R, G, B, A in memory, the block's layout.
        auto* block = static_cast<unsigned char*>(std::calloc(length, 1));
        if (block) {
            // A raster with a strip or tile that could not be read is a failed decode.
            errors = 0;
            if (TIFFReadRGBAImageOriented(tif, width, height, reinterpret_cast<uint32_t*>(block),
                                          ORIENTATION_TOPLEFT, 1) &&
                errors == 0) {
                adoptPixels(block, length, static_cast<int>(width), static_cast<int>(height),
                            Texture2D::PixelFormat::RGBA8888, true);
                ok = true;
            } else {
                std::free(block);
            }
        }
    }
    TIFFClose(tif);
    return ok;
}

} // namespace kite
