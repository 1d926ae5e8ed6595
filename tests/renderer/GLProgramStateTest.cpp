/*
 * Checks how GLProgramState keeps uniform and attribute values and sends them to GL on apply.
 * States are shared through GLProgramStateCache, one for each program, and the built-in programs
 * come from GLProgramCache. A typical test sets a value, calls apply and then queries the GL
 * context, so it sees what reached the driver and not what the state believes. Both caches are
 * destroyed after each test.
 */
#include "renderer/GLProgramState.h"

#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"

#include "support/HeadlessGL.h"

namespace kite {
namespace {

class GLProgramStateTest : public test::GLTest {
protected:
    void SetUp() override {
        test::GLTest::SetUp();
        // Bindings remembered from an earlier test could make a wrapper skip a call that this test
        // needs.
        GL::invalidateStateCache();
    }
    void TearDown() override {
        // The states go first, while the programs they refer to are still there.
        GLProgramStateCache::destroyInstance();
        GLProgramCache::destroyInstance();
    }

    // Reads the value held by the GL program, not the state's own copy, so it shows what was last
    // sent.
    static Vec4 readColor(GLProgramState* state) {
        GLProgram* program = state->getGLProgram();
        GLfloat v[4] = {};
        glGetUniformfv(program->getProgram(), program->getUniformLocationForName("u_color"), v);
        return Vec4(v[0], v[1], v[2], v[3]);
    }
};

TEST_F(GLProgramStateTest, OneSharedStatePerProgram) {
    GLProgramState* first = GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP"), first);
    EXPECT_EQ(first->getReferenceCount(), 1u) << "only the cache holds it";
    // This program has only built-in uniforms, which are not counted. ShaderLabelNormal adds
    // u_textColor, hence the 1 below.
    EXPECT_EQ(first->getUniformCount(), 0u);
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName("ShaderLabelNormal")->getUniformCount(), 1u);
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName("no such program"), nullptr);
}

TEST_F(GLProgramStateTest, ApplySendsAUniformOnlyWhenItChanged) {
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTexture_uColor");
    ASSERT_NE(state, nullptr);
    state->setUniformVec4("u_color", Vec4(1, 0, 0, 1));
    state->setUniformVec4("no_such_uniform", Vec4(1, 1, 1, 1));
    state->apply(Mat4::IDENTITY);
    EXPECT_EQ(readColor(state).x, 1.0f);

    // Changes the value without the state knowing. The apply above left the program in use, which
    // glUniform4f needs. If the next apply sent the stored red again, x would read 1 instead of
    // 0.5.
    glUniform4f(state->getGLProgram()->getUniformLocationForName("u_color"), 0.5f, 0, 0, 1);
    state->apply(Mat4::IDENTITY);
    EXPECT_EQ(readColor(state).x, 0.5f) << "an unchanged value was sent again";
}

TEST_F(GLProgramStateTest, ASamplerIsAppliedOnlyOnceGivenATexture) {
    const char* vertex = "attribute vec4 a_position; void main() { gl_Position = a_position; }";
    const char* fragment =
        "uniform sampler2D u_mask; void main() { gl_FragColor = texture2D(u_mask, vec2(0.5)); }";
    GLProgram* program = GLProgram::createWithByteArrays(vertex, fragment);
    ASSERT_NE(program, nullptr);
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgram(program);
    ASSERT_NE(state->getUniformValue("u_mask"), nullptr);
    GLuint textures[2] = {};
    glGenTextures(2, textures);
    // The binding query answers for the active unit, so the unit is selected first. This goes
    // straight to GL, past the engine's remembered state.
    auto boundOn = [](GLenum unit) {
        glActiveTexture(unit);
        GLint name = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
        return name;
    };

    // What a quad draw binds on unit 0 before it applies its state stays bound.
    GL::bindTexture2D(textures[0]);
    // No texture has been given for u_mask yet, so apply must leave unit 0 alone.
    state->apply(Mat4::IDENTITY);
    EXPECT_EQ(boundOn(GL_TEXTURE0), static_cast<GLint>(textures[0]));

    state->getUniformValue("u_mask")->setTexture(textures[1], 1);
    state->apply(Mat4::IDENTITY);
    EXPECT_EQ(boundOn(GL_TEXTURE1), static_cast<GLint>(textures[1]));
    EXPECT_EQ(boundOn(GL_TEXTURE0), static_cast<GLint>(textures[0]));
    GLint unit = -1;
    glGetUniformiv(program->getProgram(), program->getUniformLocationForName("u_mask"), &unit);
    // A sampler uniform holds the number of the texture unit, not the name of the texture.
    EXPECT_EQ(unit, 1);

    // The helper moved the active unit and the textures are deleted by raw GL calls, so the
    // remembered bindings must be dropped.
    GL::invalidateStateCache();
    glDeleteTextures(2, textures);
}

TEST_F(GLProgramStateTest, AVectorReplacesACallback) {
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTexture_uColor");
    ASSERT_NE(state, nullptr);
    int calls = 0;
    state->setUniformCallback("u_color", [&calls](GLProgram*, Uniform*) { ++calls; });
    state->setUniformCallback("u_color", nullptr); // an empty callback changes nothing
    state->apply(Mat4::IDENTITY);
    EXPECT_EQ(calls, 1);

    state->setUniformVec4("u_color", Vec4(0, 0, 0.75f, 1));
    state->apply(Mat4::IDENTITY);
    // The vector has taken the callback's place, so the second apply does not raise the count.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(readColor(state).z, 0.75f);
}

TEST_F(GLProgramStateTest, AStateFollowsARelinkOfItsProgram) {
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTexture_uColor");
    ASSERT_NE(state, nullptr);
    state->setUniformVec4("u_color", Vec4(0.25f, 0, 0, 1));
    state->apply(Mat4::IDENTITY);
    GLProgramCache::getInstance()->reloadDefaultGLPrograms();
    // The rebuilt GL program starts with its uniforms at zero, so the state must send 0.25 again
    // although the value has not changed since the last apply.
    state->apply(Mat4::IDENTITY);
    EXPECT_EQ(readColor(state).x, 0.25f);
}

TEST_F(GLProgramStateTest, AHeldStateOutlivesTheCache) {
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram("ShaderPositionColor");
    GLProgramState* held = GLProgramState::getOrCreateWithGLProgram(program);
    held->retain();
    GLProgramStateCache::destroyInstance();
    // The count was 2 with the cache's reference; destroying the cache leaves the one taken above.
    EXPECT_EQ(held->getReferenceCount(), 1u);
    EXPECT_EQ(held->getGLProgram(), program);
    // The held state is still alive, so a new one cannot reuse its address and the comparison
    // means something.
    EXPECT_NE(GLProgramState::getOrCreateWithGLProgram(program), held);
    held->release();
}

TEST_F(GLProgramStateTest, AttributePointersSetTheMask) {
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgramName("ShaderPositionColor");
    ASSERT_NE(state, nullptr);
    static const GLfloat vertices[8] = {};
    // GL reads vertex data only when it draws, and this test draws nothing, so the zeros do not
    // matter.
    state->setVertexAttribPointer("a_position", 2, GL_FLOAT, GL_FALSE, 0, vertices);
    state->apply(Mat4::IDENTITY);
    // No pointer was set for a_color, so its bit must stay out of the mask.
    EXPECT_EQ(state->getVertexAttribsFlags(), GL::VERTEX_ATTRIB_FLAG_POSITION);
    GLint enabled = 0;
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, GL_TRUE);
    // An empty mask turns the array off again, so no enabled pointer is left behind for later
    // draws.
    GL::enableVertexAttribs(0);
}

} // namespace
} // namespace kite
