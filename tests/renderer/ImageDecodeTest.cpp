/*
 * Encodes tiny images in memory, decodes them with Image and compares file type, pixel format,
 * alpha flag and bytes with values worked out by hand. The fixtures use the image libraries' own
 * encoders, so a test needs no stored files, and damaged input is made by cutting or overwriting a
 * good encoding. Failure tests also check the file type, because detection comes before decoding
 * and its result stays after a failed decode. Further tests cover detection on bare signatures,
 * reading from disk and raw pixel data.
 */
#include "renderer/Image.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace kite {
namespace {

using Bytes = imagefixture::Bytes;
using imagefixture::ccz;
using imagefixture::encodeJpeg;
using imagefixture::encodePng;
using imagefixture::encodeTiff;
using imagefixture::encodeWebpLossless;
using imagefixture::gzip;
using imagefixture::PngSpec;
using PF = Texture2D::PixelFormat;
using Format = Image::Format;

// Copies the decoded bytes into a vector, so one comparison checks both length and content and a
// mismatch prints the values.
Bytes pixelsOf(const Image& image) {
    return Bytes(image.getData(), image.getData() + image.getDataLen());
}

// One PNG to encode and what Image must make of it. The pixels are the decoded bytes, which can
// differ in size from spec.pixels when samples are packed, indexed or 16 bits wide.
struct PngCase {
    const char* name;
    PngSpec spec;
    PF format;
    bool premultiplied;
    Bytes pixels;
};

class ImagePngTest : public ::testing::TestWithParam<PngCase> {};

TEST_P(ImagePngTest, DecodesToTheRenderFormatAndPixels) {
    const PngCase& c = GetParam();
    const Bytes file = encodePng(c.spec);
    // encodePng gives an empty result on a libpng error, so this keeps a broken fixture apart from
    // a broken decoder.
    ASSERT_FALSE(file.empty());
    Image image;
    ASSERT_TRUE(image.initWithImageData(file.data(), static_cast<ssize_t>(file.size())));
    EXPECT_EQ(image.getFileType(), Format::PNG);
    EXPECT_EQ(image.getRenderFormat(), c.format);
    EXPECT_EQ(image.getWidth(), c.spec.width);
    EXPECT_EQ(image.getHeight(), c.spec.height);
    EXPECT_EQ(image.hasPremultipliedAlpha(), c.premultiplied);
    EXPECT_EQ(pixelsOf(image), c.pixels);
}

// The expected bytes follow from the input. Four-bit grey 0x1F holds the samples 1 and 15, which
// scale by 17 to 17 and 255. The palette indices 0 and 1 pick opaque red and a blue with alpha 0,
// and premultiplying turns the blue into four zeros. For RGBA, 200 * 128 / 255 is about 100. The
// interlaced case expects its input back unchanged, which fails if the Adam7 passes are not merged
// into plain rows.
INSTANTIATE_TEST_SUITE_P(
    Formats, ImagePngTest,
    ::testing::Values(
        // (200, 100, 50, 128) premultiplies to (100, 50, 25, 128); opaque keeps, transparent is 0.
        PngCase{"RgbaPremultiplied",
                {3,
                 1,
                 PNG_COLOR_TYPE_RGB_ALPHA,
                 8,
                 false,
                 {200, 100, 50, 128, 10, 20, 30, 255, 9, 9, 9, 0},
                 {},
                 {}},
                PF::RGBA8888,
                true,
                {100, 50, 25, 128, 10, 20, 30, 255, 0, 0, 0, 0}},
        PngCase{"PaletteWithTransparency",
                {2, 1, PNG_COLOR_TYPE_PALETTE, 8, false, {0, 1}, {{255, 0, 0}, {0, 0, 255}}, {255, 0}},
                PF::RGBA8888,
                true,
                {255, 0, 0, 255, 0, 0, 0, 0}},
        // 1-bit grey 1,0,1,1 packed in the top bits.
        PngCase{"OneBitGrey",
                {4, 1, PNG_COLOR_TYPE_GRAY, 1, false, {0xB0}, {}, {}},
                PF::I8,
                false,
                {255, 0, 255, 255}},
        PngCase{
            "FourBitGrey", {2, 1, PNG_COLOR_TYPE_GRAY, 4, false, {0x1F}, {}, {}}, PF::I8, false, {17, 255}},
        // 16-bit samples keep their high byte.
        PngCase{"SixteenBitRgb",
                {1, 1, PNG_COLOR_TYPE_RGB, 16, false, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}, {}, {}},
                PF::RGB888,
                false,
                {0x12, 0x56, 0x9A}},
        PngCase{"GreyAlphaNotPremultiplied",
                {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {200, 100}, {}, {}},
                PF::AI88,
                false,
                {200, 100}},
        PngCase{"InterlacedRgb",
                {3,
                 3,
                 PNG_COLOR_TYPE_RGB,
                 8,
                 true,
                 {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                  15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27},
                 {},
                 {}},
                PF::RGB888,
                false,
                {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImageDecodeTest, GzipAndCczWrappedFilesDecodeLikeThePlainOnes) {
    const Bytes png = encodePng({2, 1, PNG_COLOR_TYPE_RGB, 8, false, {1, 2, 3, 4, 5, 6}, {}, {}});
    // The reported type must be that of the PNG inside, since unwrapping comes before detection.
    for (const Bytes& wrapped : {gzip(png), ccz(png)}) {
        Image image;
        ASSERT_TRUE(image.initWithImageData(wrapped.data(), static_cast<ssize_t>(wrapped.size())));
        EXPECT_EQ(image.getFileType(), Format::PNG);
        EXPECT_EQ(pixelsOf(image), (Bytes{1, 2, 3, 4, 5, 6}));
    }
}

TEST(ImageDecodeTest, JpegGivesI8ForGreyAndRgb888ForColour) {
    // Both images are one flat colour, which JPEG keeps almost exactly. Detail or sharp edges
    // would need a wider tolerance than the 3 used below.
    const Bytes grey(16 * 8, 128);
    Bytes colour;
    for (int i = 0; i < 16 * 8; ++i) colour.insert(colour.end(), {200, 40, 90});
    struct Case {
        Bytes pixels;
        int components;
        PF format;
    } cases[] = {{grey, 1, PF::I8}, {colour, 3, PF::RGB888}};
    for (const Case& c : cases) {
        const Bytes file = encodeJpeg(c.pixels, 16, 8, c.components);
        Image image;
        ASSERT_TRUE(image.initWithImageData(file.data(), static_cast<ssize_t>(file.size())));
        EXPECT_EQ(image.getFileType(), Format::JPG);
        EXPECT_EQ(image.getRenderFormat(), c.format);
        EXPECT_FALSE(image.hasPremultipliedAlpha());
        // Grey gives 128 bytes and colour 384, so rows carry no padding. It is an assertion
        // because the loop below indexes the data by the size of the input.
        ASSERT_EQ(image.getDataLen(), 16 * 8 * c.components);
        for (size_t i = 0; i < c.pixels.size(); ++i) EXPECT_NEAR(image.getData()[i], c.pixels[i], 3) << i;
    }
}

TEST(ImageDecodeTest, TiffDecodesToPremultipliedRgba) {
    // Alpha is 255 throughout, so premultiplying changes nothing and the input can serve as the
    // expected output.
    const Bytes rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 255};
    for (int compression : {COMPRESSION_NONE, COMPRESSION_ADOBE_DEFLATE}) {
        const Bytes file = encodeTiff(rgba, 2, 2, compression);
        Image image;
        ASSERT_TRUE(image.initWithImageData(file.data(), static_cast<ssize_t>(file.size())));
        EXPECT_EQ(image.getFileType(), Format::TIFF);
        EXPECT_EQ(image.getRenderFormat(), PF::RGBA8888);
        EXPECT_TRUE(image.hasPremultipliedAlpha());
        EXPECT_EQ(pixelsOf(image), rgba);
    }
}

// A raster that cannot be read fails the decode rather than giving unset pixels.
TEST(ImageDecodeTest, TiffWithCorruptStripFails) {
    Bytes rgba(64 * 64 * 4);
    // The values step by 7 and wrap at 256, so the strip is not one flat colour.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<unsigned char>(i * 7);
    Bytes file = encodeTiff(rgba, 64, 64, COMPRESSION_ADOBE_DEFLATE);
    // The overwrite covers bytes 8 to 31, so the file must be longer than that.
    ASSERT_GT(file.size(), 40u);
    // The strip follows the 8-byte header.
    std::memset(file.data() + 8, 0xFF, 24);
    // A zlib stream cannot begin with 0xFF, because its low four bits must name method 8, so
    // inflating the strip fails at once.
    Image image;
    EXPECT_FALSE(image.initWithImageData(file.data(), static_cast<ssize_t>(file.size())));
    // The header is untouched, so the type is still recognised although no pixels come out.
    EXPECT_EQ(image.getFileType(), Format::TIFF);
    EXPECT_EQ(image.getData(), nullptr);
}

TEST(ImageDecodeTest, WebpDecodesToStraightRgba) {
    // The first pixel has alpha 128 and must come back as 200, 100, 50. Premultiplied output would
    // halve it, so this pixel shows that the colour is straight.
    const Bytes rgba = {200, 100, 50, 128, 1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 0};
    const Bytes file = encodeWebpLossless(rgba, 2, 2);
    Image image;
    ASSERT_TRUE(image.initWithImageData(file.data(), static_cast<ssize_t>(file.size())));
    EXPECT_EQ(image.getFileType(), Format::WEBP);
    EXPECT_EQ(image.getRenderFormat(), PF::RGBA8888);
    EXPECT_FALSE(image.hasPremultipliedAlpha());
    // Lossless keeps every visible pixel; a fully transparent one may lose its colour.
    EXPECT_EQ(Bytes(image.getData(), image.getData() + 12), Bytes(rgba.begin(), rgba.begin() + 12));
    // Byte 15 is the alpha of the fourth pixel (3 * 4 + 3).
    EXPECT_EQ(image.getData()[15], 0);
}

TEST(ImageDecodeTest, BrokenFilesFailCleanly) {
    // 48 bytes are 4 * 4 pixels of three samples. The cut at 40 bytes, used below, keeps the
    // 8-byte signature and the 25-byte header chunk but ends inside the next chunk.
    const Bytes png = encodePng({4, 4, PNG_COLOR_TYPE_RGB, 8, false, Bytes(48, 7), {}, {}});
    const Bytes webp = encodeWebpLossless(Bytes(16, 9), 2, 2);
    struct Case {
        const char* name;
        Bytes bytes;
        Format type;
    } cases[] = {
        {"png signature alone", Bytes(png.begin(), png.begin() + 8), Format::UNKNOWN},
        {"truncated png", Bytes(png.begin(), png.begin() + 40), Format::PNG},
        {"jpeg marker and garbage", {0xFF, 0xD8, 1, 2, 3, 4, 5, 6}, Format::JPG},
        {"tiff header alone", {'I', 'I', 0x2A, 0, 8, 0, 0, 0}, Format::TIFF},
        {"truncated webp", Bytes(webp.begin(), webp.begin() + 20), Format::WEBP},
        {"gzip of nothing valid", {0x1F, 0x8B, 8, 0, 0, 0}, Format::UNKNOWN},
    };
    for (const Case& c : cases) {
        Image image;
        EXPECT_FALSE(image.initWithImageData(c.bytes.data(), static_cast<ssize_t>(c.bytes.size()))) << c.name;
        // The type shows how far each input got. Eight bytes of PNG signature are too short to be
        // detected, whereas the longer cut is known as PNG and fails later in the decoder.
        EXPECT_EQ(image.getFileType(), c.type) << c.name;
    }
    Image image;
    // A null pointer with a positive length and a valid pointer with length zero must each be
    // refused.
    EXPECT_FALSE(image.initWithImageData(nullptr, 10));
    EXPECT_FALSE(image.initWithImageData(png.data(), 0));
}

// libpng's default handlers would print "libpng error: ..." and warnings to standard error.
TEST(ImageDecodeTest, BrokenPngsFailWithoutPrinting) {
    const Bytes png = encodePng({4, 4, PNG_COLOR_TYPE_RGB, 8, false, Bytes(48, 7), {}, {}});
    Bytes badHeaderCrc = png;
    // The signature takes 8 bytes, the chunk length 4, the chunk name 4 and the header data 13,
    // which puts the CRC at offset 29. Flipping its bits leaves the header fields themselves
    // intact.
    badHeaderCrc[29] ^= 0xFF; // IHDR's CRC
    Bytes badHeaderWidth = png;
    badHeaderWidth[16] = 0x80; // width above 2^31, which libpng refuses
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {{"truncated", Bytes(png.begin(), png.begin() + 40)},
                 {"header CRC", badHeaderCrc},
                 {"header width", badHeaderWidth}};
    for (const auto& c : cases) {
        Image image;
        testing::internal::CaptureStderr();
        const bool ok = image.initWithImageData(c.bytes.data(), static_cast<ssize_t>(c.bytes.size()));
        // The capture must end before the next round, as googletest allows one capture of standard
        // error at a time.
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(ok) << c.name;
        EXPECT_EQ(printed, "") << c.name;
    }
}

TEST(ImageDecodeTest, DetectFormatByFirstBytes) {
    // Builds a zero-filled buffer of the given size with text at offset, which must fit inside it.
    // The copy stops at the first zero byte, so a signature with a zero inside, such as the
    // big-endian TIFF one, is written out as a list instead.
    auto withAt = [](size_t size, size_t offset, const char* text) {
        Bytes b(size, 0);
        std::memcpy(b.data() + offset, text, std::strlen(text));
        return b;
    };
    // Several rows come in pairs around a limit: the JPEG marker counts with 5 bytes but not with
    // 4, and a PVR header with 52 but not with 51. WEBP at offset 8 is not enough without RIFF at
    // the start.
    struct Case {
        Bytes bytes;
        Format format;
    } cases[] = {
        {withAt(9, 0, "\x89PNG\r\n\x1a\n"), Format::PNG},
        {withAt(5, 0, "\xFF\xD8"), Format::JPG},
        {withAt(4, 0, "\xFF\xD8"), Format::UNKNOWN},
        {withAt(5, 0, "MM"), Format::UNKNOWN},
        {{'M', 'M', 0, 0x2A, 0}, Format::TIFF},
        {withAt(13, 8, "WEBP"), Format::UNKNOWN},
        {[&] {
             Bytes b = withAt(13, 0, "RIFF");
             std::memcpy(b.data() + 8, "WEBP", 4);
             return b;
         }(),
         Format::WEBP},
        {withAt(52, 44, "PVR!"), Format::PVR},
        {withAt(52, 0, "PVR\x03"), Format::PVR},
        {withAt(51, 0, "PVR\x03"), Format::UNKNOWN},
        {withAt(16, 0, "PKM 10"), Format::ETC},
        {withAt(4, 0, "DDS"), Format::S3TC},
        {withAt(4, 1, "KTX"), Format::ATITC},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Image::detectFormat(c.bytes.data(), static_cast<ssize_t>(c.bytes.size())), c.format);
}

TEST(ImageDecodeTest, FilesAreReadWholeAndKeepTheirPath) {
    // The process id keeps test processes running at the same time from sharing a file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("kite-image-file-" + std::to_string(getpid()) + ".png"))
            .string();
    const Bytes png = encodePng({1, 1, PNG_COLOR_TYPE_RGB, 8, false, {9, 8, 7}, {}, {}});
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is read.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    Image image;
    ASSERT_TRUE(image.initWithImageFile(path));
    EXPECT_EQ(image.getFilePath(), path);
    EXPECT_EQ(pixelsOf(image), (Bytes{9, 8, 7}));
    Image threaded;
    ASSERT_TRUE(threaded.initWithImageFileThreadSafe(path));
    EXPECT_EQ(threaded.getFilePath(), path);
    // Removing the file turns the same path into the missing one for the last check.
    std::filesystem::remove(path);
    Image missing;
    EXPECT_FALSE(missing.initWithImageFileThreadSafe(path));
    // The path is recorded even when reading fails.
    EXPECT_EQ(missing.getFilePath(), path);
}

TEST(ImageDecodeTest, RawDataCopiesWidthTimesHeightPixels) {
    const unsigned char pixel[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    Image empty;
    // A width of zero is refused although the data is valid.
    EXPECT_FALSE(empty.initWithRawData(pixel, 8, 0, 1, 8));
    Image image;
    // Eight bytes are offered, but one pixel takes 1 * 1 * 4, so 5 to 8 must be left out. The last
    // argument comes back as the premultiplied flag.
    ASSERT_TRUE(image.initWithRawData(pixel, 8, 1, 1, 8, true));
    EXPECT_EQ(image.getDataLen(), 4);
    EXPECT_EQ(pixelsOf(image), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(image.getRenderFormat(), PF::RGBA8888);
    EXPECT_TRUE(image.hasPremultipliedAlpha());
}

} // namespace
} // namespace kite
