// A renderer outliving the context it made its buffers in, or drawing in several: GL names mean
// something only in the context that made them.
#include "renderer/Renderer.h"

#include "base/Configuration.h"
#include "math/Mat4.h"
#include "renderer/BlendFunc.h"
#include "renderer/DriverGLInfo.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/QuadCommand.h"
#include "renderer/TexturedQuad.h"

#include "support/CapabilityOverride.h"
#include "support/GLCallRecorder.h"
#include "support/GLTestContext.h"
#include "support/HeadlessGL.h"

#include <array>
#include <memory>
#include <optional>

namespace kite {
namespace {

using test::GLTestContext;

// The surface is small because only its centre pixel is read back.
constexpr int kSize = 8;
constexpr std::array<uint8_t, 4> kRed{255, 0, 0, 255};

// Each test runs once with vertex array objects and once without, since the renderer sets up its
// buffers differently in the two cases.
struct Path {
    const char* name;
    bool vao;
};
std::ostream& operator<<(std::ostream& out, const Path& path) {
    return out << path.name;
}

// Each test makes its own contexts; the shared one is current again afterwards.
class RendererContextTest : public test::GLTest, public ::testing::WithParamInterface<Path> {
protected:
    // The contexts are local to the test bodies and already gone when this runs. The renderer and
    // the caches are dropped first so that the next test builds its own, and the state cache is
    // cleared last, because the bindings it remembers belong to other contexts.
    void TearDown() override {
        _renderer.reset();
        _vao.reset();
        GLProgramStateCache::destroyInstance();
        GLProgramCache::destroyInstance();
        Configuration::destroyInstance();
        test::HeadlessGL::makeCurrent();
        GL::invalidateStateCache();
    }

    // Makes the context current with the built-in programs built in it, as a new view would.
    void enter(GLTestContext& context) {
        ASSERT_TRUE(context.makeCurrent());
        Configuration* configuration = Configuration::getInstance();
        // The provider has to be in place before gatherGPUInfo asks it about the driver.
        configuration->setGLInfoProvider(DriverGLInfo::getInstance());
        configuration->gatherGPUInfo();
        // Made on the first call only, once the configuration has been filled, and kept until
        // TearDown, so all contexts of a test draw the same way.
        if (!_vao) _vao.emplace(GLCapability::VAO, GetParam().vao);
        GLProgramCache::getInstance()->reloadDefaultGLPrograms();
        // Empties the error queue, so that a later glGetError reports on the drawing and not on
        // the setup.
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    // Draws one red quad over the whole surface of the current context.
    void drawRedFrame() {
        // Made and left unbound behind the state cache's back: a skipped bind samples nothing.
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // The default minifying filter expects mipmaps; this texture has one level and would be
        // incomplete without the change.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, kRed.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        // Transparent black makes a frame in which nothing was drawn differ from red in the pixel
        // check.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);

        TexturedQuad quad;
        const Color4B white(255, 255, 255, 255);
        // The corners run from -1 to 1 and the program applies no matrix, so the quad covers the
        // whole surface. White vertices leave the red of the texture unchanged.
        quad.tl = {Vec3(-1, 1, 0), white, {0, 1}};
        quad.bl = {Vec3(-1, -1, 0), white, {0, 0}};
        quad.tr = {Vec3(1, 1, 0), white, {1, 1}};
        quad.br = {Vec3(1, -1, 0), white, {1, 0}};
        QuadCommand command;
        command.init(0, texture,
                     GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP"),
                     BlendFunc::DISABLE, &quad, 1, Mat4::IDENTITY);
        // The queue keeps a pointer to the command, which in turn refers to the local quad, so
        // render has to run before this function returns.
        _renderer->addCommand(&command);
        _renderer->render();
        glFinish();
        glDeleteTextures(1, &texture);
    }

    // Created with the fixture, before a test enters its own context, so the buffers are left to
    // initGLView and later draws.
    std::unique_ptr<Renderer> _renderer = std::make_unique<Renderer>();
    std::optional<test::CapabilityOverride> _vao;
};

TEST_P(RendererContextTest, BuffersOfAContextThatWentAreMadeAgainInTheNextOne) {
    {
        // Destroyed at the end of this block, and the renderer's buffers go with it while the
        // renderer lives on.
        GLTestContext first(kSize, kSize);
        enter(first);
        _renderer->initGLView();
        drawRedFrame();
        EXPECT_EQ(first.readPixel(kSize / 2, kSize / 2), kRed);
    }
    GLTestContext second(kSize, kSize);
    enter(second);
    // initGLView is not called again: the renderer has to notice the new context by itself and
    // make buffers there.
    drawRedFrame();
    EXPECT_EQ(second.readPixel(kSize / 2, kSize / 2), kRed);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(RendererContextTest, DrawingInTurnInTwoContextsMakesBuffersOnceInEach) {
    GLTestContext first(kSize, kSize), second(kSize, kSize);
    enter(first);
    _renderer->initGLView();
    drawRedFrame();
    enter(second);
    drawRedFrame();

    // Recording starts after both contexts have drawn once, so buffers made on first use are not
    // counted.
    test::GLCallRecorder gl;
    for (int round = 0; round < 2; ++round) {
        for (GLTestContext* context : {&first, &second}) {
            enter(*context);
            drawRedFrame();
            EXPECT_EQ(context->readPixel(kSize / 2, kSize / 2), kRed) << "round " << round;
        }
    }
    // Four more frames with a context switch before each must find the buffers of their own
    // context again.
    EXPECT_EQ(gl.count("glGenBuffers"), 0) << gl.format();
    EXPECT_EQ(gl.count("glDeleteBuffers"), 0) << gl.format();
}

TEST_P(RendererContextTest, InitAgainInTheSameContextDeletesTheBuffersMadeThere) {
    GLTestContext context(kSize, kSize);
    enter(context);
    _renderer->initGLView();
    // Starts after the first initGLView, so the counts below belong to the second one alone.
    test::GLCallRecorder gl;
    _renderer->initGLView();
    // One call each: the old names are deleted together and the new ones generated together.
    // Without the delete, each repeated call would leak a set.
    EXPECT_EQ(gl.count("glDeleteBuffers"), 1) << gl.format();
    EXPECT_EQ(gl.count("glGenBuffers"), 1) << gl.format();
    drawRedFrame();
    EXPECT_EQ(context.readPixel(kSize / 2, kSize / 2), kRed);
}

// The buffers of the names the renderer made in its own context exist in the other one too.
TEST_P(RendererContextTest, ARendererDeletedInAnotherContextLeavesThatContextsBuffers) {
    GLTestContext first(kSize, kSize), second(kSize, kSize);
    enter(second);
    GLuint theirs[4] = {};
    glGenBuffers(4, theirs);
    for (GLuint name : theirs) {
        // glIsBuffer denies a name that was generated but never bound, so each one is bound once
        // to make it a real buffer.
        glBindBuffer(GL_ARRAY_BUFFER, name);
        glBufferData(GL_ARRAY_BUFFER, 4, nullptr, GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    enter(first);
    _renderer->initGLView();
    enter(second);
    // The renderer goes while the second context is current, although its buffers were made in the
    // first. Deleting by name here would hit equal names in the wrong context.
    _renderer.reset();
    for (GLuint name : theirs) EXPECT_TRUE(glIsBuffer(name)) << "buffer " << name << " was deleted";
    glDeleteBuffers(4, theirs);
}

INSTANTIATE_TEST_SUITE_P(Paths, RendererContextTest,
                         ::testing::Values(Path{"VAO", true}, Path{"NoVAO", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kite
