#include "renderer/GLStateCache.h"

#include "GLInteger.h"
#include "support/HeadlessGL.h"

namespace kite {
namespace {

using test::getInteger;

GLint attribEnabled(GLuint index) {
    GLint value = -1;
    glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &value);
    return value;
}

// Each test changes GL behind the cache's back: a skipped call leaves that change visible.
class GLStateCacheTest : public test::GLTest {
protected:
    void SetUp() override {
        test::GLTest::SetUp();
        while (glGetError() != GL_NO_ERROR) {
        }
        GL::invalidateStateCache();
        _program = test::linkTrivialProgram();
        glGenTextures(2, _textures);
    }
    void TearDown() override {
        GL::useProgram(0);
        GL::enableVertexAttribs(0);
        GL::blendFunc(GL_ONE, GL_ZERO);
        glDeleteTextures(2, _textures);
        glDeleteProgram(_program);
        GL::invalidateStateCache();
    }
    GLuint _program = 0;
    GLuint _textures[2] = {};
};

TEST_F(GLStateCacheTest, UseProgramSkipsTheSameProgramUntilInvalidated) {
    GL::useProgram(_program);
    EXPECT_EQ(getInteger(GL_CURRENT_PROGRAM), static_cast<GLint>(_program));
    glUseProgram(0);
    GL::useProgram(_program);
    EXPECT_EQ(getInteger(GL_CURRENT_PROGRAM), 0) << "a repeated request reached GL";

    GL::invalidateStateCache();
    GL::useProgram(_program);
    EXPECT_EQ(getInteger(GL_CURRENT_PROGRAM), static_cast<GLint>(_program));
}

TEST_F(GLStateCacheTest, DeleteProgramForgetsTheCurrentProgram) {
    const GLuint doomed = test::linkTrivialProgram();
    GL::useProgram(doomed);
    GL::deleteProgram(doomed);
    glUseProgram(0); // the deferred deletion happens here
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The request reaches GL again, which rejects the deleted name.
    GL::useProgram(doomed);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_VALUE));
}

TEST_F(GLStateCacheTest, BlendFuncSkipsTheSamePairAndOneZeroDisablesBlending) {
    GL::blendFunc(GL_ONE, GL_ZERO);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(getInteger(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(getInteger(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);

    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    glDisable(GL_BLEND);
    GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "a repeated pair reached GL";
    EXPECT_EQ(getInteger(GL_BLEND_SRC_RGB), GL_DST_COLOR);

    GL::invalidateStateCache();
    GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(getInteger(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
}

TEST_F(GLStateCacheTest, BindTextureIsCachedPerUnit) {
    const GLuint texture = _textures[0];
    GL::bindTexture2DN(3, texture);
    EXPECT_EQ(getInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0 + 3);
    EXPECT_EQ(getInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture));

    // Unit 0 holds nothing yet, although the texture is cached for unit 3.
    GL::bindTexture2D(texture);
    EXPECT_EQ(getInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(getInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture));

    // A texture cached on its unit changes neither the active unit nor the binding.
    glBindTexture(GL_TEXTURE_2D, 0);
    GL::bindTexture2DN(3, texture);
    EXPECT_EQ(getInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(getInteger(GL_TEXTURE_BINDING_2D), 0);

    // After invalidation the bind happens, but the active unit (0) is still taken as known.
    GL::invalidateStateCache();
    glActiveTexture(GL_TEXTURE0 + 5);
    GL::bindTexture2D(_textures[1]);
    EXPECT_EQ(getInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0 + 5);
    EXPECT_EQ(getInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(_textures[1]));
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(GLStateCacheTest, DeleteTextureForgetsTheNameOnEveryUnit) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    GL::bindTexture2DN(1, texture);
    GL::bindTexture2D(texture);
    GL::deleteTexture(texture);
    glBindTexture(GL_TEXTURE_2D, _textures[0]);
    GL::bindTexture2D(texture); // the name is unknown again, so the bind reaches GL
    EXPECT_EQ(getInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture));
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
}

TEST_F(GLStateCacheTest, EnableVertexAttribsChangesOnlyTheBitsThatDiffer) {
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    for (GLuint n = 0; n < 3; ++n) EXPECT_EQ(attribEnabled(n), GL_TRUE) << n;

    // Array 0 stays as it is behind the cache's back: bit 0 did not change.
    glDisableVertexAttribArray(0);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION);
    EXPECT_EQ(attribEnabled(0), GL_FALSE);
    EXPECT_EQ(attribEnabled(1), GL_FALSE);
    EXPECT_EQ(attribEnabled(2), GL_FALSE);

    GL::invalidateStateCache(); // the stored mask is 0 again
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION);
    EXPECT_EQ(attribEnabled(0), GL_TRUE);
}

} // namespace
} // namespace kite
