/*
 * Draws quads from a TextureAtlas and checks the pixels on screen, the GL calls made and the
 * renderer's statistics. The texture has four texels of different colours, so the colour in the
 * middle of a quad tells which texture coordinates reached the GPU. Quads are first changed in the
 * atlas's memory through add; the next draw uploads them if needed and then draws. Each test runs
 * once with vertex array objects and once without.
 */
#include "renderer/TextureAtlas.h"

#include "base/Configuration.h"
#include "renderer/GLProgram.h"
#include "renderer/Texture2D.h"
#include "renderer/TexturedQuad.h"

#include "DrawingTestFixture.h"
#include "support/CapabilityOverride.h"
#include "support/GLCallRecorder.h"

#include <memory>
#include <optional>
#include <vector>

namespace kite {
namespace {

using test::CapabilityOverride;
using test::GLCallRecorder;
using test::Pixel;

const Pixel kRed = {255, 0, 0, 255};
const Pixel kGreen = {0, 255, 0, 255};
const Pixel kBlue = {0, 0, 255, 255};
const Pixel kWhite = {255, 255, 255, 255};
// What a pixel holds where no quad was drawn since the last clear.
const Pixel kClear = {0, 0, 0, 0};

// Texture coordinates of the centres of the 2 x 2 texture's texels: red, green / blue, white.
constexpr float kLow = 0.25f;
// With two texels across, the centres lie at 0.5 / 2 and 1.5 / 2. Sampling exactly there gives a
// pure texel colour even under linear filtering.
constexpr float kHigh = 0.75f;

// An axis-aligned quad from (x0, y0) to (x1, y1) whose every vertex samples (u, v), in opaque white.
TexturedQuad flatQuad(float x0, float y0, float x1, float y1, float u, float v) {
    TexturedQuad quad;
    quad.tl.vertices = Vec3(x0, y1, 0);
    quad.bl.vertices = Vec3(x0, y0, 0);
    quad.tr.vertices = Vec3(x1, y1, 0);
    quad.br.vertices = Vec3(x1, y0, 0);
    // All four corners share one texture coordinate, so the quad has a single flat colour and any
    // pixel inside it can be tested.
    for (QuadVertex* vertex : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
        vertex->colors = Color4B(255, 255, 255, 255);
        vertex->texCoords = Tex2F{u, v};
    }
    return quad;
}

// Quad i covers x from 16 i to 16 i + 12, y from 4 to 16.
TexturedQuad slotQuad(int slot, float u, float v) {
    // Slots are 16 pixels apart and quads 12 wide, which leaves a gap: slot 0 ends at x = 12, slot
    // 1 starts at 16, and x = 14 stays clear.
    const auto x = static_cast<float>(16 * slot);
    return flatQuad(x, 4, x + 12, 16, u, v);
}

// Runs with and without vertex array objects.
class TextureAtlasDrawTest : public test::DrawingTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        // The override lasts as long as the object in the optional, so it is in place before the
        // base set-up runs; for the parameter true it is dropped again at once.
        noVAO.emplace(GLCapability::VAO, false);
        if (GetParam()) noVAO.reset();
        DrawingTest::SetUp();
        // A failed assertion inside the base SetUp only returns from that function, so without
        // this check the code below would go on without a working context.
        if (HasFatalFailure()) return;
        if (GetParam() && !Configuration::getInstance()->supportsShareableVAO())
            GTEST_SKIP() << "the driver has no vertex array objects";

        const unsigned char texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        texture = new Texture2D();
        ASSERT_TRUE(texture->initWithData(texels, sizeof(texels), Texture2D::PixelFormat::RGBA8888, 2, 2,
                                          Size(2, 2)));
        GLProgram* program =
            GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
        program->use();
        program->setUniformsForBuiltins(Mat4::IDENTITY);
    }

    void TearDown() override {
        // Both pointers can be null, because TearDown also runs when SetUp skipped the test.
        if (atlas) atlas->release();
        if (texture) texture->release();
        DrawingTest::TearDown();
    }

    TextureAtlas& makeAtlas(ssize_t capacity) {
        atlas = new TextureAtlas();
        // A function that returns a value cannot use ASSERT_TRUE, so a failure is recorded here
        // and the test carries on.
        EXPECT_TRUE(atlas->initWithTexture(texture, capacity));
        return *atlas;
    }

    void add(int slot, float u, float v) {
        TexturedQuad quad = slotQuad(slot, u, v);
        atlas->updateQuad(&quad, slot);
    }

    // The centre pixel of quad slot i.
    Pixel slotPixel(int slot) const { return pixel(16 * slot + 6, 10); }

    void clearFrame() const { glClear(GL_COLOR_BUFFER_BIT); }

    // Uploads of quads to the vertex buffer.
    static int uploads(const GLCallRecorder& gl) {
        // Quads may reach the buffer by copying or by mapping it, so both kinds of call are
        // counted.
        return gl.count("glBufferSubData") + gl.count("glMapBufferOES");
    }

    std::optional<CapabilityOverride> noVAO;
    Texture2D* texture = nullptr;
    TextureAtlas* atlas = nullptr;
};

TEST_P(TextureAtlasDrawTest, TwoQuadsShowTheirTexels) {
    makeAtlas(4);
    add(0, kLow, kLow);
    add(1, kHigh, kHigh);
    atlas->drawQuads();

    EXPECT_EQ(slotPixel(0), kRed);
    EXPECT_EQ(slotPixel(1), kWhite);
    EXPECT_EQ(pixel(14, 10), kClear) << "between the quads";
    EXPECT_EQ(slotPixel(2), kClear);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(TextureAtlasDrawTest, EveryRangeDrawnShowsTheLatestQuads) {
    makeAtlas(4);
    add(0, kLow, kLow);
    add(1, kHigh, kLow);
    add(2, kLow, kHigh);
    add(3, kHigh, kHigh);

    // The first argument is the number of quads and the second the index of the first one.
    atlas->drawNumberOfQuads(2, 0);
    EXPECT_EQ(slotPixel(0), kRed);
    EXPECT_EQ(slotPixel(1), kGreen);
    EXPECT_EQ(slotPixel(2), kClear);

    // The other half was never drawn: it must reach the buffer all the same.
    clearFrame();
    atlas->drawNumberOfQuads(2, 2);
    EXPECT_EQ(slotPixel(0), kClear);
    EXPECT_EQ(slotPixel(2), kBlue);
    EXPECT_EQ(slotPixel(3), kWhite);

    clearFrame();
    // Only slot 0 changes here; the other slots must still show what was uploaded earlier.
    add(0, kHigh, kHigh);
    atlas->drawQuads();
    EXPECT_EQ(slotPixel(0), kWhite);
    EXPECT_EQ(slotPixel(1), kGreen);
    EXPECT_EQ(slotPixel(3), kWhite);
}

TEST_P(TextureAtlasDrawTest, ResizedAtlasDrawsTheNewQuads) {
    makeAtlas(1);
    add(0, kLow, kLow);
    atlas->drawQuads();
    // Growing from 1 to 3 must keep slot 0 and make room for slot 2. Slot 1 was never set, so its
    // pixels are not checked.
    ASSERT_TRUE(atlas->resizeCapacity(3));
    add(2, kLow, kHigh);
    clearFrame();
    atlas->drawQuads();
    EXPECT_EQ(slotPixel(0), kRed);
    EXPECT_EQ(slotPixel(2), kBlue);
}

TEST_P(TextureAtlasDrawTest, UploadsOnlyWhenDirty) {
    makeAtlas(4);
    add(0, kLow, kLow);
    add(1, kLow, kLow);
    atlas->drawQuads();

    GLCallRecorder gl;
    // The result is ignored: handing out the quads for writing is enough to mark the atlas dirty,
    // so the next draw uploads once although nothing changed.
    atlas->getQuads();
    atlas->drawQuads();
    EXPECT_EQ(uploads(gl), 1) << gl.format();
    EXPECT_FALSE(atlas->isDirty());

    gl.clear();
    atlas->drawQuads();
    EXPECT_EQ(uploads(gl), 0) << gl.format();
    EXPECT_EQ(gl.count("glDrawElements"), 1);
}

TEST_P(TextureAtlasDrawTest, DrawsTheRangeInOneCallCountedInTheStatistics) {
    makeAtlas(6);
    for (int slot = 0; slot < 4; ++slot) add(slot, kLow, kLow);
    const ssize_t batches = renderer()->getDrawnBatches();
    const ssize_t vertices = renderer()->getDrawnVertices();

    GLCallRecorder gl;
    // Three quads from index 1 are 3 * 6 = 18 indices. The first six are skipped at 2 bytes each,
    // which gives the byte offset 12. The vertex statistic grows by the number of indices, not by
    // four per quad.
    atlas->drawNumberOfQuads(3, 1);
    ASSERT_EQ(gl.count("glDrawElements"), 1) << gl.format();
    // 18 indices from the second quad's: byte offset 12.
    EXPECT_EQ(gl.last("glDrawElements")->args,
              (std::vector<int64_t>{GL_TRIANGLES, 18, GL_UNSIGNED_SHORT, 12}));
    EXPECT_EQ(renderer()->getDrawnBatches(), batches + 1);
    EXPECT_EQ(renderer()->getDrawnVertices(), vertices + 18);
    EXPECT_EQ(gl.count("glGenVertexArraysOES") + gl.count("glBindVertexArrayOES") > 0, GetParam());

    // A range past the capacity draws nothing.
    gl.clear();
    // 4 + 3 = 7 is more than the capacity of 6. The range is refused as a whole and not cut down
    // to quads 4 and 5, and the statistics stay the same.
    atlas->drawNumberOfQuads(3, 4);
    EXPECT_TRUE(gl.calls().empty()) << gl.format();
    EXPECT_EQ(renderer()->getDrawnBatches(), batches + 1);
}

TEST_P(TextureAtlasDrawTest, EmptyAtlasIssuesNoGLCall) {
    makeAtlas(0);
    GLCallRecorder gl;
    atlas->drawQuads();
    EXPECT_TRUE(gl.calls().empty()) << gl.format();
}

TEST_P(TextureAtlasDrawTest, AtlasWithoutTextureDrawsWithNone) {
    // Made by hand because makeAtlas passes the fixture's texture; TearDown still releases it
    // through the member.
    atlas = new TextureAtlas();
    ASSERT_TRUE(atlas->initWithTexture(nullptr, 1));
    add(0, kLow, kLow);
    GLCallRecorder gl;
    atlas->drawQuads();
    EXPECT_EQ(gl.count("glDrawElements"), 1) << gl.format();
}

TEST_P(TextureAtlasDrawTest, DestructorDeletesTheBuffers) {
    makeAtlas(2);
    GLCallRecorder gl;
    atlas->release();
    // Cleared so that TearDown does not release the atlas again.
    atlas = nullptr;
    EXPECT_EQ(gl.count("glDeleteBuffers"), 1) << gl.format();
    // The parameter tells whether the atlas had a vertex array object to delete.
    EXPECT_EQ(gl.count("glDeleteVertexArraysOES"), GetParam() ? 1 : 0) << gl.format();
}

INSTANTIATE_TEST_SUITE_P(VAO, TextureAtlasDrawTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithVAO" : "WithoutVAO";
                         });

} // namespace
} // namespace kite
