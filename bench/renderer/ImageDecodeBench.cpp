// Decoding a 2048 x 2048 PNG and JPEG with kite::Image, against libpng and libjpeg decoding the
// same bytes into a buffer of their own.
#include "harness/Targets.h"
#include "renderer/Image.h"

#include <benchmark/benchmark.h>

// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr int kSize = 2048;
constexpr size_t kPixels = size_t{kSize} * kSize;

using Bytes = std::vector<unsigned char>;

// Gradients with some noise and a varying alpha: compresses like artwork, not like a flat fill.
Bytes makePixels(int channels) {
    std::mt19937 random(7);
    Bytes pixels(kPixels * static_cast<size_t>(channels));
    unsigned char* p = pixels.data();
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const unsigned noise = random() % 8;
            *p++ = static_cast<unsigned char>(x / 8 + noise);
            *p++ = static_cast<unsigned char>(y / 8 + noise);
            *p++ = static_cast<unsigned char>((x + y) / 16);
            if (channels == 4) *p++ = static_cast<unsigned char>(((x / 64 + y / 64) % 2) ? 255 : 96 + noise);
        }
    return pixels;
}

void appendPng(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

Bytes encodePng() {
    const Bytes pixels = makePixels(4);
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendPng, nullptr);
    png_set_IHDR(png, info, kSize, kSize, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kSize; ++y)
        png_write_row(png, const_cast<png_bytep>(pixels.data() + size_t{kSize} * 4 * static_cast<size_t>(y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes encodeJpeg() {
    const Bytes pixels = makePixels(3);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = kSize;
    cinfo.image_height = kSize;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + size_t{kSize} * 3 * cinfo.next_scanline);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

const Bytes& pngFile() {
    static const Bytes file = encodePng();
    return file;
}

const Bytes& jpegFile() {
    static const Bytes file = encodeJpeg();
    return file;
}

void decodeWithImage(benchmark::State& state, const Bytes& file) {
    for (auto _ : state) {
        auto* image = new kite::Image();
        if (!image->initWithImageData(file.data(), static_cast<ssize_t>(file.size())))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image->getData());
        image->release();
    }
    state.counters["items"] = kPixels;
}

void BM_ImageDecodePng(benchmark::State& state) {
    decodeWithImage(state, pngFile());
}
BENCHMARK(BM_ImageDecodePng)->Unit(benchmark::kMillisecond);

struct PngReader {
    const Bytes* file;
    size_t offset;
};

void readPng(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    if (length > reader->file->size() - reader->offset) png_error(png, "short read");
    std::copy_n(reader->file->data() + reader->offset, length, out);
    reader->offset += length;
}

// libpng on its own: RGBA rows into a malloc'd block.
unsigned char* decodeWithLibpng(const Bytes& file) {
    PngReader reader{&file, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    unsigned char* volatile block = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::free(block);
        return nullptr;
    }
    png_set_read_fn(png, &reader, readPng);
    png_read_info(png, info);
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    block = static_cast<unsigned char*>(std::malloc(rowBytes * height));
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = block + rowBytes * y;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return block;
}

void BM_LibpngDecode(benchmark::State& state) {
    const Bytes& file = pngFile();
    for (auto _ : state) {
        unsigned char* block = decodeWithLibpng(file);
        if (!block) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(block);
        std::free(block);
    }
    state.counters["items"] = kPixels;
}
BENCHMARK(BM_LibpngDecode)->Unit(benchmark::kMillisecond);

void BM_ImageDecodeJpeg(benchmark::State& state) {
    decodeWithImage(state, jpegFile());
}
BENCHMARK(BM_ImageDecodeJpeg)->Unit(benchmark::kMillisecond);

// libjpeg on its own: RGB scanlines into a malloc'd block.
void BM_LibjpegDecode(benchmark::State& state) {
    const Bytes& file = jpegFile();
    for (auto _ : state) {
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr error;
        cinfo.err = jpeg_std_error(&error);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
        jpeg_read_header(&cinfo, TRUE);
        cinfo.out_color_space = JCS_RGB;
        jpeg_start_decompress(&cinfo);
        const size_t rowBytes = size_t{cinfo.output_width} * static_cast<size_t>(cinfo.output_components);
        auto* block = static_cast<unsigned char*>(std::malloc(rowBytes * cinfo.output_height));
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = block + rowBytes * cinfo.output_scanline;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(block);
        std::free(block);
    }
    state.counters["items"] = kPixels;
}
BENCHMARK(BM_LibjpegDecode)->Unit(benchmark::kMillisecond);

// At least 0.9 of the bare libraries' speed.
const bool kPngTarget = kite::bench::addRatioTarget({"BM_ImageDecodePng", "BM_LibpngDecode", 1.0 / 0.9});
const bool kJpegTarget = kite::bench::addRatioTarget({"BM_ImageDecodeJpeg", "BM_LibjpegDecode", 1.0 / 0.9});

} // namespace
