/*
 * Checks Texture2D with a live GL context: uploads, refused input, the life of the GL object, and
 * sizes in points and pixels. The fixture holds one texture that a test fills through
 * initWithData; the result is then read back through a framebuffer or judged by the GL calls that
 * a recorder counted. The last tests need no fixture and cover bits per pixel and the rounding to
 * powers of two.
 */
#include "renderer/Texture2D.h"

#include "renderer/GLProgram.h"

#include "DrawingTestFixture.h"
#include "support/GLCallRecorder.h"

#include <vector>

namespace kite {
namespace {

using PF = Texture2D::PixelFormat;
using test::GLCallRecorder;

using Bytes = std::vector<uint8_t>;

class Texture2DTest : public test::DrawingTest {
protected:
    void TearDown() override {
        // The texture goes before the base class tears down, because destroying it deletes its GL
        // object. The pointer may be null when a test never called make or released the texture
        // itself.
        if (texture) texture->release();
        DrawingTest::TearDown();
    }

    Texture2D& make() {
        // The fixture owns this reference. A second call would overwrite the pointer and leak the
        // first texture, so a test calls make once.
        texture = new Texture2D();
        return *texture;
    }

    // Level 0 of a texture read back through a framebuffer, as RGBA rows, bottom row first;
    // empty when the format cannot be rendered to.
    Bytes readTexture(GLuint name, int width, int height) {
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
        Bytes bytes;
        // Some formats, such as alpha only, may not be renderable; then bytes stays empty and the
        // caller decides what that means.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            bytes.resize(static_cast<size_t>(width * height * 4));
            // Rows must be packed without padding. With an alignment of 8 left over from
            // elsewhere, a row of one RGBA pixel would take 8 bytes instead of 4.
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        }
        glDeleteFramebuffers(1, &framebuffer);
        // Deleting the bound framebuffer sets the binding back to 0, so the test context is made
        // current again before anything else is drawn or read.
        context.makeCurrent();
        return bytes;
    }

    Texture2D* texture = nullptr;
};

struct UploadCase {
    const char* name;
    PF format;
    int width;
    int height;
    Bytes pixels;
    // The largest of 8, 4, 2 and 1 that divides the bytes in a row: 2 RGBA pixels are 8 bytes and
    // give 8, 4 RGB pixels are 12 bytes and give 4, 3 RGB pixels are 9 bytes and give 1.
    GLint unpackAlignment;
    // Level 0 as RGBA, when the format can be read back.
    Bytes readBack;
};

void PrintTo(const UploadCase& c, std::ostream* os) {
    *os << c.name;
}

const UploadCase kUploadCases[] = {
    {"RGBA8888 2 x 2",
     PF::RGBA8888,
     2,
     2,
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
     8,
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
    {"RGBA8888 1 x 1", PF::RGBA8888, 1, 1, {10, 20, 30, 40}, 4, {10, 20, 30, 40}},
    // 9 bytes per row: the second row starts right after the first.
    {"RGB888 3 x 2",
     PF::RGB888,
     3,
     2,
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19},
     1,
     {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 11, 12, 13, 255, 14, 15, 16, 255, 17, 18, 19, 255}},
    {"RGB888 4 x 1",
     PF::RGB888,
     4,
     1,
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
     4,
     {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}},
    {"A8 2 x 1", PF::A8, 2, 1, {7, 9}, 2, {}},
    {"A8 3 x 1", PF::A8, 3, 1, {7, 9, 11}, 1, {}},
};

class Texture2DUploadTest : public Texture2DTest, public ::testing::WithParamInterface<UploadCase> {};

TEST_P(Texture2DUploadTest, UploadsThePixelsWithTheRowAlignment) {
    const UploadCase& c = GetParam();
    Texture2D& t = make();
    // The size of 99 x 99 is deliberately unlike any case: the content size checked below must
    // come from the pixel dimensions and not from this argument.
    ASSERT_TRUE(t.initWithData(c.pixels.data(), static_cast<ssize_t>(c.pixels.size()), c.format, c.width,
                               c.height, Size(99, 99)));

    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, c.unpackAlignment);
    EXPECT_NE(t.getName(), 0u);
    EXPECT_EQ(t.getPixelFormat(), c.format);
    EXPECT_EQ(t.getPixelsWide(), c.width);
    EXPECT_EQ(t.getPixelsHigh(), c.height);
    EXPECT_EQ(t.getContentSizeInPixels(), Size(static_cast<float>(c.width), static_cast<float>(c.height)));
    EXPECT_EQ(t.getMaxS(), 1.0f);
    EXPECT_EQ(t.getMaxT(), 1.0f);
    EXPECT_FALSE(t.hasPremultipliedAlpha());
    EXPECT_FALSE(t.hasMipmaps());
    EXPECT_EQ(t.getGLProgram(),
              GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE));

    // The A8 cases have no expected pixels and end here. For the others a driver that cannot
    // render to the format skips only this last comparison, since the checks above have already
    // run.
    if (!c.readBack.empty()) {
        const Bytes read = readTexture(t.getName(), c.width, c.height);
        if (read.empty()) GTEST_SKIP() << "the driver cannot render to this format";
        EXPECT_EQ(read, c.readBack);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, Texture2DUploadTest, ::testing::ValuesIn(kUploadCases));

TEST_F(Texture2DTest, RefusesWhatItCannotUpload) {
    // The buffer is larger than any case needs, so the length argument alone makes the data too
    // short: 2 x 2 RGBA pixels need 16 bytes and that case announces 15.
    const Bytes four(64, 0);
    struct Case {
        const char* name;
        PF format;
        int width;
        int height;
        ssize_t length;
    };
    const Case cases[] = {
        {"automatic", PF::AUTO, 2, 2, 16},
        {"none", PF::NONE, 2, 2, 16},
        {"a format without a row", PF::RGB565, 2, 2, 16},
        {"a compressed format", PF::PVRTC4, 2, 2, 16},
        // GL would read 16 bytes from a buffer of 15.
        {"data shorter than the pixels", PF::RGBA8888, 2, 2, 15},
        {"negative width", PF::RGBA8888, -2, 2, 16},
    };
    for (const Case& c : cases) {
        // A fresh texture for each case shows that a refused call leaves the object as it was,
        // with zero sizes.
        auto* t = new Texture2D();
        EXPECT_FALSE(t->initWithData(four.data(), c.length, c.format, c.width, c.height, Size())) << c.name;
        EXPECT_EQ(t->getMaxS(), 0.0f) << c.name;
        EXPECT_EQ(t->getPixelsWide(), 0) << c.name;
        t->release();
    }
    MipmapLevel level{nullptr, 0};
    EXPECT_FALSE(make().initWithMipmaps(&level, 0, PF::RGBA8888, 1, 1));
}

TEST_F(Texture2DTest, GLObjectGoesWithTheTextureThroughTheStateCache) {
    const Bytes pixel = {1, 2, 3, 4};
    Texture2D& t = make();
    ASSERT_TRUE(t.initWithData(pixel.data(), 4, PF::RGBA8888, 1, 1, Size()));

    // Recording starts after the first upload, so the one deletion counted is that of the name
    // which the second upload replaces.
    GLCallRecorder gl;
    ASSERT_TRUE(t.initWithData(pixel.data(), 4, PF::RGBA8888, 1, 1, Size()));
    EXPECT_EQ(gl.count("glDeleteTextures"), 1) << gl.format();
    const GLuint second = t.getName();
    EXPECT_NE(second, 0u);

    // Only the GL object goes; the pixel size survives, and the texture can be filled again
    // afterwards.
    t.releaseGLTexture();
    EXPECT_EQ(t.getName(), 0u);
    EXPECT_FALSE(glIsTexture(second));
    EXPECT_EQ(t.getPixelsWide(), 1);

    ASSERT_TRUE(t.initWithData(pixel.data(), 4, PF::RGBA8888, 1, 1, Size()));
    const GLuint third = t.getName();
    // Binding through the state cache makes it remember this name at the moment the texture is
    // destroyed, which is the situation the last check needs.
    GL::bindTexture2D(third);
    texture->release();
    // Cleared so that TearDown does not release the texture a second time.
    texture = nullptr;
    EXPECT_FALSE(glIsTexture(third));
    // The state cache has forgotten the deleted binding, so a texture reusing the name is bound.
    gl.clear();
    GL::bindTexture2D(third);
    EXPECT_EQ(gl.count("glBindTexture"), 1) << gl.format();
    // Leaves no binding to the deleted name in the state cache.
    GL::bindTexture2D(0);
}

TEST_F(Texture2DTest, ContentSizeIsInPoints) {
    const Bytes pixels(4 * 4 * 2, 0);
    Texture2D& t = make();
    ASSERT_TRUE(
        t.initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()), PF::RGBA8888, 4, 2, Size()));
    // The factor changes after the upload, so the size in points has to be worked out when asked
    // for: 4 x 2 pixels at factor 2 are 2 x 1 points, while the size in pixels stays.
    director()->setContentScaleFactor(2.0f);
    EXPECT_EQ(t.getContentSize(), Size(2, 1));
    EXPECT_EQ(t.getContentSizeInPixels(), Size(4, 2));
    director()->setContentScaleFactor(1.0f);

    const std::string expected = "<Texture2D | Name = " + std::to_string(t.getName()) +
                                 " | Dimensions = 4 x 2 | Coordinates = (1.00, 1.00)>";
    EXPECT_EQ(t.getDescription(), expected);
}

TEST(Texture2DFormatTest, BitsPerPixelOfTheRows) {
    EXPECT_EQ(Texture2D::getBitsPerPixelForFormat(PF::RGBA8888), 32);
    EXPECT_EQ(Texture2D::getBitsPerPixelForFormat(PF::RGB888), 24);
    EXPECT_EQ(Texture2D::getBitsPerPixelForFormat(PF::A8), 8);
    EXPECT_EQ(Texture2D::getBitsPerPixelForFormat(PF::AUTO), 0);
    EXPECT_EQ(Texture2D::getBitsPerPixelForFormat(PF::NONE), 0);
    // Pins the numeric value of the enumerator, so inserting a format before it in the enum fails
    // here.
    EXPECT_EQ(static_cast<int>(PF::ATC_INTERPOLATED_ALPHA), 20);
}

TEST(NextPowerOfTwoTest, SmallestPowerAtLeastTheValue) {
    // Zero stays zero and an exact power is returned unchanged; one more than a power goes to the
    // next, as 1025 does to 2048.
    const std::pair<int, int> cases[] = {{0, 0},       {1, 1},       {2, 2},      {3, 4},
                                         {1000, 1024}, {1024, 1024}, {1025, 2048}};
    for (auto [x, expected] : cases) EXPECT_EQ(nextPowerOfTwo(x), expected) << x;
}

} // namespace
} // namespace kite
