/*
 * Checks how the renderer draws mesh commands: which set-up neighbours share, and when a mesh's
 * render state is undone. The fixture builds one vertex and one index buffer, and each command
 * draws from them with its own position and colour. The tests record GL calls during render() and
 * read pixels afterwards, so both the calls and the picture are checked. Each test runs once with
 * vertex array objects and once without.
 */
#include "renderer/MeshCommand.h"

#include "renderer/QuadCommand.h"

#include "RendererTestFixture.h"
#include "support/GLCallRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kite {
namespace {

using test::GLCallRecorder;

// An 8 x 8 square at the origin in its own buffers, drawn with "ShaderPositionTexture_uColor".
class MeshCommandTest : public test::RendererFixture, public ::testing::WithParamInterface<test::GLPath> {
protected:
    void SetUp() override {
        test::RendererFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so this one has to
        // stop by itself.
        if (HasFatalFailure()) return;
        usePath(GetParam());
        _white = texture({255, 255, 255, 255});
        // Four vertices of five floats: x, y, z, then u, v. That gives the stride of 20 bytes and
        // the texture offset of 12 used below.
        const float vertices[] = {0, 0, 0, 0, 0, 8, 0, 0, 1, 0, 0, 8, 0, 0, 1, 8, 8, 0, 1, 1};
        const GLushort indices[] = {0, 1, 2, 2, 1, 3};
        glGenBuffers(2, _buffers);
        glBindBuffer(GL_ARRAY_BUFFER, _buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

        _state = GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTexture_uColor");
        ASSERT_NE(_state, nullptr);
        // With a buffer bound, the last argument is a byte offset, so nullptr means the start of
        // the buffer.
        _state->setVertexAttribPointer("a_position", 3, GL_FLOAT, GL_FALSE, 20, nullptr);
        _state->setVertexAttribPointer("a_texCoord", 2, GL_FLOAT, GL_FALSE, 20,
                                       reinterpret_cast<const GLvoid*>(12));
    }
    void TearDown() override {
        // If SetUp stopped early the names are still 0, which glDeleteBuffers ignores.
        glDeleteBuffers(2, _buffers);
        test::RendererFixture::TearDown();
    }

    // Queues the mesh by pointer, so the caller must keep it alive until render() has run. The
    // colour belongs to the command, not to the shared program state.
    void add(MeshCommand& mesh, float x, float y, const Vec4& color) {
        mesh.init(0, _white, _state, BlendFunc::DISABLE, _buffers[0], _buffers[1], GL_TRIANGLES,
                  GL_UNSIGNED_SHORT, 6, translation(x, y));
        mesh.setDisplayColor(color);
        renderer()->addCommand(&mesh);
    }

    GLuint _white = 0;
    GLuint _buffers[2] = {};
    GLProgramState* _state = nullptr;
};

TEST_P(MeshCommandTest, SameMaterialSharesOneBatchSetUp) {
    MeshCommand red, blue;
    add(red, 0, 0, Vec4(1, 0, 0, 1));
    add(blue, 16, 0, Vec4(0, 0, 1, 1));
    // Position and colour are no part of the material, so the two meshes may share a set-up.
    ASSERT_EQ(red.getMaterialID(), blue.getMaterialID());

    GLCallRecorder gl;
    renderer()->render();

    EXPECT_EQ(gl.count("glDrawElements"), 2) << gl.format();
    // One set-up: one VAO made, or the vertex buffer bound once.
    if (GetParam().vao) {
        EXPECT_EQ(gl.count("glGenVertexArraysOES"), 1) << gl.format();
    } else {
        int vertexBufferBinds = 0;
        // Counts only binds of this test's vertex buffer; unbinding and other buffers do not
        // matter.
        for (const auto& call : gl.callsNamed("glBindBuffer"))
            vertexBufferBinds += call.args[0] == GL_ARRAY_BUFFER && call.args[1] == _buffers[0];
        EXPECT_EQ(vertexBufferBinds, 1) << gl.format();
    }
    // Sharing a set-up does not merge draws: two meshes of 6 indices give 2 batches and 12
    // vertices.
    EXPECT_EQ(renderer()->getDrawnBatches(), 2);
    EXPECT_EQ(renderer()->getDrawnVertices(), 12);
    EXPECT_EQ(pixel(4, 4), kRed);
    EXPECT_EQ(pixel(20, 4), kBlue);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(MeshCommandTest, RenderStateIsUndoneWhenTheBatchCloses) {
    MeshCommand plain, depthTested;
    add(plain, 0, 0, Vec4(1, 0, 0, 1));
    add(depthTested, 16, 0, Vec4(0, 0, 1, 1));
    depthTested.setDepthTestEnabled(true);
    // The depth test has to change the material ID, or the second mesh would join the first one's
    // batch and its state.
    ASSERT_NE(plain.getMaterialID(), depthTested.getMaterialID());
    const TexturedQuad square = quad(32, 0, 8, 8);
    // A command of another type closes the mesh batch, which must switch the depth test off before
    // the quad is drawn.
    QuadCommand after;
    after.init(0, texture(kGreen), quadState(), BlendFunc::DISABLE, &square, 1, Mat4::IDENTITY);
    renderer()->addCommand(&after);

    GLCallRecorder gl;
    renderer()->render();

    std::vector<std::string> sequence;
    for (const auto& call : gl.calls()) {
        if (call.name == "glDrawElements") sequence.push_back("draw " + std::to_string(call.args[1]));
        // Keeps only draws and depth test switches, so that their relative order can be compared;
        // the number is the index count.
        if ((call.name == "glEnable" || call.name == "glDisable") && call.args[0] == GL_DEPTH_TEST)
            sequence.push_back(call.name);
    }
    EXPECT_EQ(sequence, (std::vector<std::string>{"draw 6", "glEnable", "draw 6", "glDisable", "draw 6"}));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(pixel(4, 4), kRed);
    EXPECT_EQ(pixel(20, 4), kBlue);
    EXPECT_EQ(pixel(36, 4), kGreen);
}

INSTANTIATE_TEST_SUITE_P(Paths, MeshCommandTest, ::testing::Values(test::kVAOMapped, test::kNoVAO),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kite
