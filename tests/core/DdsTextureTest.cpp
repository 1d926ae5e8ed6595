/*
 * Builds a small DXT1 texture file in memory and checks both routes it can take to the screen:
 * decoded to RGBA in software, or uploaded as compressed blocks. A capability override picks the
 * route before the image is parsed, because the image's format already depends on it. The texture
 * is then made from the image, and the same four-quadrant drawing check serves both routes with a
 * different tolerance.
 */
#include "renderer/Image.h"
#include "renderer/Texture2D.h"

#include "support/CapabilityOverride.h"
#include "support/DrawingTestFixture.h"
#include "support/GLCallRecorder.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <vector>

namespace kite {
namespace {

using Bytes = std::vector<uint8_t>;
using test::CapabilityOverride;
using test::GLCallRecorder;
using test::Pixel;

class DdsTextureTest : public test::DrawingTest {
protected:
    // 8 x 8 DXT1 with four levels; level 0 is red, green / blue, white from top left.
    static Bytes fourLevelDxt1() {
        // The magic and header take 128 bytes. The fields set are the height at 12, the width at
        // 16, the level count at 28 and the format code at 84; the rest stays zero.
        Bytes file(128, 0);
        std::memcpy(file.data(), "DDS ", 4);
        file[12] = 8;
        file[16] = 8;
        file[28] = 4;
        std::memcpy(file.data() + 84, "DXT1", 4);
        // Blocks cover 4 x 4 pixels, so level 0 needs four and the 4 x 4, 2 x 2 and 1 x 1 levels
        // need one each: seven blocks of 8 bytes, 56 bytes after the header.
        for (uint16_t colour : {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x0000, 0x0000}) {
            // The first colour is stored low byte first, so 0xF800 becomes 00 F8. The zero index
            // bits make all 16 texels pick that first colour, which gives a block of one flat
            // colour.
            const uint8_t block[8] = {
                static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8), 0, 0, 0, 0, 0, 0};
            file.insert(file.end(), block, block + 8);
        }
        return file;
    }

    // Draws the texture at (10, 10) and checks the four quadrants of level 0, each channel within
    // the tolerance (drivers widen 5 and 6 bits in their own way).
    void expectQuadrants(Texture2D* texture, int tolerance) {
        // The 8 x 8 quad covers pixels 10 to 17 on both axes with y growing upwards, so y = 16
        // samples the top row of blocks and y = 11 the bottom one. Full five-bit channels are
        // expected as 31 * 8 = 248.
        texture->drawAtPoint(Vec2(10, 10));
        const struct {
            int x, y;
            Pixel expected;
        } quadrants[] = {{11, 16, {248, 0, 0, 255}},
                         {16, 16, {0, 255, 0, 255}},
                         {11, 11, {0, 0, 248, 255}},
                         {16, 11, {248, 255, 248, 255}}};
        for (const auto& q : quadrants) {
            const Pixel actual = pixel(q.x, q.y);
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(actual[c], q.expected[c], tolerance)
                    << "pixel " << q.x << ", " << q.y << " channel " << c;
        }
    }
};

TEST_F(DdsTextureTest, SoftwareDecodedLevelsUploadAndDraw) {
    // Has to be in force before the image is parsed, and stays so until the end of the test.
    CapabilityOverride noS3tc{GLCapability::S3TC, false};
    const Bytes file = fourLevelDxt1();
    Image image;
    ASSERT_TRUE(image.initWithImageData(file.data(), static_cast<ssize_t>(file.size())));
    ASSERT_EQ(image.getNumberOfMipmaps(), 4);

    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithImage(&image));
    EXPECT_EQ(texture->getPixelFormat(), Texture2D::PixelFormat::RGBA8888);
    EXPECT_TRUE(texture->hasMipmaps());
    // The image's first row is drawn at the top of the quad.
    expectQuadrants(texture, 0);
    texture->release();
}

// Mesa samples S3TC: the blocks of every level go up compressed.
TEST_F(DdsTextureTest, WithS3TCTheBlocksUploadCompressed) {
    // The override further down changes what the engine believes, not what the driver can do, so
    // the driver's own list is checked first.
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    ASSERT_NE(extensions, nullptr);
    ASSERT_NE(std::strstr(extensions, "GL_EXT_texture_compression_s3tc"), nullptr) << "the driver has S3TC";
    CapabilityOverride s3tc{GLCapability::S3TC, true};
    const Bytes file = fourLevelDxt1();
    Image image;
    ASSERT_TRUE(image.initWithImageData(file.data(), static_cast<ssize_t>(file.size())));
    ASSERT_EQ(image.getRenderFormat(), Texture2D::PixelFormat::S3TC_DXT1);

    auto* texture = new Texture2D();
    // Created after the image is parsed, so the counts start with the upload: one compressed call
    // per level and no plain one.
    GLCallRecorder gl;
    ASSERT_TRUE(texture->initWithImage(&image));
    EXPECT_EQ(gl.count("glCompressedTexImage2D"), 4) << gl.format();
    EXPECT_EQ(gl.count("glTexImage2D"), 0) << gl.format();
    EXPECT_EQ(texture->getPixelFormat(), Texture2D::PixelFormat::S3TC_DXT1);
    EXPECT_TRUE(texture->hasMipmaps());
    EXPECT_EQ(texture->getPixelsWide(), 8);
    // A driver that widens five bits to 255 instead of 248 is off by 7, which a tolerance of 8
    // admits.
    expectQuadrants(texture, 8);
    texture->release();
}

} // namespace
} // namespace kite
