// Decoding a 2048 x 2048 PNG and JPEG with kite::Image, against libpng and libjpeg decoding the
// same bytes into a buffer of their own, in the same rounds.
#include "harness/PairedRounds.h"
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

// Synthesises one image in memory, encodes it once as PNG and once as JPEG, and times decoding
// those bytes. Each benchmark fetches its encoded file and hands it, with a bare decoder, to
// runDecode, which pairs imageDecodeSeconds with bareDecodeSeconds. Both timers cover allocation,
// decoding and release, and give -1 for a decode reported as failed. The ratio targets at the end
// refer to the benchmarks by their full registered names.
constexpr int kSize = 2048;
constexpr size_t kPixels = size_t{kSize} * kSize;

using Bytes = std::vector<unsigned char>;

// Gradients with some noise and a varying alpha: compresses like artwork, not like a flat fill.
Bytes makePixels(int channels) {
    // The fixed seed gives the same pixels, and so the same work to decode, on every run.
    std::mt19937 random(7);
    Bytes pixels(kPixels * static_cast<size_t>(channels));
    unsigned char* p = pixels.data();
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // One draw per pixel whatever the channel count, so the PNG and the JPEG start from
            // identical colours. The sums may wrap in a byte: x = 2047 with noise 7 gives 255 + 7
            // = 262, stored as 6.
            const unsigned noise = random() % 8;
            *p++ = static_cast<unsigned char>(x / 8 + noise);
            *p++ = static_cast<unsigned char>(y / 8 + noise);
            *p++ = static_cast<unsigned char>((x + y) / 16);
            // Alpha is a checkerboard of 64-pixel squares: opaque in one, 96 to 103 in the next.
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
    // An error inside libpng jumps back here; the empty result then makes the PNG decodes fail
    // instead of being timed.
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
    // The error manager has to be in place before jpeg_create_compress, which can already report
    // errors through it.
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates one and grows it as needed. Pointer and size are
    // final only after jpeg_finish_compress, and the block is the caller's to free.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = kSize;
    cinfo.image_height = kSize;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Reads in_color_space, so that is set above; it also resets the quality, so jpeg_set_quality
    // has to follow.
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

// Encoded on the first call and kept. The benchmark makes that call before the rounds start, so
// encoding is not in the timings.
const Bytes& pngFile() {
    static const Bytes file = encodePng();
    return file;
}

const Bytes& jpegFile() {
    static const Bytes file = encodeJpeg();
    return file;
}

// Thread CPU seconds of one decode with kite::Image; negative when it fails.
double imageDecodeSeconds(const Bytes& file) {
    const double start = kite::bench::threadCpuSeconds();
    auto* image = new kite::Image();
    const bool ok = image->initWithImageData(file.data(), static_cast<ssize_t>(file.size()));
    benchmark::DoNotOptimize(image->getData());
    image->release();
    const double seconds = kite::bench::threadCpuSeconds() - start;
    return ok ? seconds : -1;
}

// A read position in a file it does not own; offset stays at or below the file's size.
struct PngReader {
    const Bytes* file;
    size_t offset;
};

void readPng(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    // Compares with what is left, so the subtraction cannot wrap: with 10 bytes left, a request
    // for 12 fails. png_error does not return but jumps to the setjmp in decodeWithLibpng.
    if (length > reader->file->size() - reader->offset) png_error(png, "short read");
    std::copy_n(reader->file->data() + reader->offset, length, out);
    reader->offset += length;
}

// libpng on its own: RGBA rows into a malloc'd block.
unsigned char* decodeWithLibpng(const Bytes& file) {
    PngReader reader{&file, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Assigned after setjmp and read after a jump back, so it must be volatile to keep its value.
    // Still null if the error came before the malloc, which free accepts.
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
    // With no conversions requested, a row is 2048 * 4 = 8192 bytes and the block 16 MiB. The
    // caller frees it.
    block = static_cast<unsigned char*>(std::malloc(rowBytes * height));
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = block + rowBytes * y;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return block;
}

// libjpeg on its own: RGB scanlines into a malloc'd block.
unsigned char* decodeWithLibjpeg(const Bytes& file) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Must come after jpeg_read_header, which picks a default, and before jpeg_start_decompress,
    // which fixes the output format.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    // The output dimensions are valid only once decompression has started: 2048 * 3 = 6144 bytes a
    // row.
    const size_t rowBytes = size_t{cinfo.output_width} * static_cast<size_t>(cinfo.output_components);
    auto* block = static_cast<unsigned char*>(std::malloc(rowBytes * cinfo.output_height));
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = block + rowBytes * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_destroy_decompress(&cinfo);
    return block;
}

// Thread CPU seconds of one decode by a bare library; negative when it fails.
template <typename Decode>
double bareDecodeSeconds(Decode decode, const Bytes& file) {
    const double start = kite::bench::threadCpuSeconds();
    unsigned char* block = decode(file);
    benchmark::DoNotOptimize(block);
    // Freed within the timing, as imageDecodeSeconds releases its image within its own.
    std::free(block);
    const double seconds = kite::bench::threadCpuSeconds() - start;
    return block ? seconds : -1;
}

// kite::Image and the bare library in interleaved rounds (PairedRounds.h), so that load hits both
// sides alike.
template <typename Decode>
void runDecode(benchmark::State& state, const Bytes& file, Decode decode) {
    kite::bench::PairedRounds rounds([&] { return imageDecodeSeconds(file); },
                                     [&] { return bareDecodeSeconds(decode, file); });
    rounds.run(state, kPixels, 1);
}

void BM_ImageDecodePng(benchmark::State& state) {
    runDecode(state, pngFile(), decodeWithLibpng);
}
BENCHMARK(BM_ImageDecodePng)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ImageDecodeJpeg(benchmark::State& state) {
    runDecode(state, jpegFile(), decodeWithLibjpeg);
}
BENCHMARK(BM_ImageDecodeJpeg)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// At least 0.9 of the bare libraries' speed.
const bool kPngTarget =
    kite::bench::addRatioTarget({"BM_ImageDecodePng/iterations:10/manual_time", "", 1.0 / 0.9, 0, true});
// The name must match what the registration produces: changing Iterations(10) or UseManualTime
// changes it. The limit 1 / 0.9 lets kite::Image take about 1.11 times the bare library's time.
const bool kJpegTarget =
    kite::bench::addRatioTarget({"BM_ImageDecodeJpeg/iterations:10/manual_time", "", 1.0 / 0.9, 0, true});

} // namespace
