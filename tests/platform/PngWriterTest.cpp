/*
 * Writes small images with writePng, decodes them again with libpng and compares the bytes, so the
 * writer is checked by an independent reader. Each test works in a folder of its own, made in
 * SetUp and removed in TearDown. Listing that folder shows whether a write left anything besides
 * the target file, after success as well as failure.
 */
#include "platform/PngWriter.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace kite::platform {
namespace {

namespace fs = std::filesystem;

struct DecodedPng {
    int width = 0;
    int height = 0;
    // RGBA, top row first.
    std::vector<uint8_t> pixels;
};

// Reads an 8-bit RGBA PNG back with libpng; false when it is not one.
bool readPng(const std::string& path, DecodedPng* out) {
    png_image image{};
    // libpng refuses the structure unless the version is set, and expects the rest to be zeroed
    // before reading begins.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // The file's own format must be noted before the next line replaces it with the format wanted
    // for output. Asked afterwards, every PNG would look like RGBA, because libpng converts to
    // what was requested. The buffer size below also depends on the requested format.
    const bool rgba = image.format == PNG_FORMAT_RGBA;
    image.format = PNG_FORMAT_RGBA;
    out->width = static_cast<int>(image.width);
    out->height = static_cast<int>(image.height);
    out->pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out->pixels.data(), 0, nullptr)) return false;
    return rgba;
}

class PngWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number and the test's name keep tests running in parallel apart. Clearing
        // the folder first removes leftovers of an earlier run that had the same number.
        _dir = fs::temp_directory_path() / ("kite-png-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }

    // Everything in the folder, to see that no temporary file stays behind.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(_dir))
            names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path _dir;
};

// 3 x 2 pixels, every byte different: row 0 is 0..11, row 1 is 100..111.
std::vector<uint8_t> pattern() {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 12; ++i) pixels.push_back(static_cast<uint8_t>(i));
    for (int i = 0; i < 12; ++i) pixels.push_back(static_cast<uint8_t>(100 + i));
    return pixels;
}

TEST_F(PngWriterTest, PixelsRoundTripInEitherRowOrder) {
    const std::vector<uint8_t> pixels = pattern();
    // The first byte is stated separately from the swapped copy below, as a check that does not
    // depend on the swap. With BOTTOM_FIRST the second input row is the top of the picture, so it
    // starts with 100.
    const struct {
        RowOrder order;
        uint8_t firstByteOfTopRow;
    } kCases[] = {{RowOrder::TOP_FIRST, 0}, {RowOrder::BOTTOM_FIRST, 100}};
    for (const auto& c : kCases) {
        const std::string path = (_dir / "image.png").string();
        std::string error;
        ASSERT_TRUE(writePng(path, pixels.data(), 3, 2, c.order, &error)) << error;
        DecodedPng decoded;
        ASSERT_TRUE(readPng(path, &decoded));
        EXPECT_EQ(decoded.width, 3);
        EXPECT_EQ(decoded.height, 2);
        ASSERT_EQ(decoded.pixels.size(), pixels.size());
        // A row is 3 pixels of 4 bytes, so exchanging the first 12 bytes with the last 12 turns
        // the picture upside down.
        std::vector<uint8_t> expected = pixels;
        if (c.order == RowOrder::BOTTOM_FIRST)
            std::swap_ranges(expected.begin(), expected.begin() + 12, expected.begin() + 12);
        EXPECT_EQ(decoded.pixels, expected);
        EXPECT_EQ(decoded.pixels[0], c.firstByteOfTopRow);
        EXPECT_EQ(entries(), (std::vector<std::string>{"image.png"}));
    }
}

TEST_F(PngWriterTest, ReplacesAnExistingFileWhole) {
    const std::string path = (_dir / "shot.png").string();
    // The temporary stream closes at the end of this statement, so the old contents are on disk
    // before writePng runs.
    std::ofstream(path) << "old contents";
    const std::vector<uint8_t> pixels = pattern();
    ASSERT_TRUE(writePng(path, pixels.data(), 3, 2));
    DecodedPng decoded;
    EXPECT_TRUE(readPng(path, &decoded));
    EXPECT_EQ(entries(), (std::vector<std::string>{"shot.png"}));
}

TEST_F(PngWriterTest, FailuresLeaveNoFileAndSayWhy) {
    const std::vector<uint8_t> pixels = pattern();
    std::string error;
    EXPECT_FALSE(
        writePng((_dir / "missing" / "shot.png").string(), pixels.data(), 3, 2, RowOrder::TOP_FIRST, &error));
    EXPECT_NE(error.find("cannot create a file beside"), std::string::npos) << error;

    // Each case has one bad argument and two good ones, so every check has to work alone.
    const struct {
        const uint8_t* data;
        int width;
        int height;
    } kEmpty[] = {{nullptr, 3, 2}, {pixels.data(), 0, 2}, {pixels.data(), 3, -1}};
    for (const auto& c : kEmpty) {
        // Cleared so that a message from the previous case cannot pass for this one.
        error.clear();
        EXPECT_FALSE(
            writePng((_dir / "shot.png").string(), c.data, c.width, c.height, RowOrder::TOP_FIRST, &error));
        EXPECT_EQ(error, "no pixels to write");
    }
    // The listing includes folders, so this also shows that the absent parent folder was not
    // created.
    EXPECT_TRUE(entries().empty());
}

} // namespace
} // namespace kite::platform
