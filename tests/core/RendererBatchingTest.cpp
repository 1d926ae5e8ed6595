/*
 * Checks how the renderer gathers quad commands into batches, uploads them and draws them.
 * Commands are queued by pointer; render() copies their quads, already transformed, into one
 * buffer and issues a draw when the material changes, another kind of command comes or the buffer
 * is full. The tests compare the recorded draw calls with exact index counts and offsets, then
 * read pixels to see that each quad landed in its place. Each test runs for three ways of filling
 * the buffer: mapped with vertex array objects, unmapped with them, and without them.
 */
#include "renderer/CustomCommand.h"
#include "renderer/QuadCommand.h"

#include "RendererTestFixture.h"
#include "support/GLCallRecorder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace kite {
namespace {

using test::GLCall;
using test::GLCallRecorder;

// Counted in quads, not bytes: each quad takes four vertices and six indices.
constexpr int kFill = Renderer::VBO_SIZE;

// Quad batching over each way of reaching the vertex buffer.
class RendererBatchingTest : public test::RendererFixture,
                             public ::testing::WithParamInterface<test::GLPath> {
protected:
    void SetUp() override {
        test::RendererFixture::SetUp();
        if (HasFatalFailure()) return;
        const test::GLPath& path = GetParam();
        if (path.vao) {
            // A driver without the feature fails the test instead of skipping it, so a path cannot
            // go untested unnoticed.
            ASSERT_TRUE(Configuration::getInstance()->supportsShareableVAO()) << "the driver has no VAOs";
        }
        if (path.mapBuffer) {
            ASSERT_TRUE(Configuration::getInstance()->supportsMapBuffer()) << "the driver cannot map buffers";
        }
        usePath(path);
        _red = texture(kRed);
        _green = texture(kGreen);
    }

    // Neither the command nor the quads are copied here; both must stay alive and in place until
    // render() has run.
    void add(QuadCommand& command, const TexturedQuad* quads, ssize_t count, GLuint textureId,
             const Mat4& mv = Mat4::IDENTITY, GLProgramState* state = quadState()) {
        command.init(0, textureId, state, BlendFunc::DISABLE, quads, count, mv);
        renderer()->addCommand(&command);
    }

    // Flattens each draw into two numbers: the index count and the byte offset into the index
    // buffer. A quad has six 2-byte indices, so each quad moves the offset by 12.
    static std::vector<int64_t> drawArgs(const GLCallRecorder& gl) {
        std::vector<int64_t> counts;
        for (const auto& call : gl.callsNamed("glDrawElements")) {
            counts.push_back(call.args[1]);
            counts.push_back(call.args[3]);
        }
        return counts;
    }

    GLuint _red = 0;
    GLuint _green = 0;
};

TEST_P(RendererBatchingTest, SameMaterialIsOneDrawCallInWorldCoordinates) {
    // One quad shape, placed three times by the model-view alone.
    const TexturedQuad square = quad(0, 0, 8, 8);
    QuadCommand commands[3];
    // The squares start at x = 8, 24 and 40 and are 8 wide, so x = 20 lies in the first gap.
    // Different model-views do not split the batch because the corners are transformed before the
    // upload.
    for (int i = 0; i < 3; ++i) add(commands[i], &square, 1, _red, translation(8.0f + 16.0f * i, 8));
    ASSERT_NE(commands[0].getMaterialID(), 0u);

    GLCallRecorder gl;
    renderer()->render();

    EXPECT_EQ(drawArgs(gl), (std::vector<int64_t>{18, 0})) << gl.format();
    EXPECT_EQ(renderer()->getDrawnBatches(), 1);
    EXPECT_EQ(renderer()->getDrawnVertices(), 18);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pixel(12 + 16 * i, 12), kRed) << "quad " << i;
    EXPECT_EQ(pixel(20, 12), kClear);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The copied corners go through the model-view's scale, rotation and skew as well as its
// translation: each case reads a pixel that only the full transform covers and one that only a
// part of it would.
TEST_P(RendererBatchingTest, CornersGoThroughTheWholeModelView) {
    struct Case {
        const char* name;
        Mat4 mv;
        int insideX, insideY;
        int outsideX, outsideY;
    };
    // Builds a flat transform by columns: x' = m0 * x + m4 * y + tx and y' = m1 * x + m5 * y + ty.
    auto matrix = [](float m0, float m1, float m4, float m5, float tx, float ty) {
        Mat4 m = translation(tx, ty);
        m.m[0] = m0, m.m[1] = m1, m.m[4] = m4, m.m[5] = m5;
        return m;
    };
    // The scaled square covers x 10 to 34 and y 10 to 26; with the factors swapped it would cover
    // (12, 28). The rotated one covers x 32 to 40, where translation alone would give 40 to 48.
    // The skewed one reaches x = 23 near its top edge but not near its bottom.
    const Case cases[] = {
        {"scale 3 x 2", matrix(3, 0, 0, 2, 10, 10), 30, 22, 12, 28},
        {"rotation by 90 degrees", matrix(0, 1, -1, 0, 40, 10), 34, 16, 44, 16},
        {"skew, x grows with y", matrix(1, 0, 1, 1, 10, 40), 23, 47, 23, 41},
    };
    const TexturedQuad square = quad(0, 0, 8, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one framebuffer, so red left from the case before would spoil the check
        // outside the square.
        glClear(GL_COLOR_BUFFER_BIT);
        QuadCommand command;
        add(command, &square, 1, _red, c.mv);
        renderer()->render();
        EXPECT_EQ(pixel(c.insideX, c.insideY), kRed);
        EXPECT_EQ(pixel(c.outsideX, c.outsideY), kClear);
    }
}

TEST_P(RendererBatchingTest, UploadFollowsTheCapabilities) {
    const TexturedQuad square = quad(0, 0, 8, 8);
    QuadCommand command;
    add(command, &square, 1, _red);

    GLCallRecorder gl;
    renderer()->render();

    const test::GLPath& path = GetParam();
    // Mapping is used only together with vertex array objects; a driver that can map but runs
    // without them still uploads with data.
    EXPECT_EQ(gl.count("glMapBufferOES"), path.vao && path.mapBuffer ? 1 : 0) << gl.format();
    EXPECT_EQ(gl.count("glBindVertexArrayOES") > 0, path.vao) << gl.format();
    // The store is always re-specified for exactly the waiting quads; with data unless mapped.
    const GLCall* store = gl.last("glBufferData");
    ASSERT_NE(store, nullptr);
    // One quad is four vertices of 24 bytes. A mapped upload passes a null pointer here and writes
    // the data afterwards.
    EXPECT_EQ(store->args[1], 96);
    EXPECT_EQ(store->args[2] == 0, path.vao && path.mapBuffer);
    // A vertex array object remembers the three attribute pointers from its set-up, before
    // recording began; without one they are set for the draw.
    EXPECT_EQ(gl.count("glVertexAttribPointer"), path.vao ? 0 : 3);
    EXPECT_EQ(pixel(4, 4), kRed);
}

TEST_P(RendererBatchingTest, CustomCommandSplitsTheBatchAndTheMaterialIsAppliedAgain) {
    const TexturedQuad left = quad(0, 0, 8, 8), right = quad(16, 0, 8, 8);
    QuadCommand first, second;
    CustomCommand between;
    add(first, &left, 1, _red);
    // Binds another texture through the cache, as any custom drawer may.
    between.init(0);
    // The renderer cannot know what a custom command changes. If it trusted the last material ID,
    // the second quad, whose ID is the same, would be drawn green.
    between.func = [this] { GL::bindTexture2D(_green); };
    renderer()->addCommand(&between);
    add(second, &right, 1, _red);

    GLCallRecorder gl;
    renderer()->render();

    // Both draws start at offset 0: the first quad is drawn before the custom command runs, and
    // the buffer is filled anew after it.
    EXPECT_EQ(drawArgs(gl), (std::vector<int64_t>{6, 0, 6, 0})) << gl.format();
    EXPECT_EQ(renderer()->getDrawnBatches(), 2);
    EXPECT_EQ(pixel(20, 4), kRed) << "the second quad drew with the custom command's texture";
}

TEST_P(RendererBatchingTest, MaterialZeroIsNeverBatched) {
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgramName("ShaderLabelNormal");
    ASSERT_NE(state, nullptr);
    int applications = 0;
    // The callback runs each time the state is applied, so it counts how often the material was
    // set.
    state->setUniformCallback("u_textColor", [&applications](GLProgram*, Uniform*) { ++applications; });
    const TexturedQuad square = quad(0, 0, 8, 8);
    QuadCommand commands[3];
    for (auto& command : commands) add(command, &square, 1, _red, Mat4::IDENTITY, state);
    ASSERT_EQ(commands[0].getMaterialID(), 0u);

    GLCallRecorder gl;
    renderer()->render();

    // One upload serves all three draws, each one quad further on: offsets 0, 12 and 24.
    EXPECT_EQ(drawArgs(gl), (std::vector<int64_t>{6, 0, 6, 12, 6, 24})) << gl.format();
    EXPECT_EQ(applications, 3);
    EXPECT_EQ(renderer()->getDrawnBatches(), 3);
}

TEST_P(RendererBatchingTest, AProgramStateWithItsOwnArraysStillDrawsFromTheQuadBuffer) {
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTexture_uColor");
    ASSERT_NE(state, nullptr);
    // White leaves the texture's red unchanged, so the pixel check depends only on where the quad
    // lands.
    state->setUniformVec4("u_color", Vec4(1, 1, 1, 1));
    // Arrays for some mesh of its own: applying the state enables them and unbinds any VAO.
    state->setVertexAttribPointer("a_position", 3, GL_FLOAT, GL_FALSE, 20, nullptr);
    state->setVertexAttribPointer("a_texCoord", 2, GL_FLOAT, GL_FALSE, 20,
                                  reinterpret_cast<const GLvoid*>(12));
    const TexturedQuad square = quad(8, 8, 8, 8);
    QuadCommand command;
    add(command, &square, 1, _red, Mat4::IDENTITY, state);

    renderer()->render();

    // Had the mesh's 20-byte layout stayed in force, the quad buffer's 24-byte vertices would be
    // misread and the square would be out of place.
    EXPECT_EQ(pixel(12, 12), kRed);
    EXPECT_EQ(pixel(4, 4), kClear);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(RendererBatchingTest, AFullBufferIsDrawnBeforeTheNextQuad) {
    // 10922 quads off screen, then one quad that must land at the start of a new fill.
    std::vector<TexturedQuad> full(kFill, quad(-100, -100, 1, 1));
    const TexturedQuad square = quad(4, 4, 8, 8);
    QuadCommand big, next;
    add(big, full.data(), kFill, _red);
    add(next, &square, 1, _red);

    GLCallRecorder gl;
    renderer()->render();

    // 10922 * 6 = 65532 indices fill the first draw, and the next quad starts again at offset 0. A
    // full buffer alone is no change of material, so one texture bind is enough.
    EXPECT_EQ(drawArgs(gl), (std::vector<int64_t>{65532, 0, 6, 0})) << gl.format();
    EXPECT_EQ(renderer()->getDrawnVertices(), 65538);
    EXPECT_EQ(gl.count("glBindTexture"), 1) << "the material was applied again after the full buffer";
    EXPECT_EQ(pixel(8, 8), kRed);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(RendererBatchingTest, ACommandOfMoreQuadsThanTheBufferIsDrawnInParts) {
    // 2 x 10922 + 100 quads; only the first and the last are visible.
    const ssize_t count = 2 * kFill + 100;
    std::vector<TexturedQuad> quads(static_cast<size_t>(count), quad(-100, -100, 1, 1));
    quads.front() = quad(0, 0, 8, 8);
    quads.back() = quad(32, 32, 8, 8);
    QuadCommand huge, after;
    const TexturedQuad square = quad(48, 0, 8, 8);
    add(huge, quads.data(), count, _red);
    add(after, &square, 1, _green);

    GLCallRecorder gl;
    renderer()->render();

    // Two full parts, then the remaining 100 quads as 600 indices. The green quad goes into the
    // same fill behind them, at 100 * 12 = 1200 bytes.
    EXPECT_EQ(drawArgs(gl), (std::vector<int64_t>{65532, 0, 65532, 0, 600, 0, 6, 1200})) << gl.format();
    EXPECT_EQ(renderer()->getDrawnBatches(), 4);
    // The extra one is the green quad; a vertex is counted for each index drawn.
    EXPECT_EQ(renderer()->getDrawnVertices(), 6 * (count + 1));
    EXPECT_EQ(pixel(4, 4), kRed);
    EXPECT_EQ(pixel(36, 36), kRed) << "the last part did not draw the command's last quads";
    EXPECT_EQ(pixel(52, 4), kGreen);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(RendererBatchingTest, RunsOfOneMaterialCrossTheBufferEndEachQuadInItsOwnPlace) {
    // One-quad commands, each placed by its own model-view: a red run filling all but the last
    // slot, a green pair across the buffer end, then red again.
    const TexturedQuad square = quad(0, 0, 8, 8);
    // Sized at once because the renderer keeps pointers to the elements; growing the vector later
    // would move them.
    std::vector<QuadCommand> commands(kFill + 2);
    // Only the quads at the ends of the runs are put on screen, since a wrong offset or a lost
    // quad would show there. The others lie outside the window.
    auto place = [&](int i) -> Mat4 {
        if (i == 0) return translation(0, 0);
        if (i == kFill - 2) return translation(16, 0);
        if (i == kFill - 1) return translation(32, 0);
        if (i == kFill) return translation(48, 0);
        if (i == kFill + 1) return translation(0, 32);
        return translation(-100, -100);
    };
    for (int i = 0; i < kFill + 2; ++i) {
        const bool green = i == kFill - 1 || i == kFill;
        add(commands[static_cast<size_t>(i)], &square, 1, green ? _green : _red, place(i));
    }

    GLCallRecorder gl;
    renderer()->render();

    // 10921 red quads give 65526 indices, so the first green quad starts at twice that in bytes,
    // 131052. It takes the last slot; the second green quad opens the next fill at 0, with red
    // behind it at 12.
    const int64_t redRun = (kFill - 1) * 6;
    EXPECT_EQ(drawArgs(gl), (std::vector<int64_t>{redRun, 0, 6, redRun * 2, 6, 0, 6, 12})) << gl.format();
    EXPECT_EQ(renderer()->getDrawnBatches(), 4);
    EXPECT_EQ(renderer()->getDrawnVertices(), 6 * (kFill + 2));
    // One bind each for red, green and red again.
    EXPECT_EQ(gl.count("glBindTexture"), 3) << "green went on across the buffer end without a new bind";
    struct Shown {
        int x, y;
        std::array<uint8_t, 4> colour;
    };
    for (const Shown& shown : {Shown{4, 4, kRed}, Shown{20, 4, kRed}, Shown{36, 4, kGreen},
                               Shown{52, 4, kGreen}, Shown{4, 36, kRed}, Shown{12, 4, kClear}})
        EXPECT_EQ(pixel(shown.x, shown.y), shown.colour) << shown.x << ", " << shown.y;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Each render() counts from zero, so an empty frame reports nothing instead of repeating or adding
// to the figures before it.
TEST_P(RendererBatchingTest, StatisticsAreThoseOfTheLastFrame) {
    const TexturedQuad square = quad(0, 0, 8, 8);
    QuadCommand command;
    add(command, &square, 1, _red);
    renderer()->render();
    EXPECT_EQ(renderer()->getDrawnBatches(), 1);

    renderer()->render(); // nothing queued: the queues were emptied
    EXPECT_EQ(renderer()->getDrawnBatches(), 0);
    EXPECT_EQ(renderer()->getDrawnVertices(), 0);
}

// The path's name becomes the end of the test's name, so a failure tells which way of uploading
// broke.
INSTANTIATE_TEST_SUITE_P(Paths, RendererBatchingTest,
                         ::testing::Values(test::kVAOMapped, test::kVAOWithoutMapBuffer, test::kNoVAO),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kite
