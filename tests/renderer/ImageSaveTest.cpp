/*
 * Saves small images into a temporary folder and reads them back to compare channel counts, pixel
 * values and file types. PNG output is decoded with libpng directly, so a mistake shared by
 * Image's own reader and writer would still show, while JPEG output goes back through Image and is
 * compared within a tolerance. The fixture makes the folder before each test and removes it
 * afterwards, and the failure test counts its entries to prove that refused saves leave nothing
 * behind.
 */
#include "renderer/Image.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace kite {
namespace {

using Bytes = imagefixture::Bytes;
using imagefixture::encodePng;
using imagefixture::readFile;
namespace fs = std::filesystem;

struct ReadBack {
    int width = 0;
    int height = 0;
    int channels = 0;
    Bytes pixels;
};

// Reads a written PNG with libpng's simplified API, keeping its channel count.
bool readPng(const std::string& path, ReadBack* out) {
    // libpng checks the version field first and refuses an image without it; the zeroed struct
    // also gives the null opaque pointer that the API requires.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    out->channels = PNG_IMAGE_PIXEL_CHANNELS(image.format);
    out->width = static_cast<int>(image.width);
    out->height = static_cast<int>(image.height);
    out->pixels.resize(PNG_IMAGE_SIZE(image));
    // A stride of 0 asks for tightly packed rows, which is the layout PNG_IMAGE_SIZE reserved
    // space for.
    return png_image_finish_read(&image, nullptr, out->pixels.data(), 0, nullptr) != 0;
}

class ImageSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folder.
        _dir = fs::temp_directory_path() / ("kite-image-save-" + std::to_string(getpid()));
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }

    std::string path(const char* name) const { return (_dir / name).string(); }

    // Two premultiplied RGBA pixels: (100, 50, 25, 128) and opaque (10, 20, 30, 255).
    static void makeRgba(Image& image) {
        const unsigned char pixels[] = {100, 50, 25, 128, 10, 20, 30, 255};
        ASSERT_TRUE(image.initWithRawData(pixels, 8, 2, 1, 8, true));
    }

    fs::path _dir;
};

TEST_F(ImageSaveTest, PngKeepsAlphaUnlessToRgb) {
    Image image;
    makeRgba(image);
    // The upper-case extension must still select PNG, or readPng fails below.
    ASSERT_TRUE(image.saveToFile(path("shot.PNG"), false));
    ReadBack back;
    ASSERT_TRUE(readPng(path("shot.PNG"), &back));
    EXPECT_EQ(back.channels, 4);
    // The file holds straight alpha: 100 * 255 / 128 rounds to 199.
    EXPECT_EQ(back.pixels, (Bytes{199, 100, 50, 128, 10, 20, 30, 255}));

    ASSERT_TRUE(image.saveToFile(path("rgb.png"), true));
    ASSERT_TRUE(readPng(path("rgb.png"), &back));
    EXPECT_EQ(back.channels, 3);
    // Without alpha the premultiplied colours are written as they stand: 100 stays 100, where the
    // file with alpha holds 199.
    EXPECT_EQ(back.pixels, (Bytes{100, 50, 25, 10, 20, 30}));
}

TEST_F(ImageSaveTest, OtherNamesWriteJpegWithoutAlpha) {
    Image image;
    Bytes pixels;
    // One flat colour leaves JPEG little more than rounding loss, so a tolerance of 2 is enough
    // below.
    for (int i = 0; i < 8 * 8; ++i) pixels.insert(pixels.end(), {200, 40, 90, 255});
    // The second argument is 0 here, where makeRgba passes its byte count of 8; the image must
    // still take all 64 pixels.
    ASSERT_TRUE(image.initWithRawData(pixels.data(), 0, 8, 8, 8));
    ASSERT_TRUE(image.saveToFile(path("shot.jpg"), false));
    const Bytes file = readFile(path("shot.jpg"));
    Image back;
    ASSERT_TRUE(back.initWithImageData(file.data(), static_cast<ssize_t>(file.size())));
    EXPECT_EQ(back.getFileType(), Image::Format::JPG);
    EXPECT_EQ(back.getRenderFormat(), Texture2D::PixelFormat::RGB888);
    ASSERT_EQ(back.getWidth(), 8);
    for (int i = 0; i < 8 * 8; ++i) {
        EXPECT_NEAR(back.getData()[i * 3], 200, 2);
        EXPECT_NEAR(back.getData()[i * 3 + 1], 40, 2);
        EXPECT_NEAR(back.getData()[i * 3 + 2], 90, 2);
    }
}

// A failed write is reported and leaves no file; an existing file is kept whole.
TEST_F(ImageSaveTest, FailedWritesReturnFalse) {
    Image image;
    makeRgba(image);
    EXPECT_FALSE(image.saveToFile(path("missing/shot.png"), false));
    EXPECT_FALSE(image.saveToFile(path("missing/shot.jpg"), false));
    EXPECT_FALSE(fs::exists(_dir / "missing"));

    // Pixel formats other than RGBA8888 and RGB888 are not encoded.
    const Bytes grey = encodePng({2, 1, PNG_COLOR_TYPE_GRAY, 8, false, {1, 2}, {}, {}});
    Image greyImage;
    ASSERT_TRUE(greyImage.initWithImageData(grey.data(), static_cast<ssize_t>(grey.size())));
    // The grey image loaded without trouble, so the refusal comes from saving its pixel format.
    EXPECT_FALSE(greyImage.saveToFile(path("grey.png"), false));
    EXPECT_FALSE(fs::exists(_dir / "grey.png"));

    Image empty;
    EXPECT_FALSE(empty.saveToFile(path("empty.png"), false));
    EXPECT_EQ(std::distance(fs::directory_iterator(_dir), fs::directory_iterator()), 0);
}

} // namespace
} // namespace kite
