/*
 * Checks how Texture2D takes pixels from raw data, images and text, what it refuses, and how it
 * updates, filters, draws and releases its GL object. A test gets its main texture from make(),
 * uploads into it, then compares the getters, the pixels read back through a framebuffer, or the
 * GL calls counted by a recorder. Loops over tables use a new texture for each row and release it
 * themselves. The default alpha format, the PVR setting and the content scale factor outlive a
 * single texture, so tests that change them put them back.
 */
#include "renderer/Texture2D.h"

#include "base/Configuration.h"
#include "platform/FontDefinition.h"
#include "renderer/GLProgram.h"
#include "renderer/Image.h"

#include "support/CapabilityOverride.h"
#include "support/DrawingTestFixture.h"
#include "support/GLCallRecorder.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace kite {
namespace {

using PF = Texture2D::PixelFormat;
using Bytes = std::vector<uint8_t>;
using test::CapabilityOverride;
using test::GLCallRecorder;

// An image with the fields a decoder would have set.
class FakeImage : public Image {
public:
    // Copies the pixels into a malloc'd block of its own, so callers may pass a temporary. The
    // length is taken as given, not checked against width, height and format, which lets a test
    // build an image whose data is far too short for its size.
    FakeImage(PF format, int width, int height, const Bytes& pixels) {
        _renderFormat = format;
        _width = width;
        _height = height;
        _dataLen = static_cast<ssize_t>(pixels.size());
        _data = static_cast<unsigned char*>(std::malloc(pixels.size()));
        std::memcpy(_data, pixels.data(), pixels.size());
        _fileType = Format::PNG;
    }
    // The two flags are separate: an image may carry a premultiplied value while saying that it is
    // not known.
    void setPremultiplied(bool known, bool premultiplied) {
        _isPremultipliedAlphaKnown = known;
        _hasPremultipliedAlpha = premultiplied;
    }
    void setFileType(Format type) { _fileType = type; }
    // Levels of the given byte lengths, one after the other in the block.
    void setLevels(std::initializer_list<int> lengths) {
        // Starting again from 0 lets a second call replace the levels. With lengths 16 and 4,
        // level 0 starts at _data and level 1 at _data + 16. The levels point into the image's
        // block rather than owning memory, and the lengths must not add up to more than _dataLen,
        // as nothing here checks it.
        _numberOfMipmaps = 0;
        unsigned char* at = _data;
        for (int length : lengths) {
            _mipmaps[_numberOfMipmaps++] = MipmapLevel{at, length};
            at += length;
        }
    }
};

// Sets the default alpha pixel format for its lifetime.
class DefaultFormat {
public:
    // _before is read in the initialiser list, ahead of the body that overwrites the setting.
    explicit DefaultFormat(PF format) : _before(Texture2D::getDefaultAlphaPixelFormat()) {
        Texture2D::setDefaultAlphaPixelFormat(format);
    }
    // Runs on an early return from a failed ASSERT too, so the setting cannot leak into another
    // test.
    ~DefaultFormat() { Texture2D::setDefaultAlphaPixelFormat(_before); }

private:
    PF _before;
};

// Owns at most one texture, the one from make(), and releases it before the base class tears down.
class Texture2DTest : public test::DrawingTest {
protected:
    void TearDown() override {
        // A test that releases the texture itself must set the pointer to nullptr, or it would be
        // released twice here.
        if (texture) texture->release();
        DrawingTest::TearDown();
    }

    // Call it once per test: a second call would overwrite the pointer without releasing the first
    // texture. The object starts with a reference of its own, which TearDown gives back.
    Texture2D& make() {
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
        // Formats such as A8 may not be renderable; the vector then stays empty, and callers must
        // check for that before they index into it.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            bytes.resize(static_cast<size_t>(width * height * 4));
            // Rows must be packed tightly to fit the vector. Under an alignment of 8, a row of 3
            // pixels, 12 bytes, would be padded to 16, and two rows would write 28 bytes into 24.
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        }
        // Deleting the bound framebuffer leaves framebuffer 0 bound, so the context is made
        // current again before the test goes on.
        glDeleteFramebuffers(1, &framebuffer);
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
    // The GL_UNPACK_ALIGNMENT expected after the upload: the largest of 8, 4, 2 and 1 that divides
    // the bytes in a row. Two RGBA8888 pixels make 8 bytes and give 8; four RGB888 pixels make 12
    // and give 4; three make 9 and give 1.
    GLint unpackAlignment;
    // Level 0 as RGBA, when the format can be read back.
    Bytes readBack;
};

// GoogleTest finds this through the type's namespace and prints the name in place of the struct's
// raw bytes.
void PrintTo(const UploadCase& c, std::ostream* os) {
    *os << c.name;
}

// RGB888 rows read back with alpha 255, as the format stores none. The A8 rows leave readBack
// empty, which turns the pixel comparison off for them.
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

// Texture2DTest is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class Texture2DUploadTest : public Texture2DTest, public ::testing::WithParamInterface<UploadCase> {};

TEST_P(Texture2DUploadTest, UploadsThePixelsWithTheRowAlignment) {
    const UploadCase& c = GetParam();
    Texture2D& t = make();
    // The last argument, 99 x 99, differs from the pixel size in each case, so the content size
    // check below shows that the texture reports its pixel size and not this value.
    ASSERT_TRUE(t.initWithData(c.pixels.data(), static_cast<ssize_t>(c.pixels.size()), c.format, c.width,
                               c.height, Size(99, 99)));

    // Read before readTexture, while the upload is still the last thing to have set it.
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

    if (!c.readBack.empty()) {
        const Bytes read = readTexture(t.getName(), c.width, c.height);
        // The checks above have already run by now; a driver that cannot render to the format
        // skips just the pixel comparison.
        if (read.empty()) GTEST_SKIP() << "the driver cannot render to this format";
        EXPECT_EQ(read, c.readBack);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, Texture2DUploadTest, ::testing::ValuesIn(kUploadCases));

TEST_F(Texture2DTest, RefusesWhatItCannotUpload) {
    // Longer than any length claimed in the table, so a refusal depends on the arguments and not
    // on the real size of the buffer.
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
        {"a format without a row", PF::ETC, 2, 2, 16},
        {"a compressed format", PF::PVRTC4, 2, 2, 16},
        // GL would read 16 bytes from a buffer of 15.
        {"data shorter than the pixels", PF::RGBA8888, 2, 2, 15},
        {"negative width", PF::RGBA8888, -2, 2, 16},
    };
    for (const Case& c : cases) {
        // A new object each time, so the zeros checked below show that a refused upload stored no
        // size.
        auto* t = new Texture2D();
        EXPECT_FALSE(t->initWithData(four.data(), c.length, c.format, c.width, c.height, Size())) << c.name;
        EXPECT_EQ(t->getMaxS(), 0.0f) << c.name;
        EXPECT_EQ(t->getPixelsWide(), 0) << c.name;
        t->release();
    }
    MipmapLevel level{nullptr, 0};
    // Zero levels are refused as well; the level passed holds no data.
    EXPECT_FALSE(make().initWithMipmaps(&level, 0, PF::RGBA8888, 1, 1));
}

TEST_F(Texture2DTest, GLObjectGoesWithTheTextureThroughTheStateCache) {
    const Bytes pixel = {1, 2, 3, 4};
    Texture2D& t = make();
    ASSERT_TRUE(t.initWithData(pixel.data(), 4, PF::RGBA8888, 1, 1, Size()));

    GLCallRecorder gl;
    // Initialising a second time must delete the first GL object, exactly once, or its name would
    // be lost.
    ASSERT_TRUE(t.initWithData(pixel.data(), 4, PF::RGBA8888, 1, 1, Size()));
    EXPECT_EQ(gl.count("glDeleteTextures"), 1) << gl.format();
    const GLuint second = t.getName();
    EXPECT_NE(second, 0u);

    t.releaseGLTexture();
    EXPECT_EQ(t.getName(), 0u);
    EXPECT_FALSE(glIsTexture(second));
    // The size outlives the GL object: only the name goes back to 0.
    EXPECT_EQ(t.getPixelsWide(), 1);

    ASSERT_TRUE(t.initWithData(pixel.data(), 4, PF::RGBA8888, 1, 1, Size()));
    const GLuint third = t.getName();
    // Makes the third texture the binding that the state cache remembers at the moment it is
    // deleted.
    GL::bindTexture2D(third);
    texture->release();
    // Keeps TearDown from releasing the object again.
    texture = nullptr;
    EXPECT_FALSE(glIsTexture(third));
    // The state cache has forgotten the deleted binding, so a texture reusing the name is bound.
    gl.clear();
    // A cache still holding the old binding would take this for a repeat and skip glBindTexture,
    // leaving a new texture of the same name unbound.
    GL::bindTexture2D(third);
    EXPECT_EQ(gl.count("glBindTexture"), 1) << gl.format();
    GL::bindTexture2D(0);
}

TEST_F(Texture2DTest, ContentSizeIsInPoints) {
    const Bytes pixels(4 * 4 * 2, 0);
    Texture2D& t = make();
    ASSERT_TRUE(
        t.initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()), PF::RGBA8888, 4, 2, Size()));
    // At 2 pixels per point, 4 x 2 pixels become 2 x 1 points, while the size in pixels stays as
    // it is.
    director()->setContentScaleFactor(2.0f);
    EXPECT_EQ(t.getContentSize(), Size(2, 1));
    EXPECT_EQ(t.getContentSizeInPixels(), Size(4, 2));
    // The EXPECT checks above do not return on failure, so this reset is reached either way.
    director()->setContentScaleFactor(1.0f);

    const std::string expected = "<Texture2D | Name = " + std::to_string(t.getName()) +
                                 " | Dimensions = 4 x 2 | Coordinates = (1.00, 1.00)>";
    EXPECT_EQ(t.getDescription(), expected);
}

TEST_F(Texture2DTest, ImageConvertsToTheRequestedFormat) {
    FakeImage image(PF::RGBA8888, 1, 1, {255, 128, 64, 200});
    struct Case {
        const char* name;
        PF requested;
        PF defaultFormat;
        PF uploaded;
    };
    // AUTO takes the default alpha format, unless that is AUTO too, and then the image's own
    // format is kept. NONE keeps the image's format even with RGB565 as the default, and an
    // explicit format is used as asked.
    const Case cases[] = {
        {"the default alpha format", PF::AUTO, PF::RGBA4444, PF::RGBA4444},
        {"automatic keeps the image's format", PF::AUTO, PF::AUTO, PF::RGBA8888},
        {"none keeps the image's format", PF::NONE, PF::RGB565, PF::RGBA8888},
        {"an explicit format", PF::RGB888, PF::AUTO, PF::RGB888},
    };
    for (const Case& c : cases) {
        // Lives for one pass of the loop, so the next case starts from the original default.
        DefaultFormat format(c.defaultFormat);
        auto* t = new Texture2D();
        // The AUTO rows leave the format out of the call, which also covers the short form of
        // initWithImage.
        const bool ok =
            c.requested == PF::AUTO ? t->initWithImage(&image) : t->initWithImage(&image, c.requested);
        EXPECT_TRUE(ok) << c.name;
        EXPECT_EQ(t->getPixelFormat(), c.uploaded) << c.name;
        t->release();
    }

    // Read back: RGB888 of the pixel, opaque.
    Texture2D& t = make();
    // The image's alpha of 200 is lost in RGB888, which is why 255 comes back.
    ASSERT_TRUE(t.initWithImage(&image, PF::RGB888));
    const Bytes read = readTexture(t.getName(), 1, 1);
    if (!read.empty()) {
        EXPECT_EQ(read, (Bytes{255, 128, 64, 255}));
    }
}

TEST_F(Texture2DTest, I8RequestedAsA8StaysI8) {
    // Both formats take one byte per pixel here, and the image's own format wins over the one
    // requested.
    FakeImage image(PF::I8, 2, 1, {7, 9});
    Texture2D& t = make();
    ASSERT_TRUE(t.initWithImage(&image, PF::A8));
    EXPECT_EQ(t.getPixelFormat(), PF::I8);
}

TEST_F(Texture2DTest, PremultipliedFollowsTheImage) {
    struct Case {
        const char* name;
        bool known;
        bool premultiplied;
        Image::Format fileType;
        bool pvrSetting;
        bool expected;
    };
    // When the image knows, its own flag decides and the PVR setting has no say. When it does not
    // know, a PVR file follows the setting and another file counts as not premultiplied, even
    // where the image's flag is true, as in the last two rows.
    const Case cases[] = {
        {"a premultiplied PNG", true, true, Image::Format::PNG, false, true},
        {"a plain JPEG", true, false, Image::Format::JPG, true, false},
        {"a PVR that cannot tell, setting on", false, false, Image::Format::PVR, true, true},
        {"a PVR that cannot tell, setting off", false, true, Image::Format::PVR, false, false},
        {"another file that cannot tell", false, true, Image::Format::TGA, true, false},
    };
    // The setting is static and shared by all textures, so it is saved here and restored after the
    // loop.
    const bool before = Texture2D::getPVRImagesHavePremultipliedAlpha();
    for (const Case& c : cases) {
        Texture2D::PVRImagesHavePremultipliedAlpha(c.pvrSetting);
        FakeImage image(PF::RGBA8888, 1, 1, {1, 2, 3, 4});
        image.setPremultiplied(c.known, c.premultiplied);
        image.setFileType(c.fileType);
        auto* t = new Texture2D();
        EXPECT_TRUE(t->initWithImage(&image, PF::RGBA8888)) << c.name;
        EXPECT_EQ(t->hasPremultipliedAlpha(), c.expected) << c.name;
        t->release();
    }
    Texture2D::PVRImagesHavePremultipliedAlpha(before);
}

TEST_F(Texture2DTest, MipmappedImageKeepsItsOwnFormat) {
    // 2 x 2 and 1 x 1 RGBA8888 levels.
    FakeImage image(PF::RGBA8888, 2, 2, Bytes(20, 0x80));
    // Level 0 takes 2 * 2 * 4 = 16 bytes and level 1 takes 4, together the 20 bytes of the block.
    image.setLevels({16, 4});
    image.setPremultiplied(true, true);
    Texture2D& t = make();
    // The requested RGBA4444 has no effect on an image with levels; they go up in the image's
    // format.
    ASSERT_TRUE(t.initWithImage(&image, PF::RGBA4444));
    EXPECT_EQ(t.getPixelFormat(), PF::RGBA8888);
    EXPECT_TRUE(t.hasMipmaps());
    EXPECT_FALSE(t.hasPremultipliedAlpha());
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // A row of level 0 is 8 bytes, for which initWithData would set 8; the upload of levels leaves
    // 1.
    EXPECT_EQ(alignment, 1);
}

TEST_F(Texture2DTest, RefusesImagesItCannotUpload) {
    FakeImage etc(PF::ETC, 4, 4, Bytes(8, 0));
    FakeImage none(PF::NONE, 1, 1, Bytes(4, 0));
    const int tooWide = Configuration::getInstance()->getMaxTextureSize() + 1;
    // If the configuration reports a maximum of 0, tooWide is only 1 and would be a valid width,
    // so 1 << 20 stands in. The image holds a single byte, so its width has to be refused before
    // the pixels are read.
    FakeImage wide(PF::A8, tooWide > 1 ? tooWide : 1 << 20, 1, Bytes(1, 0));
    FakeImage pvrtc(PF::PVRTC4, 8, 8, Bytes(32, 0));
    CapabilityOverride noS3tc(GLCapability::S3TC, false);
    // The PVRTC4 image can only be refused for lack of support if the driver does not have it, so
    // the test stops here otherwise.
    ASSERT_FALSE(Configuration::getInstance()->supportsPVRTC());

    Texture2D& t = make();
    EXPECT_FALSE(t.initWithImage(nullptr, PF::AUTO));
    EXPECT_FALSE(t.initWithImage(&etc, PF::AUTO));
    EXPECT_FALSE(t.initWithImage(&none, PF::RGBA8888));
    EXPECT_FALSE(t.initWithImage(&wide, PF::AUTO));
    // No compressed format can be sampled: compressed data is refused before GL sees it.
    GLCallRecorder gl;
    EXPECT_FALSE(t.initWithImage(&pvrtc, PF::AUTO));
    EXPECT_EQ(gl.count("glCompressedTexImage2D"), 0) << gl.format();
    // The same texture went through each attempt above, so a name of 0 shows that none of them
    // left a GL object behind.
    EXPECT_EQ(t.getName(), 0u);
}

TEST_F(Texture2DTest, BGRAWithoutTheExtensionGoesUpInRGBAOrder) {
    CapabilityOverride noBgra(GLCapability::BGRA8888, false);
    const Bytes bgra = {30, 20, 10, 40, 3, 2, 1, 4};
    Texture2D& t = make();
    ASSERT_TRUE(t.initWithData(bgra.data(), 8, PF::BGRA8888, 2, 1, Size()));
    // The texture goes on reporting BGRA8888 although the bytes in GL are in RGBA order: 30, 20,
    // 10, 40 is stored as 10, 20, 30, 40, with the first and third bytes swapped.
    EXPECT_EQ(t.getPixelFormat(), PF::BGRA8888);
    const Bytes read = readTexture(t.getName(), 2, 1);
    ASSERT_FALSE(read.empty());
    EXPECT_EQ(read, (Bytes{10, 20, 30, 40, 1, 2, 3, 4}));

    const Bytes patch = {60, 50, 70, 80};
    // An update must swap in the same way as the first upload: 60, 50, 70, 80 lands in the second
    // pixel as 70, 50, 60, 80, and the first pixel is untouched.
    ASSERT_TRUE(t.updateWithData(patch.data(), 1, 0, 1, 1));
    EXPECT_EQ(readTexture(t.getName(), 2, 1), (Bytes{10, 20, 30, 40, 70, 50, 60, 80}));
}

TEST_F(Texture2DTest, UpdateReplacesARectangle) {
    const Bytes pixels(2 * 2 * 4, 0);
    Texture2D& t = make();
    ASSERT_TRUE(t.initWithData(pixels.data(), 16, PF::RGBA8888, 2, 2, Size()));
    const Bytes patch = {1, 2, 3, 4};
    ASSERT_TRUE(t.updateWithData(patch.data(), 1, 1, 1, 1));
    const Bytes read = readTexture(t.getName(), 2, 2);
    // Stops the test if the read came back empty, since the iterators below would then point
    // outside the vector.
    ASSERT_EQ(read.size(), 16u);
    // Rows come bottom first, so pixel (1, 1) starts at byte (1 * 2 + 1) * 4 = 12, the last four
    // of 16.
    EXPECT_EQ(Bytes(read.begin() + 12, read.end()), patch);
    EXPECT_EQ(Bytes(read.begin(), read.begin() + 4), (Bytes{0, 0, 0, 0}));

    // x = 2 plus a width of 1 reaches 3 in a texture 2 pixels wide.
    EXPECT_FALSE(t.updateWithData(patch.data(), 2, 0, 1, 1)) << "outside the texture";
    t.releaseGLTexture();
    // The rectangle would still fit the remembered 2 x 2 size, so it is the missing GL object that
    // causes the refusal.
    EXPECT_FALSE(t.updateWithData(patch.data(), 0, 0, 1, 1)) << "no GL object";
}

TEST_F(Texture2DTest, FilterSwitchesTouchGLOnlyOnAChange) {
    const Bytes pixel = {1, 2, 3, 4};
    Texture2D& t = make();
    ASSERT_TRUE(t.initWithData(pixel.data(), 4, PF::RGBA8888, 1, 1, Size()));
    GLCallRecorder gl;
    t.setAliasTexParameters();
    // One call for the minifying filter and one for the magnifying filter.
    EXPECT_EQ(gl.count("glTexParameteri"), 2) << gl.format();
    GLint filter = 0;
    // Queries whichever texture is bound, so it relies on the filter switch having left this one
    // bound.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_NEAREST);
    gl.clear();
    t.setAliasTexParameters();
    EXPECT_EQ(gl.count("glTexParameteri"), 0) << gl.format();

    // Mipmaps change what the smooth setting means: the minifying filter then has to pick a level,
    // as checked below.
    t.generateMipmap();
    EXPECT_TRUE(t.hasMipmaps());
    t.setAntiAliasTexParameters();
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_LINEAR_MIPMAP_NEAREST);

    // GLES 2 allows repeating wraps only on power-of-two sizes, which 1 x 1 meets.
    t.setTexParameters({GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_MIRRORED_REPEAT});
    GLint wrap = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap);
    EXPECT_EQ(wrap, GL_MIRRORED_REPEAT);

    t.releaseGLTexture();
    gl.clear();
    // Without a GL object the switch is still remembered, but no GL call is made for it.
    t.setAliasTexParameters();
    EXPECT_FALSE(t.isAntiAlias());
    EXPECT_EQ(gl.count("glTexParameteri"), 0) << gl.format();
}

TEST_F(Texture2DTest, DrawsItselfAtAPoint) {
    const Bytes red(4 * 4 * 4, 0);
    Bytes pixels = red;
    // The vector named red holds only zeros; its copy becomes opaque red by setting bytes 0 and 3
    // of each pixel.
    for (size_t k = 0; k < pixels.size(); k += 4) pixels[k] = pixels[k + 3] = 255;
    Texture2D& t = make();
    ASSERT_TRUE(
        t.initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()), PF::RGBA8888, 4, 4, Size()));
    // Four pixels from 10 cover 10 to 13 in both directions, so (13, 13) is the last one inside
    // and (15, 15) lies outside.
    t.drawAtPoint(Vec2(10, 10));
    EXPECT_EQ(pixel(11, 11), (test::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixel(13, 13), (test::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixel(15, 15), (test::Pixel{0, 0, 0, 0}));
    // The 4 x 4 texture is stretched over x 30 to 37 and y 30 to 31, so (37, 31) is the far
    // corner.
    t.drawInRect(Rect(30, 30, 8, 2));
    EXPECT_EQ(pixel(37, 31), (test::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixel(37, 33), (test::Pixel{0, 0, 0, 0}));
}

TEST_F(Texture2DTest, TextRendersThroughTheDevice) {
    FontDefinition definition;
    definition._fontSize = 16;
    Texture2D& t = make();
    ASSERT_TRUE(t.initWithString("Hi", definition));
    EXPECT_EQ(t.getPixelFormat(), PF::RGBA8888);
    EXPECT_TRUE(t.hasPremultipliedAlpha());
    EXPECT_GT(t.getPixelsWide(), 0);
    EXPECT_GT(t.getPixelsHigh(), 0);

    {
        // Text follows the default alpha format too. The scope ends the override before the
        // refusals below.
        DefaultFormat format(PF::RGBA4444);
        ASSERT_TRUE(
            t.initWithString("Hi", "", 16.9f, Size(40, 20), TextHAlignment::LEFT, TextVAlignment::BOTTOM));
        EXPECT_EQ(t.getPixelFormat(), PF::RGBA4444);
        // With a size given, the texture takes exactly that size, not the extent of the text.
        EXPECT_EQ(t.getPixelsWide(), 40);
        EXPECT_EQ(t.getPixelsHigh(), 20);
    }

    EXPECT_FALSE(t.initWithString(nullptr, definition));
    EXPECT_FALSE(t.initWithString("", definition));
    // The same text and definition worked above, so the alignment value is what makes this call
    // fail.
    definition._vertAlignment = static_cast<TextVAlignment>(7);
    EXPECT_FALSE(t.initWithString("Hi", definition));
}

TEST_F(Texture2DTest, FormatNames) {
    const Bytes block(64, 0);
    struct Case {
        PF format;
        const char* name;
    };
    // A null name marks a format that getStringForFormat has no string for. It must return null
    // for it, even though the upload itself succeeds.
    const Case cases[] = {{PF::RGBA8888, "RGBA8888"},
                          {PF::RGB565, "RGB565"},
                          {PF::AI88, "AI88"},
                          {PF::RGB5A1, "RGB5A1"},
                          {PF::BGRA8888, nullptr}};
    for (const Case& c : cases) {
        auto* t = new Texture2D();
        // 64 bytes are more than a 2 x 2 upload needs in these formats; surplus data is accepted,
        // unlike data that is too short.
        ASSERT_TRUE(t->initWithData(block.data(), 64, c.format, 2, 2, Size()));
        if (c.name)
            EXPECT_STREQ(t->getStringForFormat(), c.name);
        else
            EXPECT_EQ(t->getStringForFormat(), nullptr);
        t->release();
    }
}

TEST(Texture2DFormatTest, BitsPerPixelOfTheRows) {
    EXPECT_EQ(Texture2D::getBitsPerPixelForFormat(PF::RGBA8888), 32);
    EXPECT_EQ(Texture2D::getBitsPerPixelForFormat(PF::RGB888), 24);
    EXPECT_EQ(Texture2D::getBitsPerPixelForFormat(PF::A8), 8);
    // AUTO and NONE describe no pixel layout and give 0, so code that divides by the result has to
    // rule them out first.
    EXPECT_EQ(Texture2D::getBitsPerPixelForFormat(PF::AUTO), 0);
    EXPECT_EQ(Texture2D::getBitsPerPixelForFormat(PF::NONE), 0);
    // Pins the enumerator's number, so a change to the enum that shifts it fails here.
    EXPECT_EQ(static_cast<int>(PF::ATC_INTERPOLATED_ALPHA), 20);
}

TEST(NextPowerOfTwoTest, SmallestPowerAtLeastTheValue) {
    // 0 stays 0, a power of two maps to itself, and one more than a power jumps to the next: 1024
    // gives 1024, 1025 gives 2048.
    const std::pair<int, int> cases[] = {{0, 0},       {1, 1},       {2, 2},      {3, 4},
                                         {1000, 1024}, {1024, 1024}, {1025, 2048}};
    for (auto [x, expected] : cases) EXPECT_EQ(nextPowerOfTwo(x), expected) << x;
}

} // namespace
} // namespace kite
