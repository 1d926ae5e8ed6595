/*
 * Checks the conversion of pixel buffers between formats, then the pixel format table and the
 * settings shared by all textures. A conversion that happens returns the target format and a new
 * buffer, which the caller frees with std::free. One that does not happen returns the source
 * format and the source pointer itself. A caller therefore has to compare the pointers before
 * freeing.
 */
#include "renderer/Texture2D.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace kite {
namespace {

using PF = Texture2D::PixelFormat;
using Bytes = std::vector<uint8_t>;

// 16-bit pixels in host order.
Bytes words(std::initializer_list<uint16_t> values) {
    // Copying the values as they lie in memory makes the expected bytes follow the host's byte
    // order, so the cases read the same on either kind of machine.
    Bytes bytes(values.size() * 2);
    std::memcpy(bytes.data(), std::data(values), bytes.size());
    return bytes;
}

struct ConversionCase {
    const char* name;
    PF from;
    PF to;
    Bytes in;
    Bytes out;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in
// place of the struct's raw bytes.
void PrintTo(const ConversionCase& c, std::ostream* os) {
    *os << c.name;
}

// Packing keeps the high bits of each channel. For RGB565, 255, 128 and 64 become 31, 32 and 8,
// which is 0xFC08; for RGB5A1 they become 31, 16 and 8 with alpha bit 1, which is 0xFC11. Grey is
// weighted and rounded: pure green gives 0.587 * 255 = 149.7, so 150 and not 149.
const ConversionCase kConversions[] = {
    {"RGBA8888 to RGBA4444", PF::RGBA8888, PF::RGBA4444, {255, 128, 64, 200}, words({0xF84C})},
    {"RGBA8888 to RGB5A1", PF::RGBA8888, PF::RGB5A1, {255, 128, 64, 200}, words({0xFC11})},
    {"RGBA8888 to RGB565", PF::RGBA8888, PF::RGB565, {255, 128, 64, 200}, words({0xFC08})},
    {"RGBA8888 to RGB888 drops alpha",
     PF::RGBA8888,
     PF::RGB888,
     {1, 2, 3, 4, 5, 6, 7, 8},
     {1, 2, 3, 5, 6, 7}},
    {"RGBA8888 to A8", PF::RGBA8888, PF::A8, {1, 2, 3, 4, 5, 6, 7, 8}, {4, 8}},
    {"RGBA8888 to AI88", PF::RGBA8888, PF::AI88, {255, 0, 0, 9}, {76, 9}},
    {"RGB888 grey rounds", PF::RGB888, PF::I8, {255, 0, 0, 0, 255, 0, 0, 0, 255}, {76, 150, 29}},
    {"RGB888 to RGBA8888 is opaque", PF::RGB888, PF::RGBA8888, {1, 2, 3}, {1, 2, 3, 255}},
    {"RGB888 to RGBA4444 is opaque", PF::RGB888, PF::RGBA4444, {0, 0, 0}, words({0x000F})},
    {"RGB888 to RGB5A1 is opaque", PF::RGB888, PF::RGB5A1, {0, 0, 0}, words({0x0001})},
    {"I8 to RGB888 copies the grey", PF::I8, PF::RGB888, {7, 9}, {7, 7, 7, 9, 9, 9}},
    {"I8 to AI88", PF::I8, PF::AI88, {7}, {7, 255}},
    {"AI88 to A8 keeps alpha", PF::AI88, PF::A8, {10, 20, 30, 40}, {20, 40}},
    {"AI88 to I8 keeps the grey", PF::AI88, PF::I8, {10, 20, 30, 40}, {10, 30}},
    {"AI88 to RGBA8888", PF::AI88, PF::RGBA8888, {10, 20}, {10, 10, 10, 20}},
};

class PixelConversionTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(PixelConversionTest, ConvertsIntoANewBuffer) {
    const ConversionCase& c = GetParam();
    unsigned char* out = nullptr;
    ssize_t outLen = 0;
    const PF format = Texture2D::convertDataToFormat(c.in.data(), static_cast<ssize_t>(c.in.size()), c.from,
                                                     c.to, &out, &outLen);
    ASSERT_EQ(format, c.to);
    // This must stop the test: if the call had handed back its input, the std::free below would
    // free memory owned by the vector.
    ASSERT_NE(out, c.in.data());
    EXPECT_EQ(Bytes(out, out + outLen), c.out);
    std::free(out);
}

INSTANTIATE_TEST_SUITE_P(Formats, PixelConversionTest, ::testing::ValuesIn(kConversions));

TEST(PixelConversionUnchangedTest, LeavesTheBytesWhenThereIsNothingToDo) {
    const Bytes pixels = {1, 2, 3, 4};
    struct Case {
        const char* name;
        PF from;
        PF to;
    };
    const Case cases[] = {
        {"same format", PF::RGBA8888, PF::RGBA8888},
        {"automatic", PF::RGBA8888, PF::AUTO},
        {"I8 has no A8", PF::I8, PF::A8},
        {"RGB888 has no A8", PF::RGB888, PF::A8},
        {"a source without converters", PF::RGB565, PF::RGBA8888},
        {"a compressed target", PF::RGBA8888, PF::PVRTC4},
    };
    for (const Case& c : cases) {
        // Null and zero to begin with, so a call that left the outputs unset would fail the checks
        // below.
        unsigned char* out = nullptr;
        ssize_t outLen = 0;
        EXPECT_EQ(Texture2D::convertDataToFormat(pixels.data(), 4, c.from, c.to, &out, &outLen), c.from)
            << c.name;
        EXPECT_EQ(out, pixels.data()) << c.name;
        EXPECT_EQ(outLen, 4) << c.name;
    }
}

TEST(PixelFormatTableTest, RowsAndNames) {
    const auto& table = Texture2D::getPixelFormatTable();
    // The exact number of rows is pinned, so adding or removing a format means changing this
    // number too.
    EXPECT_EQ(table.size(), 13u);
    EXPECT_EQ(table.at(PF::BGRA8888).internalFormat, 0x80E1u);
    EXPECT_EQ(table.at(PF::RGB565).type, static_cast<GLenum>(GL_UNSIGNED_SHORT_5_6_5));
    EXPECT_EQ(table.at(PF::PVRTC2A).internalFormat, 0x8C03u);
    EXPECT_TRUE(table.at(PF::PVRTC4).compressed);
    EXPECT_FALSE(table.at(PF::A8).alpha);
    EXPECT_TRUE(table.at(PF::AI88).alpha);
    EXPECT_EQ(Texture2D::getBitsPerPixelForFormat(PF::PVRTC2), 2);
    EXPECT_EQ(Texture2D::getBitsPerPixelForFormat(PF::RGBA4444), 16);
    // Formats outside the table give 0 bits instead of an exception, unlike table.at used above.
    for (PF missing : {PF::AUTO, PF::NONE, PF::ETC, PF::S3TC_DXT1, PF::ATC_RGB})
        EXPECT_EQ(Texture2D::getBitsPerPixelForFormat(missing), 0);
}

TEST(PixelFormatTableTest, ProcessWideSettings) {
    // The setting is static and outlives this test, so the old value is kept and put back.
    const PF before = Texture2D::getDefaultAlphaPixelFormat();
    Texture2D::setDefaultAlphaPixelFormat(PF::RGB5A1);
    EXPECT_EQ(Texture2D::getDefaultAlphaPixelFormat(), PF::RGB5A1);
    Texture2D::setDefaultAlphaPixelFormat(before);

    const bool pvr = Texture2D::getPVRImagesHavePremultipliedAlpha();
    // Setting the opposite of the current value proves a change whichever way the flag stood
    // before.
    Texture2D::PVRImagesHavePremultipliedAlpha(!pvr);
    EXPECT_EQ(Texture2D::getPVRImagesHavePremultipliedAlpha(), !pvr);
    Texture2D::PVRImagesHavePremultipliedAlpha(pvr);
}

} // namespace
} // namespace kite
