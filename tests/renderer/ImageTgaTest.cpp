/*
 * Builds TGA files byte by byte and checks how they are decoded, first through tgaLoadBuffer and
 * then through Image. The reader tests look at the status, the pixel bytes and the flip flag of
 * the returned info, which has to be given back with tgaDestroy even when decoding failed. The
 * Image test checks which render format follows from the image type and depth. Both levels share
 * the tga helper, which writes whatever the header claims without comparing it to the pixels, so
 * that files with false sizes can be made.
 */
#include "renderer/Image.h"

#include <gtest/gtest.h>

#include <vector>

namespace kite {
namespace {

using Bytes = std::vector<unsigned char>;
using PF = Texture2D::PixelFormat;

// The defaults describe a 2 x 2 true-colour image of 24 bits, so tga({}, kBgr) is a complete file.
// The cases fill the struct by position, so moving a field changes the meaning of each of them.
struct TgaHeader {
    uint8_t type = 2;
    // Signed, so that a case can ask for a negative size: -2 is stored as the bytes 0xFE 0xFF.
    int16_t width = 2;
    int16_t height = 2;
    uint8_t depth = 24;
    uint8_t descriptor = 0;
    Bytes id;       // image identifier
    Bytes colorMap; // raw colour-map bytes (entries of 24 bits)
};

// Writes the 18 header bytes, then the identifier, the colour map and the pixels, in the order the
// format requires. Sizes are stored low byte first, so a width of 32767 becomes 0xFF 0x7F. The
// identifier's length has a single byte, which limits it to 255 bytes.
Bytes tga(const TgaHeader& h, const Bytes& pixels) {
    // Entries take 3 bytes, so the 6 map bytes used below count as 2 entries.
    const auto mapEntries = static_cast<uint16_t>(h.colorMap.size() / 3);
    Bytes b = {static_cast<unsigned char>(h.id.size()),
               static_cast<unsigned char>(h.colorMap.empty() ? 0 : 1),
               h.type,
               0,
               0,
               static_cast<unsigned char>(mapEntries & 0xFF),
               static_cast<unsigned char>(mapEntries >> 8),
               static_cast<unsigned char>(h.colorMap.empty() ? 0 : 24),
               0,
               0,
               0,
               0,
               static_cast<unsigned char>(h.width & 0xFF),
               static_cast<unsigned char>((h.width >> 8) & 0xFF),
               static_cast<unsigned char>(h.height & 0xFF),
               static_cast<unsigned char>((h.height >> 8) & 0xFF),
               h.depth,
               h.descriptor};
    b.insert(b.end(), h.id.begin(), h.id.end());
    b.insert(b.end(), h.colorMap.begin(), h.colorMap.end());
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// 2 x 2 BGR pixels and the RGB rows they decode to.
const Bytes kBgr = {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10};
const Bytes kRgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

struct ReaderCase {
    const char* name;
    Bytes file;
    int status;
    Bytes pixels; // checked when the status is OK
};

class TgaReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(TgaReaderTest, StatusAndPixels) {
    const ReaderCase& c = GetParam();
    TGAImageInfo* info = tgaLoadBuffer(c.file.data(), static_cast<ssize_t>(c.file.size()));
    // A refused file still gives an info object carrying the error status; a null result is kept
    // for a null buffer.
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->status, c.status);
    if (c.status == TGAImageInfo::OK) {
        ASSERT_NE(info->imageData, nullptr);
        EXPECT_EQ(Bytes(info->imageData, info->imageData + c.pixels.size()), c.pixels);
        // The flag must be 0 even when descriptor bit 5 was set, because the reader has already
        // put the rows in order; a caller that trusted a leftover flag would turn them a second
        // time.
        EXPECT_EQ(info->flipped, 0);
    }
    tgaDestroy(info);
}

Bytes withoutLast(Bytes b) {
    b.pop_back();
    return b;
}

// In run-length data the high bit of a packet byte marks a repeated pixel, and the low seven bits
// hold the count less one: 0x82 repeats one pixel 3 times, 0x00 is followed by 1 raw pixel and
// 0x03 by 4. The truncated raw packet therefore needs 12 bytes and has 8. HeaderTooShort holds 17
// bytes, one less than a header. The case names become test names, so they must be unique and free
// of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, TgaReaderTest,
    ::testing::Values(
        ReaderCase{"TrueColourSwapsToRgb", tga({}, kBgr), TGAImageInfo::OK, kRgb},
        ReaderCase{"OneByteShortFails", withoutLast(tga({}, kBgr)), TGAImageInfo::ERROR_READING_FILE, {}},
        // Pixels start after the image identifier and the colour map.
        ReaderCase{"IdAndColourMapSkipped", tga({2, 2, 2, 24, 0, {'a', 'b', 'c'}, {1, 1, 1, 2, 2, 2}}, kBgr),
                   TGAImageInfo::OK, kRgb},
        // Bit 5 of the descriptor reverses the rows.
        ReaderCase{"DescriptorBit5Flips",
                   tga({2, 2, 2, 24, 0x20, {}, {}}, kBgr),
                   TGAImageInfo::OK,
                   {7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}},
        ReaderCase{"SingleRowFlipIsLeftAsIs",
                   tga({2, 2, 1, 24, 0x20, {}, {}}, {3, 2, 1, 6, 5, 4}),
                   TGAImageInfo::OK,
                   {1, 2, 3, 4, 5, 6}},
        ReaderCase{"Greyscale", tga({3, 2, 1, 8, 0, {}, {}}, {7, 9}), TGAImageInfo::OK, {7, 9}},
        ReaderCase{
            "ColourIndexed", tga({1, 2, 2, 8, 0, {}, {}}, Bytes(4)), TGAImageInfo::ERROR_INDEXED_COLOR, {}},
        ReaderCase{"UnsupportedType",
                   tga({9, 2, 2, 8, 0, {}, {}}, Bytes(4)),
                   TGAImageInfo::ERROR_COMPRESSED_FILE,
                   {}},
        // A repeated run of 3 and a raw run of 1.
        ReaderCase{"RunLength",
                   tga({10, 2, 2, 24, 0, {}, {}}, {0x82, 3, 2, 1, 0x00, 6, 5, 4}),
                   TGAImageInfo::OK,
                   {1, 2, 3, 1, 2, 3, 1, 2, 3, 4, 5, 6}},
        // The stream ends before the fourth pixel: the image fails instead of keeping unset pixels.
        ReaderCase{"TruncatedRunLengthFails",
                   tga({10, 2, 2, 24, 0, {}, {}}, {0x82, 3, 2, 1, 0x00}),
                   TGAImageInfo::ERROR_READING_FILE,
                   {}},
        ReaderCase{"TruncatedRawPacketFails",
                   tga({10, 2, 2, 24, 0, {}, {}}, {0x03, 3, 2, 1, 6, 5, 4, 9, 8}),
                   TGAImageInfo::ERROR_READING_FILE,
                   {}},
        ReaderCase{"HeaderTooShort",
                   Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24},
                   TGAImageInfo::ERROR_MEMORY,
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Sizes and depths the image cannot take are refused before anything is allocated.
TEST(TgaReaderRefusalTest, BadSizesAndDepthsAreRefusedBeforeAllocating) {
    struct Case {
        const char* name;
        TgaHeader header;
        int status;
    } cases[] = {
        {"zero width", {2, 0, 2, 24, 0, {}, {}}, TGAImageInfo::ERROR_MEMORY},
        {"negative height", {2, 2, -2, 24, 0, {}, {}}, TGAImageInfo::ERROR_MEMORY},
        {"depth 8 true colour", {2, 2, 2, 8, 0, {}, {}}, TGAImageInfo::ERROR_MEMORY},
        {"depth 15", {2, 2, 2, 15, 0, {}, {}}, TGAImageInfo::ERROR_MEMORY},
        {"depth 0 run length", {10, 2, 2, 0, 0, {}, {}}, TGAImageInfo::ERROR_MEMORY},
        {"greyscale depth 16", {3, 2, 2, 16, 0, {}, {}}, TGAImageInfo::ERROR_MEMORY},
        // 32767 x 32767 claimed by a few bytes.
        {"huge raw", {2, 32767, 32767, 32, 0, {}, {}}, TGAImageInfo::ERROR_READING_FILE},
        {"huge run length", {10, 32767, 32767, 32, 0, {}, {}}, TGAImageInfo::ERROR_READING_FILE},
    };
    for (const Case& c : cases) {
        // Sixteen bytes are enough for 2 x 2 pixels of up to 32 bits, so the ERROR_MEMORY cases do
        // not fail for lack of data. The huge raw image would need 32767 * 32767 * 4 = 4294705156
        // bytes. Read as packets, 0xFF announces 128 repeated pixels in 5 bytes, so the huge
        // run-length image finds 3 packets, or 384 pixels.
        const Bytes file = tga(c.header, Bytes(16, 0xFF));
        TGAImageInfo* info = tgaLoadBuffer(file.data(), static_cast<ssize_t>(file.size()));
        ASSERT_NE(info, nullptr) << c.name;
        EXPECT_EQ(info->status, c.status) << c.name;
        EXPECT_EQ(info->imageData, nullptr) << c.name;
        tgaDestroy(info);
    }
    EXPECT_EQ(tgaLoadBuffer(nullptr, 10), nullptr);
}

TEST(ImageTgaTest, RenderFormatByTypeAndDepth) {
    struct Case {
        TgaHeader header;
        size_t pixelBytes;
        PF format;
    } cases[] = {
        {{2, 2, 1, 32, 0, {}, {}}, 8, PF::RGBA8888}, {{2, 2, 1, 24, 0, {}, {}}, 6, PF::RGB888},
        {{10, 2, 1, 24, 0, {}, {}}, 4, PF::RGB888},  {{2, 2, 1, 16, 0, {}, {}}, 4, PF::RGB5A1},
        {{3, 2, 1, 8, 0, {}, {}}, 2, PF::I8},
    };
    for (const Case& c : cases) {
        Bytes pixels(c.pixelBytes, 0x11);
        // 0x81 repeats the one pixel that follows twice, filling the row of two from 4 bytes of
        // file.
        if (c.header.type == 10) pixels = {0x81, 0x11, 0x22, 0x33};
        const Bytes file = tga(c.header, pixels);
        Image image;
        ASSERT_TRUE(image.initWithImageData(file.data(), static_cast<ssize_t>(file.size())));
        EXPECT_EQ(image.getFileType(), Image::Format::TGA);
        EXPECT_EQ(image.getRenderFormat(), c.format);
        EXPECT_EQ(image.getWidth(), 2);
        EXPECT_EQ(image.getHeight(), 1);
        // The length is that of the decoded pixels: the run-length case gives 2 * 24 / 8 = 6 bytes
        // although its file holds 4. The 16-bit case stays at 4 bytes, so its pixels are not
        // widened.
        EXPECT_EQ(image.getDataLen(), 2 * c.header.depth / 8);
        EXPECT_FALSE(image.hasPremultipliedAlpha());
    }
    const Bytes indexed = tga({1, 2, 1, 8, 0, {}, {}}, Bytes(2));
    Image image;
    // The reader's error status for colour-indexed files must reach the caller as a failed load
    // with no pixel data.
    EXPECT_FALSE(image.initWithImageData(indexed.data(), static_cast<ssize_t>(indexed.size())));
    EXPECT_EQ(image.getData(), nullptr);
}

} // namespace
} // namespace kite
