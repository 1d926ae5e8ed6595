/*
 * Decodes a PNG held in memory to 8-bit grey, grey with alpha, RGB or RGBA rows, multiplying RGBA
 * colours by alpha on the way. decodePng drives libpng, which pulls its bytes through
 * pngReadCallback and reports errors by jumping back to the setjmp there. Only a complete decode
 * reaches initWithPngData's second half, where the old pixels are released and the render format
 * is chosen from the colour type after conversion.
 */
#include "renderer/Image.h"

#include "renderer/PremultiplyAlpha.h"

#include <png.h>

#include <cstdlib>
#include <cstring>

namespace kite {

namespace {

struct PngSource {
    const unsigned char* data;
    size_t size;
    size_t offset;
};

void pngReadCallback(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // offset never passes size, so the subtraction cannot wrap. png_error does not return; it ends
    // in the setjmp branch of decodePng.
    if (length > source->size - source->offset) png_error(png, "pngReaderCallback failed");
    std::memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

// libpng's own handlers print to standard error; a failed decode is the caller's to report.
[[noreturn]] void pngQuietError(png_structp png, png_const_charp /*message*/) {
    png_longjmp(png, 1);
}

void pngQuietWarning(png_structp /*png*/, png_const_charp /*message*/) {}

struct PngResult {
    unsigned char* data = nullptr;
    size_t dataLen = 0;
    int width = 0;
    int height = 0;
    int colorType = -1;
};

// Everything between the libpng calls that may long-jump lives in plain locals of this frame;
// `volatile` keeps the block pointer valid after a jump.
bool decodePng(PngSource* source, PngResult* result) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngQuietError, pngQuietWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    unsigned char* volatile block = nullptr;
    png_bytep* volatile rows = nullptr;
    // Every libpng error after this point lands here. Both pointers start null, so freeing them is
    // harmless whichever step failed.
    if (setjmp(png_jmpbuf(png))) {
        std::free(rows);
        std::free(block);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, source, pngReadCallback);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const png_byte bitDepth = png_get_bit_depth(png, info);
    png_byte colorType = png_get_color_type(png, info);
    // These conversions must be requested before png_read_update_info, which applies them to the
    // row size and colour type read afterwards.
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if (bitDepth < 8) png_set_packing(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The type can differ from the one in the file: a palette picture becomes RGB, or RGBA when it
    // has a tRNS chunk.
    colorType = png_get_color_type(png, info);

    const size_t rowBytes = png_get_rowbytes(png, info);
    if (!Image::isPixelBlockSizeAllowed(static_cast<int64_t>(rowBytes), height, 1) || width == 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    block = static_cast<unsigned char*>(std::malloc(rowBytes * height));
    rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    // Raises a libpng error so that the setjmp branch frees whichever of the two allocations
    // succeeded.
    if (!block || !rows) png_error(png, "out of memory");
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = block + y * rowBytes;

    const bool premultiply = colorType == PNG_COLOR_TYPE_RGB_ALPHA;
    if (passes == 1) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, rows[y], nullptr);
            if (premultiply) premultiplyRgba8888(rows[y], width);
        }
    } else {
        // Later passes of an interlaced picture return to rows already written, so colours are
        // multiplied only once all passes are done.
        png_read_image(png, rows);
        if (premultiply)
            for (png_uint_32 y = 0; y < height; ++y) premultiplyRgba8888(rows[y], width);
    }
    // Reads on to the end chunk, so a file broken after its last row is still refused.
    png_read_end(png, nullptr);

    std::free(rows);
    png_destroy_read_struct(&png, &info, nullptr);
    result->data = block;
    result->dataLen = rowBytes * height;
    result->width = static_cast<int>(width);
    result->height = static_cast<int>(height);
    result->colorType = colorType;
    return true;
}

} // namespace

bool Image::initWithPngData(const unsigned char* data, ssize_t dataLen) {
    if (!data || dataLen < 8 || png_sig_cmp(data, 0, 8) != 0) return false;

    // The offset starts at 0 because libpng reads the signature again itself.
    PngSource source{data, static_cast<size_t>(dataLen), 0};
    PngResult result;
    if (!decodePng(&source, &result)) return false;

    releaseData();
    _data = result.data;
    _dataLen = static_cast<ssize_t>(result.dataLen);
    _width = result.width;
    _height = result.height;
    switch (result.colorType) {
    case PNG_COLOR_TYPE_GRAY:
        _renderFormat = Texture2D::PixelFormat::I8;
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        _renderFormat = Texture2D::PixelFormat::AI88;
        break;
    case PNG_COLOR_TYPE_RGB:
        _renderFormat = Texture2D::PixelFormat::RGB888;
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        _renderFormat = Texture2D::PixelFormat::RGBA8888;
        break;
    default:
        break;
    }
    // Matches decodePng, which multiplies RGBA rows only; grey with alpha stays straight.
    _hasPremultipliedAlpha = result.colorType == PNG_COLOR_TYPE_RGB_ALPHA;
    return true;
}

} // namespace kite
