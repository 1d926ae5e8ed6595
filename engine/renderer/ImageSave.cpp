/*
 * Writes the image to a PNG or JPEG file and also offers JPEG encoding into a string. saveToFile
 * is the gate: it admits only RGBA8888 and RGB888 pixels of positive size, and the two writers
 * rely on that without checking again. Both JPEG paths share encodeJpeg, which takes three-byte
 * pixels, so alpha is removed beforehand. Changed pixels live in temporary vectors, and the image
 * itself is never modified.
 */
#include "renderer/Image.h"
#include "renderer/ImageEncode.h"

#include "base/FileIO.h"
#include "platform/PngWriter.h"
#include "renderer/JpegErrors.h"

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include <jpeglib.h>

namespace kite {

namespace {

// Keeps bytes 0-2 of every 4-byte pixel.
std::vector<unsigned char> dropAlpha(const unsigned char* rgba, size_t pixels) {
    // Colours are copied as stored, so premultiplied ones keep their darkening and look as if
    // drawn over black.
    std::vector<unsigned char> rgb(pixels * 3);
    for (size_t i = 0; i < pixels; ++i) {
        rgb[i * 3] = rgba[i * 4];
        rgb[i * 3 + 1] = rgba[i * 4 + 1];
        rgb[i * 3 + 2] = rgba[i * 4 + 2];
    }
    return rgb;
}

// A PNG stores straight alpha: divides the colours of premultiplied pixels by alpha.
std::vector<unsigned char> unpremultiply(const unsigned char* rgba, size_t pixels) {
    std::vector<unsigned char> out(rgba, rgba + pixels * 4);
    for (size_t i = 0; i < pixels; ++i) {
        unsigned char* p = &out[i * 4];
        // Adding half of alpha rounds to nearest: colour 64 at alpha 128 gives (16320 + 64) / 128
        // = 128. A colour above its alpha would pass 255 and is capped, and alpha 0 gives black
        // instead of a division by zero.
        const unsigned a = p[3];
        for (int c = 0; c < 3; ++c)
            p[c] = a == 0 ? 0 : static_cast<unsigned char>(std::min(255u, (p[c] * 255u + a / 2) / a));
    }
    return out;
}

// Encodes RGB888 rows into a malloc'd buffer; false on an encoder error.
bool encodeJpeg(const unsigned char* rgb, int width, int height, int quality, unsigned char** out,
                unsigned long* outLen) {
    jpeg_compress_struct cinfo;
    JpegErrorManager error;
    cinfo.err = jpeg_std_error(&error.pub);
    error.pub.error_exit = jpegErrorExit;
    error.pub.output_message = jpegOutputMessage;
    *out = nullptr;
    *outLen = 0;
    // Must be set before the first libjpeg call that can fail, because jpegErrorExit needs a valid
    // place to jump to.
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    // With *out null, libjpeg allocates the buffer itself and enlarges it as needed; after success
    // the caller has to free it.
    jpeg_mem_dest(&cinfo, out, outLen);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first, and the quality comes
    // later because this call would overwrite it.
    jpeg_set_defaults(&cinfo);
    // TRUE limits the quantization tables to 8-bit values, which baseline JPEG requires.
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const size_t stride = static_cast<size_t>(width) * 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg's row type is not const, but the compressor only reads the row.
        JSAMPROW row = const_cast<JSAMPROW>(rgb + stride * cinfo.next_scanline);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

bool encodeJpegBytes(const unsigned char* rgb, int width, int height, int quality, std::string* out) {
    // Cleared before any check, so each failing return leaves the string empty.
    out->clear();
    if (!rgb || width <= 0 || height <= 0) return false;
    unsigned char* encoded = nullptr;
    unsigned long encodedLen = 0;
    // A quality outside the range is pulled in, not refused: 0 becomes 1 and 250 becomes 100.
    const bool ok = encodeJpeg(rgb, width, height, std::clamp(quality, 1, 100), &encoded, &encodedLen);
    if (ok) out->assign(reinterpret_cast<const char*>(encoded), encodedLen);
    std::free(encoded);
    return ok;
}

bool Image::saveToFile(const std::string& filename, bool isToRGB) {
    // Only plain pixels can be encoded.
    if (!_data || _width <= 0 || _height <= 0) return false;
    if (_renderFormat != Texture2D::PixelFormat::RGBA8888 && _renderFormat != Texture2D::PixelFormat::RGB888)
        return false;

    std::string lower = filename;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The text may stand anywhere in the name and in any case, so "shot.PNG.bak" is written as
    // PNG. Any other name, "shot.gif" included, gets JPEG data.
    if (lower.find(".png") != std::string::npos) return saveImageToPNG(filename, isToRGB);
    return saveImageToJPG(filename);
}

bool Image::saveImageToPNG(const std::string& filePath, bool isToRGB) {
    const size_t pixels = static_cast<size_t>(_width) * static_cast<size_t>(_height);
    const bool alpha = hasAlpha();
    // isToRGB matters only for pixels with alpha; RGB888 goes straight to the last call.
    if (alpha && !isToRGB) {
        if (!_hasPremultipliedAlpha)
            return platform::writePng(filePath, _data, _width, _height, platform::RowOrder::TOP_FIRST,
                                      nullptr, platform::PngChannels::RGBA);
        const std::vector<unsigned char> straight = unpremultiply(_data, pixels);
        return platform::writePng(filePath, straight.data(), _width, _height, platform::RowOrder::TOP_FIRST,
                                  nullptr, platform::PngChannels::RGBA);
    }
    if (alpha) {
        const std::vector<unsigned char> rgb = dropAlpha(_data, pixels);
        return platform::writePng(filePath, rgb.data(), _width, _height, platform::RowOrder::TOP_FIRST,
                                  nullptr, platform::PngChannels::RGB);
    }
    return platform::writePng(filePath, _data, _width, _height, platform::RowOrder::TOP_FIRST, nullptr,
                              platform::PngChannels::RGB);
}

bool Image::saveImageToJPG(const std::string& filePath) {
    const size_t pixels = static_cast<size_t>(_width) * static_cast<size_t>(_height);
    std::vector<unsigned char> rgb;
    const unsigned char* source = _data;
    // JPEG has no alpha channel, so the fourth byte is always dropped here and isToRGB is not
    // needed.
    if (hasAlpha()) {
        rgb = dropAlpha(_data, pixels);
        source = rgb.data();
    }
    unsigned char* encoded = nullptr;
    unsigned long encodedLen = 0;
    const bool ok = encodeJpeg(source, _width, _height, 100, &encoded, &encodedLen);
    // Nothing is written unless encoding succeeded, and a result of 0 from the write counts as
    // success.
    const bool written =
        ok && platform::writeFileAtomically(
                  filePath, std::string_view(reinterpret_cast<const char*>(encoded), encodedLen)) == 0;
    std::free(encoded);
    return written;
}

} // namespace kite
