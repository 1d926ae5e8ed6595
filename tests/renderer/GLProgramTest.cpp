/*
 * Compiles and links small shaders in a headless GL context and checks the failure paths, the
 * location lookups, the uniform value cache and the clean-up when a program object is initialised
 * again. The tests read results with raw GL queries, so they see what the driver holds and not
 * what GLProgram remembers. The cache tests first write a different value with raw GL and then
 * repeat a set through GLProgram: if the raw value survives, the call was skipped. Programs built
 * by hand must be compiled, linked and then have their uniforms updated, in that order, before a
 * location is looked up.
 */
#include "renderer/GLProgram.h"

#include "base/AutoreleasePool.h"
#include "renderer/GLStateCache.h"

#include "support/GLCallRecorder.h"
#include "support/HeadlessGL.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

namespace kite {
namespace {

using ::testing::HasSubstr;

// CC_MVPMatrix has no declaration here, so these sources compile only if GLProgram supplies it.
const char* const kVertex = R"(
attribute vec4 a_position;
varying vec4 v_color;
void main() { gl_Position = CC_MVPMatrix * a_position; v_color = a_position; }
)";
const char* const kFragment = R"(
uniform vec4 u_tint;
varying vec4 v_color;
void main() { gl_FragColor = v_color * u_tint; }
)";

class GLProgramTest : public test::GLTest {
protected:
    void SetUp() override {
        test::GLTest::SetUp();
        // The state cache outlives a single test. Without this, a program remembered from an
        // earlier test could make GL::useProgram skip a call that this test needs.
        GL::invalidateStateCache();
    }
    // The tests never release the programs they get from createWithByteArrays. As a fixture
    // member, this pool exists from before SetUp until after TearDown.
    AutoreleasePool _pool;
};

struct BrokenCase {
    const char* name;
    const char* vertex;
    const char* fragment;
    // The result expected from initWithByteArrays. True moves the expected failure on to link().
    bool compiles;
};

// Each pair fails: the first two do not compile, the last compiles but cannot link.
const BrokenCase kBrokenCases[] = {
    {"vertex syntax", "void main() { gl_Position = ; }", kFragment, false},
    {"fragment type", kVertex, "void main() { gl_FragColor = 1; }", false},
    {"varying missing in vertex", "void main() { gl_Position = vec4(0.0); }",
     "varying vec4 v_only; void main() { gl_FragColor = v_only; }", true},
};

TEST_F(GLProgramTest, BrokenSourcesFailAndCreateReturnsNull) {
    for (const BrokenCase& c : kBrokenCases) {
        SCOPED_TRACE(c.name);
        GLProgram program;
        ASSERT_EQ(program.initWithByteArrays(c.vertex, c.fragment), c.compiles);
        if (!c.compiles) {
            // The logs are joined because either shader may be the broken one, and one message is
            // enough.
            EXPECT_FALSE((program.getVertexShaderLog() + program.getFragmentShaderLog()).empty());
        } else {
            // The capture starts after compiling, so the single line counted below comes from
            // link().
            test::LogCapture capture;
            EXPECT_FALSE(program.link());
            const auto lines = capture.logLines();
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_THAT(lines[0], HasSubstr("failed to link"));
        }
        test::LogCapture quiet;
        // The one-step path must give null for both kinds of failure, whether compiling or linking
        // breaks.
        EXPECT_EQ(GLProgram::createWithByteArrays(c.vertex, c.fragment), nullptr);
    }
}

TEST_F(GLProgramTest, CreateLinksAndFindsUniformsAndAttributes) {
    GLProgram* program = GLProgram::createWithByteArrays(kVertex, kFragment);
    ASSERT_NE(program, nullptr);
    // Index 0 is the array that GL::VERTEX_ATTRIB_FLAG_POSITION enables, so the attribute must sit
    // there to receive its data.
    EXPECT_EQ(program->getAttribLocation("a_position"), 0);
    EXPECT_NE(program->getBuiltinUniformLocation(GLProgram::UNIFORM_MVP_MATRIX), -1);
    // The shaders never use the projection matrix on its own, so it has no active uniform and its
    // location is -1.
    EXPECT_EQ(program->getBuiltinUniformLocation(GLProgram::UNIFORM_P_MATRIX), -1);
    ASSERT_NE(program->getUniform("u_tint"), nullptr);
    // Built-in uniforms are reached by their enum index and stay out of the lookup by name, which
    // holds u_tint.
    EXPECT_EQ(program->getUniform("CC_MVPMatrix"), nullptr);
    EXPECT_TRUE(program->getVertexShaderLog().empty()) << "the shaders are gone after link";
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, static_cast<GLint>(program->getProgram()));
}

// Asks the driver directly, past any cache. The buffer holds four floats, so location must name a
// float or a vector and not a matrix, and component runs from 0 to 3.
GLfloat readUniform(GLuint program, GLint location, int component) {
    GLfloat values[4] = {};
    glGetUniformfv(program, location, values);
    return values[component];
}

// An equal value goes nowhere: a value put into GL behind the cache's back survives it.
TEST_F(GLProgramTest, UniformCacheSkipsUnchangedValues) {
    GLProgram* program = GLProgram::createWithByteArrays(kVertex, kFragment);
    ASSERT_NE(program, nullptr);
    // The raw glUniform4f calls below write to the current program, so it must be this one.
    program->use();
    const GLint location = program->getUniformLocationForName("u_tint");
    ASSERT_NE(location, -1);

    program->setUniformLocationWith4f(location, 1, 0, 0, 1);
    EXPECT_EQ(readUniform(program->getProgram(), location, 0), 1.0f);
    glUniform4f(location, 0.5f, 0, 0, 1);
    program->setUniformLocationWith4f(location, 1, 0, 0, 1);
    EXPECT_EQ(readUniform(program->getProgram(), location, 0), 0.5f) << "an unchanged value was sent again";
    // 0.25 differs from the remembered 1, so this call must reach GL and replace the raw 0.5.
    program->setUniformLocationWith4f(location, 0.25f, 0, 0, 1);
    EXPECT_EQ(readUniform(program->getProgram(), location, 0), 0.25f);

    // The same bytes through another setter of the same size still count as unchanged.
    const GLfloat same[4] = {0.25f, 0, 0, 1};
    glUniform4f(location, 0.5f, 0, 0, 1);
    program->setUniformLocationWith4fv(location, same, 1);
    EXPECT_EQ(readUniform(program->getProgram(), location, 0), 0.5f);

    // A missing uniform is ignored without a GL error.
    program->setUniformLocationWith4f(-1, 1, 2, 3, 4);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLProgramTest, BuiltinMatricesAreSentOnlyWhenTheyChange) {
    GLProgram* program = GLProgram::createWithByteArrays(kVertex, kFragment);
    ASSERT_NE(program, nullptr);
    program->use();
    const GLint mvp = program->getBuiltinUniformLocation(GLProgram::UNIFORM_MVP_MATRIX);
    Mat4 modelView = Mat4::IDENTITY;
    // Element 12 is the x translation of a column-major matrix. With an identity projection the
    // product keeps it, so the shader should receive 3 there.
    modelView.m[12] = 3;
    program->setUniformsForBuiltins(modelView);
    GLfloat sent[16] = {};
    glGetUniformfv(program->getProgram(), mvp, sent);
    // The projection is the identity of a fresh Director's stack.
    EXPECT_EQ(sent[12], 3.0f);

    // With zeros now in GL, a second send of the same matrix would bring element 12 back to 3,
    // while a skipped one leaves 0.
    const GLfloat zero[16] = {};
    glUniformMatrix4fv(mvp, 1, GL_FALSE, zero);
    program->setUniformsForBuiltins(modelView);
    glGetUniformfv(program->getProgram(), mvp, sent);
    EXPECT_EQ(sent[12], 0.0f);
}

TEST_F(GLProgramTest, InitEmptiesTheValueCache) {
    GLProgram program;
    ASSERT_TRUE(program.initWithByteArrays(kVertex, kFragment));
    ASSERT_TRUE(program.link());
    program.updateUniforms();
    GLint location = program.getUniformLocationForName("u_tint");
    program.setUniformLocationWith4f(location, 1, 1, 1, 1);

    // The new program starts with u_tint at zero and may give it the same location as before. If
    // remembered values survived this call, setting (1, 1, 1, 1) again would be skipped and the
    // check would read 0.
    ASSERT_TRUE(program.initWithByteArrays(kVertex, kFragment));
    ASSERT_TRUE(program.link());
    program.updateUniforms();
    location = program.getUniformLocationForName("u_tint");
    program.setUniformLocationWith4f(location, 1, 1, 1, 1);
    EXPECT_EQ(readUniform(program.getProgram(), location, 0), 1.0f)
        << "the value of the old program was cached";
}

TEST_F(GLProgramTest, InitAgainDeletesWhatTheLastInitMade) {
    struct Case {
        const char* name;
        const char* fragment;
        bool link;
        int shadersLeft;
    };
    // A linked program keeps no shaders; a failed compile leaves both.
    for (const Case& c :
         {Case{"linked", kFragment, true, 0}, Case{"compile failed", "void main() { x = 1; }", false, 2},
          Case{"compiled, not linked", kFragment, false, 2}}) {
        SCOPED_TRACE(c.name);
        GLProgram program;
        // The result is not checked because one case is meant to fail here. Even then a program
        // name must exist, as the assertion on first shows.
        program.initWithByteArrays(kVertex, c.fragment);
        if (c.link) {
            ASSERT_TRUE(program.link());
        }
        const GLuint first = program.getProgram();
        ASSERT_NE(first, 0u);

        // Recording starts after the first init, so the deletions counted belong to the second
        // one. That one compiles and is not linked, so its own new shaders do not add to the
        // count.
        test::GLCallRecorder gl;
        ASSERT_TRUE(program.initWithByteArrays(kVertex, kFragment));
        EXPECT_EQ(gl.count("glDeleteShader"), c.shadersLeft) << gl.format();
        ASSERT_EQ(gl.count("glDeleteProgram"), 1) << gl.format();
        EXPECT_EQ(gl.last("glDeleteProgram")->args[0], static_cast<int64_t>(first));
        EXPECT_NE(program.getProgram(), first);
    }
}

} // namespace
} // namespace kite
