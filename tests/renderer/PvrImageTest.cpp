/*
 * Checks how version 2 and version 3 PVR files are split into mipmap levels and which of them are
 * refused. The helpers pvr2 and pvr3 write a 52-byte header and a recognisable fill, and load
 * passes the bytes to initWithImageData. In version 2 files the amount of pixel data decides how
 * many levels there are, while version 3 files state the number; in both, a level is cut to the
 * data that is left. Formats that depend on the driver are tested with a forced capability or
 * against the driver's own answer.
 */
#include "renderer/Image.h"

#include "ImageFileBytes.h"
#include "base/Configuration.h"
#include "support/CapabilityOverride.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <vector>

namespace kite {
namespace {

using PF = Texture2D::PixelFormat;
using Bytes = std::vector<uint8_t>;
using test::CapabilityOverride;
using test::putLE32;

// A version 2 file: the 52-byte header, then dataLength bytes of pixel data.
Bytes pvr2(uint32_t type, uint32_t width, uint32_t height, uint32_t dataLength) {
    // Header bytes 24 to 43 are not set below and keep the fill, so the levels have to follow from
    // the size, the type and the data length.
    Bytes bytes(52 + dataLength, 0x33);
    putLE32(bytes, 0, 52);
    // Height comes before width in both header versions, unlike the order of the parameters.
    putLE32(bytes, 4, height);
    putLE32(bytes, 8, width);
    putLE32(bytes, 12, 0);
    putLE32(bytes, 16, 0x8000 | type);
    putLE32(bytes, 20, dataLength);
    std::memcpy(bytes.data() + 44, "PVR!", 4);
    putLE32(bytes, 48, 1);
    return bytes;
}

// A version 3 file: the header, metadataSize bytes of metadata, then dataLength bytes.
Bytes pvr3(const uint8_t (&format)[8], uint32_t width, uint32_t height, uint32_t mipmaps, uint32_t dataLength,
           uint32_t flags = 0, uint32_t metadataSize = 0) {
    // The metadata is filled like the pixels, so the level lengths and the data length, not the
    // byte values, show that it was skipped.
    Bytes bytes(52 + metadataSize + dataLength, 0x44);
    const uint8_t version[4] = {0x50, 0x56, 0x52, 0x03};
    std::memcpy(bytes.data(), version, 4);
    putLE32(bytes, 4, flags);
    // Copied as bytes, so the channel letters keep their order in the file.
    std::memcpy(bytes.data() + 8, format, 8);
    putLE32(bytes, 16, 0);
    putLE32(bytes, 20, 0);
    putLE32(bytes, 24, height);
    putLE32(bytes, 28, width);
    putLE32(bytes, 32, 1);
    putLE32(bytes, 36, 1);
    putLE32(bytes, 40, 1);
    putLE32(bytes, 44, mipmaps);
    putLE32(bytes, 48, metadataSize);
    return bytes;
}

// Uncompressed formats name their channels in the first four bytes and give the bits of each in
// the last four; an unused channel is 0 in both halves, as in kRGB565.
constexpr uint8_t kRGBA8888[8] = {'r', 'g', 'b', 'a', 8, 8, 8, 8};
constexpr uint8_t kRGB565[8] = {'r', 'g', 'b', 0, 5, 6, 5, 0};
constexpr uint8_t kBGRA8888[8] = {'b', 'g', 'r', 'a', 8, 8, 8, 8};
// A compressed format has a number in the first half and zeros in the second, where bit counts
// would stand.
constexpr uint8_t kPVRTC4RGBA[8] = {3, 0, 0, 0, 0, 0, 0, 0};

std::vector<int32_t> levelLengths(const Image& image) {
    std::vector<int32_t> lengths;
    for (int i = 0; i < image.getNumberOfMipmaps(); ++i) lengths.push_back(image.getMipmaps()[i].len);
    return lengths;
}

bool load(Image& image, const Bytes& file) {
    return image.initWithImageData(file.data(), static_cast<ssize_t>(file.size()));
}

TEST(PvrImageTest, Version2LevelWalkCountsAtLeastTwoByTwoBlocks) {
    struct Case {
        uint32_t type;
        PF format;
        uint32_t width, height, dataLength;
        std::vector<int32_t> lengths;
    };
    // Worked through for 8 x 2 in RGB565: the first level takes 8 * 2 * 2 = 32 bytes, then 4 x 1
    // counts as 4 x 2 and takes 16, and 2 x 1 counts as 2 x 2 and takes 8. With 84 bytes of
    // RGBA8888, 64 and 16 leave only 4 for the last level.
    const Case cases[] = {
        {0x12, PF::RGBA8888, 4, 4, 64, {64}},
        // 2 x 2 and 1 x 1 count 2 x 2 pixels; the last level gets what is left.
        {0x12, PF::RGBA8888, 4, 4, 84, {64, 16, 4}},
        {0x13, PF::RGB565, 8, 2, 32 + 16 + 8, {32, 16, 8}},
        {0x1B, PF::A8, 4, 4, 16 + 4, {16, 4}},
    };
    for (const Case& c : cases) {
        Image image;
        ASSERT_TRUE(load(image, pvr2(c.type, c.width, c.height, c.dataLength))) << c.type;
        EXPECT_EQ(image.getFileType(), Image::Format::PVR);
        EXPECT_EQ(image.getRenderFormat(), c.format);
        EXPECT_EQ(image.getWidth(), static_cast<int>(c.width));
        EXPECT_EQ(image.getHeight(), static_cast<int>(c.height));
        EXPECT_EQ(levelLengths(image), c.lengths) << c.type << " " << c.dataLength;
        EXPECT_EQ(image.getMipmaps()[0].address, image.getData());
        // The fill value at the start shows that the header is not part of the image's data.
        EXPECT_EQ(image.getData()[0], 0x33);
    }
}

TEST(PvrImageTest, PremultiplicationIsUnknownForVersion2AndFlaggedInVersion3) {
    Image v2;
    ASSERT_TRUE(load(v2, pvr2(0x12, 4, 4, 64)));
    // An unset premultiplied flag means nothing by itself for version 2, so callers have to ask
    // whether it is known first.
    EXPECT_FALSE(v2.isPremultipliedAlphaKnown());
    EXPECT_FALSE(v2.hasPremultipliedAlpha());

    for (uint32_t flags : {0u, 2u}) {
        Image v3;
        ASSERT_TRUE(load(v3, pvr3(kRGBA8888, 4, 4, 1, 64, flags)));
        EXPECT_TRUE(v3.isPremultipliedAlphaKnown());
        EXPECT_EQ(v3.hasPremultipliedAlpha(), flags == 2);
    }
}

TEST(PvrImageTest, Version3ReadsPastMetadataAndCapsLevelsAtThePixelData) {
    // 4 x 4 RGB565 with 12 bytes of metadata: levels of 32, 8 and then what is left, 2.
    Image image;
    ASSERT_TRUE(load(image, pvr3(kRGB565, 4, 4, 3, 42, 0, 12)));
    EXPECT_EQ(image.getRenderFormat(), PF::RGB565);
    // 32 + 8 + 2 = 42: the 12 metadata bytes are not counted.
    EXPECT_EQ(image.getDataLen(), 42);
    EXPECT_EQ(image.getData()[0], 0x44);
    EXPECT_EQ(levelLengths(image), (std::vector<int32_t>{32, 8, 2}));
}

TEST(PvrImageTest, RefusesFormatsOutsideTheTablesAndUnsupportedOnes) {
    // Laid out like a valid format, but with a combination of bit counts that the loader does not
    // list.
    const uint8_t rgb555[8] = {'r', 'g', 'b', 0, 5, 5, 5, 0};
    Image v3;
    EXPECT_FALSE(load(v3, pvr3(rgb555, 4, 4, 1, 32)));
    Image v2;
    EXPECT_FALSE(load(v2, pvr2(0x14, 4, 4, 64)));

    {
        // The block limits how long the forced capability lasts, and the next one repeats both
        // files with the opposite setting. The same bytes must then load, so the capability alone
        // decides.
        CapabilityOverride noBgra{GLCapability::BGRA8888, false};
        Image a, b;
        EXPECT_FALSE(load(a, pvr2(0x1A, 4, 4, 64)));
        EXPECT_FALSE(load(b, pvr3(kBGRA8888, 4, 4, 1, 64)));
    }
    {
        CapabilityOverride bgra{GLCapability::BGRA8888, true};
        Image a, b;
        EXPECT_TRUE(load(a, pvr2(0x1A, 4, 4, 64)));
        EXPECT_EQ(a.getRenderFormat(), PF::BGRA8888);
        EXPECT_TRUE(load(b, pvr3(kBGRA8888, 4, 4, 1, 64)));
        EXPECT_EQ(b.getRenderFormat(), PF::BGRA8888);
    }

    // PVRTC without the driver's support, and a non-power-of-two version 2 file without NPOT.
    const Configuration* configuration = Configuration::getInstance();
    Image pvrtc2, pvrtc3, npot;
    // The expected result is the driver's own answer, so these three checks hold on machines with
    // and without the feature.
    EXPECT_EQ(load(pvrtc2, pvr2(0x19, 8, 8, 96)), configuration->supportsPVRTC());
    EXPECT_EQ(load(pvrtc3, pvr3(kPVRTC4RGBA, 8, 8, 1, 32)), configuration->supportsPVRTC());
    EXPECT_EQ(load(npot, pvr2(0x12, 3, 4, 48)), configuration->supportsNPOT());
}

TEST(PvrImageTest, RefusesHostileHeaders) {
    // Version 2: data length beyond the file.
    Bytes v2Short = pvr2(0x12, 4, 4, 64);
    // One byte less than the 64 that the header declares.
    v2Short.resize(52 + 63);
    // Version 2: a walk that needs a 17th level (each 1 x 1 level counts 16 bytes).
    const Bytes v2Levels = pvr2(0x12, 1, 1, 17 * 16);
    // Version 3: metadata beyond the file; 17 levels; a size whose level would overflow.
    const Bytes v3Metadata = [] {
        Bytes bytes = pvr3(kRGBA8888, 4, 4, 1, 64, 0, 16);
        // The file really has 16 bytes of metadata. Added to the 52 header bytes in 32 bits, the
        // false size wraps round to 36, which would seem to lie inside the file.
        putLE32(bytes, 48, 0xFFFFFFF0);
        return bytes;
    }();
    const Bytes v3Levels = pvr3(kRGBA8888, 1 << 16, 1, 17, 64);
    // Read as a signed 32-bit number this width is negative.
    const Bytes v3Negative = pvr3(kRGBA8888, 0x80000000, 4, 1, 64);
    Bytes headerOnly = pvr2(0x12, 4, 4, 0);
    headerOnly.resize(51);
    const Bytes* files[] = {&v2Short, &v2Levels, &v3Metadata, &v3Levels, &v3Negative, &headerOnly};
    for (size_t i = 0; i < std::size(files); ++i) {
        const Bytes* file = files[i];
        Image image;
        // Calls the PVR reader directly, so a refusal cannot come from the format detection in
        // initWithImageData.
        EXPECT_FALSE(image.initWithPVRData(file->data(), static_cast<ssize_t>(file->size()))) << "file " << i;
        EXPECT_EQ(image.getData(), nullptr);
    }

    // Sixteen levels are fine, and an oversized level is cut to the data.
    Image sixteen;
    // 256 bytes at 16 for each level give exactly sixteen, the counterpart of the 272 bytes
    // refused above.
    EXPECT_TRUE(load(sixteen, pvr2(0x12, 1, 1, 16 * 16)));
    EXPECT_EQ(sixteen.getNumberOfMipmaps(), 16);
    Image huge;
    // The full level would take 2147483647 * 2147483647 * 4 bytes, more than a signed 64-bit
    // integer holds, so the size has to be limited without overflowing on the way.
    ASSERT_TRUE(load(huge, pvr3(kRGBA8888, 0x7FFFFFFF, 0x7FFFFFFF, 1, 64)));
    EXPECT_EQ(levelLengths(huge), (std::vector<int32_t>{64}));
}

} // namespace
} // namespace kite
