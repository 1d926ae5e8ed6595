/*
 * Draws small quads through TextureAtlas and checks the pixels that come back, the GL calls
 * recorded and the renderer's statistics. A test usually builds an atlas with makeAtlas, places
 * quads with add or put, draws, and reads the centre of each screen slot with slotPixel. A quad
 * samples a single texel of a 2 x 2 texture, so the colour found in a slot tells which quad was
 * drawn there. A quad's index in the atlas is independent of its slot, which lets quads on both
 * sides of a chunk boundary be seen on one small screen. The suite runs once with vertex array
 * objects and once with that capability forced off.
 */
#include "renderer/TextureAtlas.h"

#include "base/Configuration.h"
#include "renderer/GLProgram.h"
#include "renderer/Texture2D.h"
#include "renderer/TexturedQuad.h"

#include "support/CapabilityOverride.h"
#include "support/DrawingTestFixture.h"
#include "support/GLCallRecorder.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kite {
namespace {

using test::CapabilityOverride;
using test::GLCallRecorder;
using test::kBluePixel;
using test::kClearPixel;
using test::kGreenPixel;
using test::kRedPixel;
using test::kWhitePixel;
using test::Pixel;

// Texture coordinates of the centres of the 2 x 2 texture's texels: red, green / blue, white.
constexpr float kLow = 0.25f;
// u comes first, so (kHigh, kLow) is green and (kLow, kHigh) is blue.
constexpr float kHigh = 0.75f;

// An axis-aligned quad from (x0, y0) to (x1, y1) whose every vertex samples (u, v), in opaque white.
TexturedQuad flatQuad(float x0, float y0, float x1, float y1, float u, float v) {
    TexturedQuad quad;
    quad.tl.vertices = Vec3(x0, y1, 0);
    quad.bl.vertices = Vec3(x0, y0, 0);
    quad.tr.vertices = Vec3(x1, y1, 0);
    quad.br.vertices = Vec3(x1, y0, 0);
    for (QuadVertex* vertex : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
        vertex->colors = Color4B(255, 255, 255, 255);
        // With one coordinate at all four corners, interpolation gives the same texel over the
        // whole quad, so its centre pixel stands for all of it.
        vertex->texCoords = Tex2F{u, v};
    }
    return quad;
}

// Slot i (0 to 7) covers x from 16 (i % 4) to 16 (i % 4) + 12, y from 4 to 16 in the first row,
// 24 to 36 in the second.
TexturedQuad slotQuad(int slot, float u, float v) {
    // Slot 5, for example: x = 16 * (5 % 4) = 16 and y = 20 * (5 / 4) = 20 with integer division,
    // so the quad runs from (16, 24) to (28, 36). The 4-pixel gaps keep neighbouring slots apart.
    const auto x = static_cast<float>(16 * (slot % 4));
    const auto y = static_cast<float>(20 * (slot / 4));
    return flatQuad(x, y + 4, x + 12, y + 16, u, v);
}

constexpr ssize_t kChunk = TextureAtlas::QUADS_PER_CHUNK;

// Runs with and without vertex array objects.
class TextureAtlasDrawTest : public test::DrawingTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        // The override has to be in place before DrawingTest::SetUp, so that the base set-up
        // already runs under it. When the parameter is true it is dropped again and the driver's
        // own capability counts.
        noVAO.emplace(GLCapability::VAO, false);
        if (GetParam()) noVAO.reset();
        DrawingTest::SetUp();
        // A fatal assertion in the base set-up only leaves that function, so without this check
        // the GL work below would go on after a failed set-up.
        if (HasFatalFailure()) return;
        if (GetParam() && !Configuration::getInstance()->supportsShareableVAO())
            GTEST_SKIP() << "the driver has no vertex array objects";

        // Four RGBA bytes per texel, row by row: red, green, then blue, white.
        const unsigned char texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        texture = new Texture2D();
        ASSERT_TRUE(texture->initWithData(texels, sizeof(texels), Texture2D::PixelFormat::RGBA8888, 2, 2,
                                          Size(2, 2)));
        GLProgram* program =
            GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
        // The tests call the atlas's draw methods directly, so the program and its uniforms must
        // be current beforehand. The identity matrix adds no transform of its own to the slot
        // coordinates.
        program->use();
        program->setUniformsForBuiltins(Mat4::IDENTITY);
    }

    void TearDown() override {
        // TearDown also runs after a skipped or failed SetUp, when both pointers are still null,
        // and after a test that released the atlas itself and cleared the pointer.
        if (atlas) atlas->release();
        if (texture) texture->release();
        DrawingTest::TearDown();
    }

    // The fixture keeps the reference from new and gives it back in TearDown, so call this once
    // per test: a second call would leak the first atlas. The check is an EXPECT because a fatal
    // assertion needs a function returning void.
    TextureAtlas& makeAtlas(ssize_t capacity) {
        atlas = new TextureAtlas();
        EXPECT_TRUE(atlas->initWithTexture(texture, capacity));
        return *atlas;
    }

    void add(int slot, float u, float v) { put(slot, slot, u, v); }

    // The quad at index shows in the slot.
    void put(ssize_t index, int slot, float u, float v) {
        TexturedQuad quad = slotQuad(slot, u, v);
        // Updating at or past the number of quads in use extends that number to index + 1; the
        // quads skipped on the way stay empty and show nothing.
        atlas->updateQuad(&quad, index);
    }

    // The centre pixel of quad slot i.
    Pixel slotPixel(int slot) const { return pixel(16 * (slot % 4) + 6, 20 * (slot / 4) + 10); }

    // Without a clear between draws, a slot painted earlier would hide that a later draw missed
    // it.
    void clearFrame() const { glClear(GL_COLOR_BUFFER_BIT); }

    // Uploads of quads to the vertex buffer.
    static int uploads(const GLCallRecorder& gl) {
        // Both ways of filling the buffer are counted, so the sum holds whether the atlas copies
        // into it or maps it.
        return gl.count("glBufferSubData") + gl.count("glMapBufferOES");
    }

    // Lives until the fixture is destroyed, after TearDown, so the atlas is released under the
    // same capability it was created with.
    std::optional<CapabilityOverride> noVAO;
    Texture2D* texture = nullptr;
    TextureAtlas* atlas = nullptr;
};

TEST_P(TextureAtlasDrawTest, TwoQuadsShowTheirTexels) {
    makeAtlas(4);
    add(0, kLow, kLow);
    add(1, kHigh, kHigh);
    atlas->drawQuads();

    EXPECT_EQ(slotPixel(0), kRedPixel);
    EXPECT_EQ(slotPixel(1), kWhitePixel);
    // Quad 0 ends at x = 12 and quad 1 starts at 16, so x = 14 falls in the gap.
    EXPECT_EQ(pixel(14, 10), kClearPixel) << "between the quads";
    EXPECT_EQ(slotPixel(2), kClearPixel);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(TextureAtlasDrawTest, EveryRangeDrawnShowsTheLatestQuads) {
    makeAtlas(4);
    add(0, kLow, kLow);
    add(1, kHigh, kLow);
    add(2, kLow, kHigh);
    add(3, kHigh, kHigh);

    // The count comes first, then the start index: this draws quads 0 and 1.
    atlas->drawNumberOfQuads(2, 0);
    EXPECT_EQ(slotPixel(0), kRedPixel);
    EXPECT_EQ(slotPixel(1), kGreenPixel);
    EXPECT_EQ(slotPixel(2), kClearPixel);

    // The other half was never drawn: it must reach the buffer all the same.
    clearFrame();
    atlas->drawNumberOfQuads(2, 2);
    EXPECT_EQ(slotPixel(0), kClearPixel);
    EXPECT_EQ(slotPixel(2), kBluePixel);
    EXPECT_EQ(slotPixel(3), kWhitePixel);

    clearFrame();
    // Quad 0 has been uploaded already, so this change must cause another upload; otherwise slot 0
    // would still show red.
    add(0, kHigh, kHigh);
    atlas->drawQuads();
    EXPECT_EQ(slotPixel(0), kWhitePixel);
    EXPECT_EQ(slotPixel(1), kGreenPixel);
    EXPECT_EQ(slotPixel(3), kWhitePixel);
}

TEST_P(TextureAtlasDrawTest, ResizedAtlasDrawsTheNewQuads) {
    makeAtlas(1);
    add(0, kLow, kLow);
    atlas->drawQuads();
    ASSERT_TRUE(atlas->resizeCapacity(3));
    // Index 2 exists only since the resize. Quad 1 is never set and stays empty, while quad 0 must
    // survive the move to the larger capacity.
    add(2, kLow, kHigh);
    clearFrame();
    atlas->drawQuads();
    EXPECT_EQ(slotPixel(0), kRedPixel);
    EXPECT_EQ(slotPixel(2), kBluePixel);
}

TEST_P(TextureAtlasDrawTest, UploadsOnlyWhenDirty) {
    makeAtlas(4);
    add(0, kLow, kLow);
    add(1, kLow, kLow);
    atlas->drawQuads();

    // Recording starts after the first draw, so its upload isn't counted.
    GLCallRecorder gl;
    // Merely asking for the quads marks the atlas dirty: the next draw uploads once although
    // nothing was written.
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
    // The statistics are running totals, so the checks compare against these starting values.
    const ssize_t batches = renderer()->getDrawnBatches();
    const ssize_t vertices = renderer()->getDrawnVertices();

    GLCallRecorder gl;
    // Quads 1 to 3. A quad takes six 2-byte indices, so the count is 3 * 6 = 18 and skipping one
    // quad moves 6 * 2 = 12 bytes into the index buffer.
    atlas->drawNumberOfQuads(3, 1);
    ASSERT_EQ(gl.count("glDrawElements"), 1) << gl.format();
    // 18 indices from the second quad's: byte offset 12.
    EXPECT_EQ(gl.last("glDrawElements")->args,
              (std::vector<int64_t>{GL_TRIANGLES, 18, GL_UNSIGNED_SHORT, 12}));
    EXPECT_EQ(renderer()->getDrawnBatches(), batches + 1);
    // Vertices are counted by index, six per quad, not by the four corners.
    EXPECT_EQ(renderer()->getDrawnVertices(), vertices + 18);
    // Shows that the parameter really selects the path: vertex array calls appear with true and
    // are absent with false.
    EXPECT_EQ(gl.count("glGenVertexArraysOES") + gl.count("glBindVertexArrayOES") > 0, GetParam());

    // A range past the capacity draws nothing.
    gl.clear();
    // 4 + 3 = 7 exceeds the capacity of 6, and the range is refused whole rather than cut short.
    atlas->drawNumberOfQuads(3, 4);
    EXPECT_TRUE(gl.calls().empty()) << gl.format();
    EXPECT_EQ(renderer()->getDrawnBatches(), batches + 1);
}

TEST_P(TextureAtlasDrawTest, EmptyAtlasIssuesNoGLCall) {
    // A capacity of zero is a valid atlas; makeAtlas expects its initialisation to succeed.
    makeAtlas(0);
    GLCallRecorder gl;
    atlas->drawQuads();
    EXPECT_TRUE(gl.calls().empty()) << gl.format();
}

TEST_P(TextureAtlasDrawTest, AtlasWithoutTextureDrawsWithNone) {
    // Built by hand because makeAtlas passes the fixture's texture.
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
    // Cleared so that TearDown doesn't release the atlas a second time.
    atlas = nullptr;
    EXPECT_EQ(gl.count("glDeleteBuffers"), 1) << gl.format();
    EXPECT_EQ(gl.count("glDeleteVertexArraysOES"), GetParam() ? 1 : 0) << gl.format();
}

TEST_P(TextureAtlasDrawTest, QuadsPastTheFirstChunkAreDrawn) {
    // Two full chunks and one of eight quads. The four visible quads sit at the first and last
    // index of chunk 0, the first of chunk 1 and the last of chunk 2.
    makeAtlas(2 * kChunk + 8);
    put(0, 0, kLow, kLow);
    put(kChunk - 1, 1, kHigh, kLow);
    put(kChunk, 2, kLow, kHigh);
    put(2 * kChunk + 7, 3, kHigh, kHigh);
    ASSERT_EQ(atlas->getTotalQuads(), 2 * kChunk + 8);

    const ssize_t batches = renderer()->getDrawnBatches();
    GLCallRecorder gl;
    atlas->drawQuads();
    EXPECT_EQ(gl.count("glDrawElements"), 3) << "one per chunk";
    EXPECT_EQ(renderer()->getDrawnBatches(), batches + 3);
    EXPECT_EQ(slotPixel(0), kRedPixel);
    EXPECT_EQ(slotPixel(1), kGreenPixel);
    EXPECT_EQ(slotPixel(2), kBluePixel);
    EXPECT_EQ(slotPixel(3), kWhitePixel);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(TextureAtlasDrawTest, RangeAcrossAChunkBoundaryDrawsItsQuadsOnly) {
    makeAtlas(kChunk + 8);
    // White quads directly outside the range, at kChunk - 3 and kChunk + 2, and at index 0 would
    // show in slots 4 to 6 if the draw reached too far.
    put(0, 4, kHigh, kHigh);
    put(kChunk - 3, 5, kHigh, kHigh);
    put(kChunk - 2, 0, kLow, kLow);
    put(kChunk - 1, 1, kHigh, kLow);
    put(kChunk, 2, kLow, kHigh);
    put(kChunk + 1, 3, kHigh, kHigh);
    put(kChunk + 2, 6, kHigh, kHigh);

    GLCallRecorder gl;
    atlas->drawNumberOfQuads(4, kChunk - 2);
    ASSERT_EQ(gl.count("glDrawElements"), 2) << gl.format();
    // The last two quads of the first chunk, then the first two of the second in its own indices.
    EXPECT_EQ(gl.callsNamed("glDrawElements").front().args,
              (std::vector<int64_t>{GL_TRIANGLES, 12, GL_UNSIGNED_SHORT, (kChunk - 2) * 12}));
    // Quad kChunk is drawn from index offset 0, so it is the vertex attributes that must lead to
    // the second chunk.
    EXPECT_EQ(gl.last("glDrawElements")->args,
              (std::vector<int64_t>{GL_TRIANGLES, 12, GL_UNSIGNED_SHORT, 0}));
    EXPECT_EQ(slotPixel(0), kRedPixel);
    EXPECT_EQ(slotPixel(1), kGreenPixel);
    EXPECT_EQ(slotPixel(2), kBluePixel);
    EXPECT_EQ(slotPixel(3), kWhitePixel);
    for (int outside : {4, 5, 6}) EXPECT_EQ(slotPixel(outside), kClearPixel) << "slot " << outside;

    // The next draw of the first chunk finds its attributes again.
    clearFrame();
    atlas->drawNumberOfQuads(1, 0);
    EXPECT_EQ(slotPixel(4), kWhitePixel);
    // If the attributes still pointed at chunk 1, index 0 would fetch quad kChunk and slot 2 would
    // turn blue.
    EXPECT_EQ(slotPixel(2), kClearPixel);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// An edit of an atlas that spans two chunks, and the slots drawn after it (clear elsewhere).
struct ChunkEditStep {
    const char* name;
    std::function<void(TextureAtlas&)> edit;
    std::vector<std::pair<int, Pixel>> drawn;
};

TEST_P(TextureAtlasDrawTest, EditsAcrossTheChunkBoundaryKeepTheRightQuadsDrawn) {
    // Empty quads up to the boundary, then red in chunk 0's last quad and green in chunk 1's first.
    makeAtlas(kChunk + 4);
    put(kChunk - 1, 0, kLow, kLow);
    put(kChunk, 1, kHigh, kLow);
    TexturedQuad blue = slotQuad(2, kLow, kHigh);
    TexturedQuad white = slotQuad(3, kHigh, kHigh);
    TexturedQuad empty;

    // The steps share one atlas and build on each other, so their order matters. Green starts at
    // kChunk, moves to kChunk + 1 with the insertion, to kChunk - 1 when two are removed, and to
    // kChunk - 2 once blue is gone. It stays there, so the final shrink to kChunk quads keeps
    // green and cuts off white at 2 * kChunk + 5.
    const ChunkEditStep steps[] = {
        {"as made", [](TextureAtlas&) {}, {{0, kRedPixel}, {1, kGreenPixel}}},
        {"insert at the front pushes red over the boundary",
         [&](TextureAtlas& a) { a.insertQuad(&empty, 0); },
         {{0, kRedPixel}, {1, kGreenPixel}}},
        {"update red, the first quad of chunk 1",
         [&](TextureAtlas& a) { a.updateQuad(&blue, kChunk); },
         {{1, kGreenPixel}, {2, kBluePixel}}},
        {"remove two at the front pulls green back over the boundary",
         [](TextureAtlas& a) { a.removeQuadsAtIndex(0, 2); },
         {{1, kGreenPixel}, {2, kBluePixel}}},
        {"remove blue, green takes its place",
         [](TextureAtlas& a) { a.removeQuadAtIndex(kChunk - 2); },
         {{1, kGreenPixel}}},
        {"grow and add past the old capacity",
         [&](TextureAtlas& a) {
             ASSERT_TRUE(a.resizeCapacity(3 * kChunk));
             // Removals leave their old quads past the end; clear them before the update takes them in.
             a.fillWithEmptyQuadsFromIndex(a.getTotalQuads(), a.getCapacity() - a.getTotalQuads());
             a.updateQuad(&white, 2 * kChunk + 5);
         },
         {{1, kGreenPixel}, {3, kWhitePixel}}},
        {"shrink into one chunk",
         [](TextureAtlas& a) { ASSERT_TRUE(a.resizeCapacity(kChunk)); },
         {{1, kGreenPixel}}},
    };
    for (const ChunkEditStep& step : steps) {
        SCOPED_TRACE(step.name);
        step.edit(*atlas);
        clearFrame();
        atlas->drawQuads();
        for (int slot = 0; slot < 4; ++slot) {
            Pixel expected = kClearPixel;
            for (const auto& [drawnSlot, colour] : step.drawn)
                if (drawnSlot == slot) expected = colour;
            EXPECT_EQ(slotPixel(slot), expected) << "slot " << slot;
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Bool() supplies false and true, and the lambda turns them into readable test name suffixes.
INSTANTIATE_TEST_SUITE_P(VAO, TextureAtlasDrawTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithVAO" : "WithoutVAO";
                         });

} // namespace
} // namespace kite
