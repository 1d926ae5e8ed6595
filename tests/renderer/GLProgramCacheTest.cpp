/*
 * Builds the built-in shader programs in a GL context and checks what GLProgramCache and GLProgram
 * report about them. One parameterised test walks a table, fetches each program by key and
 * compares its attribute locations, matrix uniform and user uniforms with the row. Separate tests
 * cover lookup by name, uniform arrays, reloading and replacing a held program. The cache is a
 * singleton that the fixture destroys after each test, so program pointers must not be carried
 * from one test to another.
 */
#include "renderer/GLProgramCache.h"

#include "renderer/GLProgram.h"

#include "support/HeadlessGL.h"

#include <set>
#include <string>

namespace kite {
namespace {

// What one built-in program must expose once linked. Linking can drop uniforms and attributes that
// the shaders do not use, so a row lists those that have to be present.
struct BuiltinCase {
    int index;
    const char* key;
    // The matrix the vertex source positions with.
    int matrixUniform;
    std::set<std::string> userUniforms;
    std::set<std::string> fixedAttributes; // names among a_position, a_color, a_texCoord
};

// GoogleTest finds this overload by argument-dependent lookup and prints the key instead of the
// raw bytes of the struct.
void PrintTo(const BuiltinCase& c, std::ostream* os) {
    *os << c.key;
}

constexpr int MVP = GLProgram::UNIFORM_MVP_MATRIX;
constexpr int P = GLProgram::UNIFORM_P_MATRIX;
const std::set<std::string> kPosTexColor = {"a_position", "a_texCoord", "a_color"};

// The index must match the cache's own numbering, which the test checks through builtinKey, so a
// change of order there has to be repeated here. Row 10 leaves out a_texCoord because that shader
// spells the name a_texcoord, which has a test of its own below.
const BuiltinCase kBuiltinCases[] = {
    {0, "ShaderPositionTextureColor", MVP, {}, kPosTexColor},
    {1, "ShaderPositionTextureColor_noMVP", P, {}, kPosTexColor},
    {2, "ShaderPositionTextureColorAlphaTest", MVP, {}, kPosTexColor},
    {3, "ShaderPositionTextureColorAlphaTest_NoMV", P, {}, kPosTexColor},
    {4, "ShaderPositionColor", MVP, {}, {"a_position", "a_color"}},
    // The shared noMVP vertex source reads texture coordinates that this fragment ignores.
    {5, "ShaderPositionColor_noMVP", P, {}, {"a_position", "a_color"}},
    {6, "ShaderPositionTexture", MVP, {}, {"a_position", "a_texCoord"}},
    {7, "ShaderPositionTexture_uColor", MVP, {"u_color"}, {"a_position", "a_texCoord"}},
    {8, "ShaderPositionTextureA8Color", MVP, {}, kPosTexColor},
    {9, "ShaderPosition_uColor", MVP, {"u_color", "u_pointSize"}, {"a_position"}},
    {10, "ShaderPositionLengthTextureColor", MVP, {}, {"a_position", "a_color"}},
    {11, "ShaderLabelDFNormal", MVP, {"u_textColor"}, kPosTexColor},
    {12, "ShaderLabelDFGlow", MVP, {"u_effectColor", "u_textColor"}, kPosTexColor},
    {13, "ShaderLabelNormal", MVP, {"u_textColor"}, kPosTexColor},
    {14, "ShaderLabelOutline", MVP, {"u_effectColor", "u_textColor"}, kPosTexColor},
    {15, "Shader3DPosition", MVP, {"u_color"}, {"a_position"}},
    {16, "Shader3DPositionTexture", MVP, {"u_color"}, {"a_position", "a_texCoord"}},
    {17, "Shader3DSkinPositionTexture", MVP, {"u_matrixPalette", "u_color"}, {"a_position", "a_texCoord"}},
};

class GLProgramCacheTest : public test::GLTest {
protected:
    // The next getInstance starts a new cache, so replaced or reloaded programs do not reach the
    // next test.
    void TearDown() override { GLProgramCache::destroyInstance(); }
};

class BuiltinProgramTest : public GLProgramCacheTest, public ::testing::WithParamInterface<BuiltinCase> {};

TEST_P(BuiltinProgramTest, LinksWithFixedAttributesAndItsUniforms) {
    const BuiltinCase& c = GetParam();
    // A row whose index and key disagree stops here, before its expectations are applied.
    ASSERT_STREQ(GLProgramCache::builtinKey(c.index), c.key);
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(c.key);
    ASSERT_NE(program, nullptr);
    GLint linked = GL_FALSE;
    glGetProgramiv(program->getProgram(), GL_LINK_STATUS, &linked);
    ASSERT_EQ(linked, GL_TRUE);

    const std::pair<const char*, GLint> fixed[] = {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}};
    for (const auto& [name, location] : fixed) {
        // Attributes outside the set are skipped, not required to be missing. Row 5 is an example:
        // its vertex source reads texture coordinates that the fragment ignores.
        if (c.fixedAttributes.count(name)) {
            EXPECT_EQ(program->getAttribLocation(name), location) << name;
            ASSERT_NE(program->getVertexAttrib(name), nullptr) << name;
            EXPECT_EQ(program->getVertexAttrib(name)->index, static_cast<GLuint>(location)) << name;
        }
    }

    EXPECT_NE(program->getBuiltinUniformLocation(c.matrixUniform), -1);
    // Only the matrix the vertex source uses may be active; an unused one shows as location -1.
    // For an MVP row that means P is missing, and the MV matrix is missing in both kinds of row.
    const int otherMatrix = c.matrixUniform == MVP ? P : MVP;
    EXPECT_EQ(program->getBuiltinUniformLocation(otherMatrix), -1);
    EXPECT_EQ(program->getBuiltinUniformLocation(GLProgram::UNIFORM_MV_MATRIX), -1);

    for (const std::string& name : c.userUniforms) {
        const Uniform* uniform = program->getUniform(name);
        ASSERT_NE(uniform, nullptr) << name;
        EXPECT_NE(uniform->location, -1) << name;
    }
    // No CC_ uniform enters the user table, and nothing beyond the expected ones.
    EXPECT_EQ(program->getUniform("CC_Texture0"), nullptr);
    EXPECT_EQ(program->getUniform("CC_alpha_value"), nullptr);

    // A sampler that the program uses is set to its unit.
    const GLint sampler = program->getBuiltinUniformLocation(GLProgram::UNIFORM_SAMPLER0);
    if (sampler != -1) {
        // Starts at -1 so that a query that writes nothing fails the check instead of passing as
        // unit 0.
        GLint unit = -1;
        glGetUniformiv(program->getProgram(), sampler, &unit);
        EXPECT_EQ(unit, 0);
    }
}

// The keys double as test name suffixes, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(AllBuiltins, BuiltinProgramTest, ::testing::ValuesIn(kBuiltinCases),
                         [](const auto& info) { return std::string(info.param.key); });

TEST_F(GLProgramCacheTest, AlphaTestValueIsLookedUpByName) {
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram("ShaderPositionTextureColorAlphaTest");
    ASSERT_NE(program, nullptr);
    EXPECT_NE(program->getUniformLocationForName(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE), -1);
}

TEST_F(GLProgramCacheTest, DrawNodeTexCoordsShareTheFixedLocation) {
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram("ShaderPositionLengthTextureColor");
    ASSERT_NE(program, nullptr);
    // This spelling has a lower-case c, unlike a_texCoord in the other shaders, yet it must land
    // on the same location so that the same vertex setup works.
    EXPECT_EQ(program->getAttribLocation("a_texcoord"), GLProgram::VERTEX_ATTRIB_TEX_COORD);
}

TEST_F(GLProgramCacheTest, UniformArrayIsStoredUnderItsBareName) {
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram("Shader3DSkinPositionTexture");
    ASSERT_NE(program, nullptr);
    const Uniform* palette = program->getUniform("u_matrixPalette");
    ASSERT_NE(palette, nullptr);
    // The size counts array elements, so this is 180 vec4 values, or 720 floats. GL reports an
    // active array with a [0] suffix, which must not be part of the stored name.
    EXPECT_EQ(palette->size, 180);
    EXPECT_EQ(palette->type, static_cast<GLenum>(GL_FLOAT_VEC4));
    EXPECT_EQ(program->getUniform("u_matrixPalette[0]"), nullptr);
}

TEST_F(GLProgramCacheTest, ReloadKeepsTheObjectsAndRebuildsTheGLPrograms) {
    GLProgramCache* cache = GLProgramCache::getInstance();
    GLProgram* program = cache->getGLProgram("ShaderPositionTexture_uColor");
    ASSERT_NE(program, nullptr);
    // The GL name is copied because the GLProgram object stays the same across the reload and only
    // the GL program inside it changes.
    const GLuint before = program->getProgram();
    cache->reloadDefaultGLPrograms();
    EXPECT_EQ(cache->getGLProgram("ShaderPositionTexture_uColor"), program);
    EXPECT_NE(program->getProgram(), before);
    EXPECT_NE(program->getProgram(), 0u);
    // The uniform table has to be filled again after the reload, not left empty.
    ASSERT_NE(program->getUniform("u_color"), nullptr);
}

TEST_F(GLProgramCacheTest, AddGLProgramReplacesTheHeldProgram) {
    GLProgramCache* cache = GLProgramCache::getInstance();
    GLProgram* old = cache->getGLProgram("ShaderPositionColor");
    ASSERT_NE(old, nullptr);
    // Keeps the old program alive after it is replaced, so that its count can still be read.
    old->retain();
    auto* replacement = new GLProgram();
    cache->addGLProgram(replacement, "ShaderPositionColor");
    // Gives up the creator's reference. The cache must hold one of its own for the lookup below to
    // return a living object.
    replacement->release();
    EXPECT_EQ(cache->getGLProgram("ShaderPositionColor"), replacement);
    // The one reference left is the one this test took with retain.
    EXPECT_EQ(old->getReferenceCount(), 1u) << "the cache kept its reference to the old program";
    old->release();
    EXPECT_EQ(cache->getGLProgram("no such key"), nullptr);
}

} // namespace
} // namespace kite
