#include "renderer/Image.h"
#include "renderer/Texture2D.h"

#include "support/CapabilityOverride.h"
#include "support/DrawingTestFixture.h"

#include <cstring>
#include <vector>

namespace kite {
namespace {

using Bytes = std::vector<uint8_t>;
using test::CapabilityOverride;
using test::Pixel;

class DdsTextureTest : public test::DrawingTest {};

TEST_F(DdsTextureTest, SoftwareDecodedLevelsUploadAndDraw) {
    CapabilityOverride noS3tc{GLCapability::S3TC, false};
    // 8 x 8 DXT1 with four levels; level 0 is red, green / blue, white from top left.
    Bytes file(128, 0);
    std::memcpy(file.data(), "DDS ", 4);
    file[12] = 8;
    file[16] = 8;
    file[28] = 4;
    std::memcpy(file.data() + 84, "DXT1", 4);
    for (uint16_t colour : {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x0000, 0x0000}) {
        const uint8_t block[8] = {
            static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8), 0, 0, 0, 0, 0, 0};
        file.insert(file.end(), block, block + 8);
    }
    Image image;
    ASSERT_TRUE(image.initWithImageData(file.data(), static_cast<ssize_t>(file.size())));
    ASSERT_EQ(image.getNumberOfMipmaps(), 4);

    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithImage(&image));
    EXPECT_EQ(texture->getPixelFormat(), Texture2D::PixelFormat::RGBA8888);
    EXPECT_TRUE(texture->hasMipmaps());
    texture->drawAtPoint(Vec2(10, 10));
    // The image's first row is drawn at the top of the quad.
    EXPECT_EQ(pixel(11, 16), (Pixel{248, 0, 0, 255}));
    EXPECT_EQ(pixel(16, 16), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(pixel(11, 11), (Pixel{0, 0, 248, 255}));
    EXPECT_EQ(pixel(16, 11), (Pixel{248, 255, 248, 255}));
    texture->release();
}

} // namespace
} // namespace kite
