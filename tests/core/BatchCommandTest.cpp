/*
 * Draws a texture atlas through a BatchCommand placed between two quad commands, then checks the
 * GL calls, the renderer's counters and the pixels. The batch must split the quads into separate
 * draws, apply its own model-view, and not disturb the texture of the quad that follows. The
 * fixture builds a red atlas of two quads, and the test runs once for each GL path listed at the
 * end.
 */
#include "renderer/BatchCommand.h"

#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/QuadCommand.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"

#include "RendererTestFixture.h"
#include "support/GLCallRecorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace kite {
namespace {

using test::GLCallRecorder;

class BatchCommandTest : public test::RendererFixture, public ::testing::WithParamInterface<test::GLPath> {
protected:
    void SetUp() override {
        test::RendererFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it has to be
        // checked here before any GL work.
        if (HasFatalFailure()) return;
        usePath(GetParam());
        auto* red = new Texture2D();
        ASSERT_TRUE(red->initWithData(kRed.data(), 4, Texture2D::PixelFormat::RGBA8888, 1, 1, Size(1, 1)));
        _atlas = TextureAtlas::create(red, 2);
        red->release();
        ASSERT_NE(_atlas, nullptr);
        // Paired with the release in TearDown, which tests for null because SetUp can stop before
        // the atlas exists.
        _atlas->retain();
        TexturedQuad left = quad(0, 0, 8, 8), right = quad(16, 0, 8, 8);
        _atlas->updateQuad(&left, 0);
        _atlas->updateQuad(&right, 1);
    }
    void TearDown() override {
        if (_atlas) _atlas->release();
        test::RendererFixture::TearDown();
    }

    TextureAtlas* _atlas = nullptr;
};

TEST_P(BatchCommandTest, AtlasDrawsInOneCallBetweenFlushedQuads) {
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram("ShaderPositionTextureColor");
    ASSERT_NE(program, nullptr);
    BatchCommand batch;
    // Moves the left quad from x 0..8 to 8..16 and the right one from 16..24 to 24..32, both to y
    // 16..24. The red pixels read below, (12,20) and (28,20), are their centres.
    batch.init(0, program, BlendFunc::DISABLE, _atlas, translation(8, 16));
    EXPECT_EQ(batch.getTextureID(), _atlas->getTexture()->getName());

    const GLuint green = texture(kGreen);
    const TexturedQuad before = quad(0, 0, 8, 8), after = quad(48, 0, 8, 8);
    QuadCommand first, last;
    first.init(0, green, quadState(), BlendFunc::DISABLE, &before, 1, Mat4::IDENTITY);
    last.init(0, green, quadState(), BlendFunc::DISABLE, &after, 1, Mat4::IDENTITY);
    renderer()->addCommand(&first);
    renderer()->addCommand(&batch);
    renderer()->addCommand(&last);

    GLCallRecorder gl;
    renderer()->render();

    std::vector<int64_t> counts;
    for (const auto& call : gl.callsNamed("glDrawElements")) counts.push_back(call.args[1]);
    EXPECT_EQ(counts, (std::vector<int64_t>{6, 12, 6})) << gl.format();
    EXPECT_EQ(renderer()->getDrawnBatches(), 3);
    // This counter adds up indices, six per quad: 6 + 12 + 6 = 24. Counting four corners per quad
    // would give 16.
    EXPECT_EQ(renderer()->getDrawnVertices(), 24);
    EXPECT_EQ(pixel(4, 4), kGreen);
    EXPECT_EQ(pixel(12, 20), kRed) << "the atlas ignored the command's model-view";
    EXPECT_EQ(pixel(28, 20), kRed);
    EXPECT_EQ(pixel(52, 4), kGreen) << "the quad after the batch drew with the atlas's texture";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Paths, BatchCommandTest, ::testing::Values(test::kVAOMapped, test::kNoVAO),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kite
