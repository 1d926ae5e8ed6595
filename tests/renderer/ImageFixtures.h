/*
 * Builds small PNG, JPEG, TIFF and WebP files, and gzip and CCZ wrappers, as byte vectors for the
 * image tests. PNG, JPEG and WebP are encoded straight to memory, while TIFF goes through a
 * temporary file that is read back and removed. Callers pass tightly packed rows, top row first,
 * whose size must match the dimensions, as the encoders do not check it. Buffers that a library
 * allocates are copied into a vector and freed before returning, so the caller owns plain values.
 */
#pragma once

// Tiny images made in memory with the libraries' own encoders.

// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace kite::imagefixture {

using Bytes = std::vector<unsigned char>;

// Describes a PNG for encodePng. Tests fill it by position, so a change in the order of the fields
// changes the meaning of their initialisers.
struct PngSpec {
    int width = 1;
    int height = 1;
    int colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    int bitDepth = 8;
    bool interlaced = false;
    // Packed rows as libpng takes them (bitDepth bits per sample, 16-bit samples big-endian).
    Bytes pixels;
    // Stays empty unless colorType is the palette type, where each pixel is an index into it.
    std::vector<png_color> palette;
    Bytes transparency; // tRNS alpha per palette entry
};

// Libpng calls this repeatedly with pieces of the file, so it must append. The io pointer is the
// vector that encodePng registered.
inline void pngWriteToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

inline Bytes encodePng(const PngSpec& spec) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Libpng reports an error by jumping back to this point. Both structs are freed and the caller
    // gets an empty vector.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, pngWriteToVector, nullptr);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Palette and transparency must be set before png_write_info, which writes the chunks that
    // come ahead of the image data.
    if (!spec.palette.empty())
        png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
    if (!spec.transparency.empty())
        png_set_tRNS(png, info, spec.transparency.data(), static_cast<int>(spec.transparency.size()),
                     nullptr);
    png_write_info(png, info);
    // Dividing the total by the height works for any bit depth: four 1-bit pixels in one row give
    // 1 byte, and 27 bytes in three rows give 9. The height must not be zero.
    const size_t rowBytes = spec.pixels.size() / static_cast<size_t>(spec.height);
    std::vector<png_bytep> rows;
    for (int y = 0; y < spec.height; ++y)
        rows.push_back(const_cast<png_bytep>(spec.pixels.data() + rowBytes * static_cast<size_t>(y)));
    // Takes whole rows even for an interlaced image and makes the Adam7 passes itself.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// components 1 (grey) or 3 (RGB).
inline Bytes encodeJpeg(const Bytes& pixels, int width, int height, int components, int quality = 95) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    // The error handler must be in place before the compressor is created, since creation can
    // already report errors. The standard handler ends the process on a fatal error.
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer the library allocates the output itself and leaves freeing it to the
    // caller.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, so that is set first. The quality comes afterwards,
    // or the defaults would replace it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const size_t stride = static_cast<size_t>(width) * static_cast<size_t>(components);
    // The library advances next_scanline as it accepts rows, which moves the loop on.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + stride * cinfo.next_scanline);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Buffer and size are final once compression has finished, and destroying the compressor does
    // not free the buffer.
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// Stream buffer iterators take the bytes as they are, without skipping whitespace. A file that
// cannot be opened gives an empty vector.
inline Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An RGBA TIFF, one strip, with the given compression (COMPRESSION_NONE, COMPRESSION_ADOBE_DEFLATE, ...).
inline Bytes encodeTiff(const Bytes& rgba, int width, int height, int compression) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("kite-image-test-" + std::to_string(getpid()) + ".tif"))
            .string();
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif) return {};
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    // RGB accounts for three of the four samples, so the fourth must be declared as an extra one,
    // here alpha that is not multiplied into the colour.
    uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    // With as many rows per strip as the image has, strip 0 holds the whole picture and a single
    // write is enough.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(height));
    TIFFWriteEncodedStrip(tif, 0, const_cast<unsigned char*>(rgba.data()),
                          static_cast<tmsize_t>(rgba.size()));
    // Closing writes the directory that describes the image, so the file is incomplete until then
    // and must not be read earlier.
    TIFFClose(tif);
    Bytes out = readFile(path);
    std::filesystem::remove(path);
    return out;
}

inline Bytes encodeWebpLossless(const Bytes& rgba, int width, int height) {
    uint8_t* output = nullptr;
    // The stride is width * 4 bytes. On failure the size is 0, which makes the result empty.
    const size_t size = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &output);
    Bytes out(output, output + size);
    WebPFree(output);
    return out;
}

// A gzip stream of the bytes.
inline Bytes gzip(const Bytes& plain) {
    z_stream stream{};
    // 15 selects the largest window and the added 16 asks for a gzip header and trailer instead of
    // the zlib ones.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // Room for the worst case lets one deflate call with Z_FINISH complete the stream. The vector
    // is then cut to the bytes written.
    Bytes out(deflateBound(&stream, plain.size()) + 32);
    stream.next_in = const_cast<Bytef*>(plain.data());
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// A plain CCZ container: "CCZ!", zlib type 0, version 2, reserved, big-endian length, zlib stream.
inline Bytes ccz(const Bytes& plain) {
    // Goes in as the capacity of the buffer and comes back from compress2 as the length of the
    // stream.
    uLongf size = compressBound(plain.size());
    Bytes stream(size);
    compress2(stream.data(), &size, plain.data(), plain.size(), Z_BEST_COMPRESSION);
    stream.resize(size);
    // The header stores the length before compression. 300 bytes, for example, are written as 0,
    // 0, 1, 44.
    const auto n = static_cast<uint32_t>(plain.size());
    Bytes out = {'C',
                 'C',
                 'Z',
                 '!',
                 0,
                 0,
                 0,
                 2,
                 0,
                 0,
                 0,
                 0,
                 static_cast<unsigned char>(n >> 24),
                 static_cast<unsigned char>(n >> 16),
                 static_cast<unsigned char>(n >> 8),
                 static_cast<unsigned char>(n)};
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

} // namespace kite::imagefixture
