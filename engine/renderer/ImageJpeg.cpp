/*
 * Decodes a JPEG held in memory to tightly packed rows, one byte a pixel for greyscale and RGB888
 * otherwise. decodeJpeg does all the libjpeg work and fills its result only on success;
 * initWithJpgData then gives that block to adoptPixels, so a failed decode leaves the image alone.
 */
#include "renderer/Image.h"
#include "renderer/JpegErrors.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace kite {

namespace {

struct JpegResult {
    unsigned char* data = nullptr;
    size_t dataLen = 0;
    int width = 0;
    int height = 0;
    bool grey = false;
};

// The libjpeg calls that may long-jump run in this frame of plain locals.
bool decodeJpeg(const unsigned char* data, size_t dataLen, JpegResult* result) {
    jpeg_decompress_struct cinfo;
    JpegErrorManager error;
    cinfo.err = jpeg_std_error(&error.pub);
    error.pub.error_exit = jpegErrorExit;
    error.pub.output_message = jpegOutputMessage;
    // Assigned after setjmp and read after a jump; without volatile its value would be
    // indeterminate there and the free could hit a wrong pointer.
    unsigned char* volatile block = nullptr;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::free(block);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(dataLen));
    jpeg_read_header(&cinfo, TRUE);

    const bool grey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    // A colour space libjpeg cannot convert to RGB ends in error_exit, and so in the setjmp branch
    // above.
    if (!grey) cinfo.out_color_space = JCS_RGB;
    // Fills in the output size and component count before decompression starts, so an oversized
    // picture is refused before its pixel block is allocated.
    jpeg_calc_output_dimensions(&cinfo);
    const size_t rowBytes = static_cast<size_t>(cinfo.output_width) * cinfo.output_components;
    if (!Image::isPixelBlockSizeAllowed(static_cast<int64_t>(rowBytes), cinfo.output_height, 1)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_start_decompress(&cinfo);
    const size_t length = rowBytes * cinfo.output_height;
    block = static_cast<unsigned char*>(std::malloc(length));
    if (!block) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = block + rowBytes * cinfo.output_scanline;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) {
            jpeg_destroy_decompress(&cinfo);
            std::free(block);
            return false;
        }
    }
    result->width = static_cast<int>(cinfo.output_width);
    result->height = static_cast<int>(cinfo.output_height);
    // No finishing call: data after the last scanline is never examined.
    jpeg_destroy_decompress(&cinfo);
    // From here the block belongs to the caller; all the failing paths above have freed it or
    // never had it.
    result->data = block;
    result->dataLen = length;
    result->grey = grey;
    return true;
}

} // namespace

bool Image::initWithJpgData(const unsigned char* data, ssize_t dataLen) {
    if (!data || dataLen <= 0) return false;
    JpegResult result;
    if (!decodeJpeg(data, static_cast<size_t>(dataLen), &result)) return false;
    adoptPixels(result.data, result.dataLen, result.width, result.height,
                result.grey ? Texture2D::PixelFormat::I8 : Texture2D::PixelFormat::RGB888, false);
    return true;
}

} // namespace kite
