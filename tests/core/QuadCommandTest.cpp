/*
 * Checks how a quad command derives its material ID and what it binds when the material is used.
 * The ID decides which quads may be drawn together, so the tests compute the expected hash
 * themselves and change one ingredient at a time. They also cover the cases where the ID is 0 and
 * where it is kept from an earlier init. The last test asks GL which texture, blending and program
 * are really in force.
 */
#include "renderer/QuadCommand.h"

#include "renderer/BuiltinShaders.h"
#include "renderer/GLProgram.h"

#include "RendererTestFixture.h"

#include <gtest/gtest.h>

#define XXH_INLINE_ALL
#include <xxhash.h>
#undef XXH_INLINE_ALL

namespace kite {
namespace {

// The four 32-bit words must stand in this order and the seed must be 0, or the hash differs from
// the command's.
uint32_t expectedID(GLuint program, GLuint texture, const BlendFunc& blend) {
    const uint32_t key[4] = {program, texture, blend.src, blend.dst};
    return XXH32(key, sizeof(key), 0);
}

class QuadCommandTest : public test::RendererFixture {
protected:
    TexturedQuad _quad = quad(0, 0, 8, 8);
};

TEST_F(QuadCommandTest, MaterialIDHashesProgramTextureAndBlend) {
    GLProgramState* state = quadState();
    const GLuint program = state->getGLProgram()->getProgram();
    QuadCommand command;
    EXPECT_EQ(command.getType(), RenderCommand::Type::QUAD);
    EXPECT_EQ(command.getMaterialID(), 0u);

    // Only hashing is tested, with nothing drawn or bound, so 7 and 8 serve as plain numbers here.
    command.init(2, 7, state, BlendFunc::ALPHA_PREMULTIPLIED, &_quad, 1, Mat4::IDENTITY);
    EXPECT_EQ(command.getMaterialID(), expectedID(program, 7, BlendFunc::ALPHA_PREMULTIPLIED));
    command.init(2, 8, state, BlendFunc::ALPHA_PREMULTIPLIED, &_quad, 1, Mat4::IDENTITY);
    EXPECT_EQ(command.getMaterialID(), expectedID(program, 8, BlendFunc::ALPHA_PREMULTIPLIED));
    command.init(2, 8, state, BlendFunc::ADDITIVE, &_quad, 1, Mat4::IDENTITY);
    EXPECT_EQ(command.getMaterialID(), expectedID(program, 8, BlendFunc::ADDITIVE));

    // Uniform values are not in the hash, so a state that has uniforms gets ID 0 and two such
    // commands cannot pass for equal.
    GLProgramState* withUniforms = GLProgramState::getOrCreateWithGLProgramName("ShaderLabelNormal");
    ASSERT_GT(withUniforms->getUniformCount(), 0u);
    command.init(2, 8, withUniforms, BlendFunc::ADDITIVE, &_quad, 1, Mat4::IDENTITY);
    EXPECT_EQ(command.getMaterialID(), 0u);
}

// The ID is computed only when the state, texture or blending handed to init changes. After the
// relink a reused command therefore keeps its old ID, while a fresh one hashes the new program
// name and gets another.
TEST_F(QuadCommandTest, SameMaterialKeepsItsIDAfterARelink) {
    GLProgram* program = GLProgram::createWithByteArrays(shaders::positionTextureColorNoMVPVert,
                                                         shaders::positionTextureColorFrag);
    ASSERT_NE(program, nullptr);
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgram(program);
    QuadCommand command;
    command.init(0, 7, state, BlendFunc::DISABLE, &_quad, 1, Mat4::IDENTITY);
    const uint32_t before = command.getMaterialID();

    // A new GL program in the same object.
    ASSERT_TRUE(program->initWithByteArrays(shaders::positionTextureColorNoMVPVert,
                                            shaders::positionTextureColorFrag));
    program->link();
    program->updateUniforms();
    command.init(1, 7, state, BlendFunc::DISABLE, &_quad, 1, translation(3, 0));
    EXPECT_EQ(command.getMaterialID(), before);
    EXPECT_EQ(command.getGlobalOrder(), 1.0f);
    // Matrices are stored by columns, so element 12 is the x translation. Order and model-view are
    // taken over even though the ID is kept.
    EXPECT_EQ(command.getModelView().m[12], 3.0f);

    QuadCommand fresh;
    fresh.init(0, 7, state, BlendFunc::DISABLE, &_quad, 1, Mat4::IDENTITY);
    EXPECT_NE(fresh.getMaterialID(), before);
}

TEST_F(QuadCommandTest, UseMaterialBindsTextureBlendAndProgram) {
    // Creating green second leaves it bound, so finding red below proves that useMaterial bound
    // it.
    const GLuint red = texture(kRed);
    texture(kGreen); // now bound on unit 0
    QuadCommand command;
    command.init(0, red, quadState(), BlendFunc::ALPHA_NON_PREMULTIPLIED, &_quad, 1, Mat4::IDENTITY);
    command.useMaterial();

    GLint value = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    EXPECT_EQ(static_cast<GLuint>(value), red);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    glGetIntegerv(GL_BLEND_SRC_RGB, &value);
    EXPECT_EQ(value, GL_SRC_ALPHA);
    glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    EXPECT_EQ(static_cast<GLuint>(value), quadState()->getGLProgram()->getProgram());
}

} // namespace
} // namespace kite
