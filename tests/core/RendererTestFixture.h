/*
 * Gives renderer tests an offscreen colour buffer, a Director set up to match it, and helpers that
 * make textures, quads and custom commands. SetUp saves the framebuffer and viewport it finds and
 * TearDown puts them back, since the GL context is shared. A test that wants usePath calls it
 * first, then gets renderer(), queues commands and renders, and checks the result through pixel or
 * ran. Textures, capability overrides and commands made by the helpers belong to the fixture, so a
 * test frees none of them.
 */
#pragma once

#include "base/Configuration.h"
#include "core/Director.h"
#include "math/Mat4.h"
#include "renderer/BlendFunc.h"
#include "renderer/CustomCommand.h"
#include "renderer/DriverGLInfo.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/TexturedQuad.h"
#include "support/CapabilityOverride.h"

#include "support/HeadlessGL.h"

#include <GLES2/gl2ext.h>

#include <array>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kite::test {

// How the renderer reaches its vertex buffer.
struct GLPath {
    const char* name;
    bool vao;
    bool mapBuffer;
};
// GoogleTest prints a parameter with this operator, so a failure shows the path's name.
inline std::ostream& operator<<(std::ostream& out, const GLPath& path) {
    return out << path.name;
}
inline constexpr GLPath kVAOMapped{"VAOMapped", true, true};
inline constexpr GLPath kVAOWithoutMapBuffer{"VAOWithoutMapBuffer", true, false};
inline constexpr GLPath kNoVAO{"NoVAO", false, false};

// The Director (for its projection, window size and renderer) over the shared headless context,
// drawing into a 64 x 64 RGBA8 framebuffer whose pixel (x, y) is the point (x, y).
class RendererFixture : public GLTest {
protected:
    static constexpr int kSize = 64;

    void SetUp() override {
        GLTest::SetUp();
        // Drops errors left by earlier GL work, so that a later glGetError reports this test's
        // own.
        while (glGetError() != GL_NO_ERROR) {
        }
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_previousFramebuffer);
        glGetIntegerv(GL_VIEWPORT, _previousViewport);
        glGenRenderbuffers(1, &_colorBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, _colorBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, kSize, kSize);
        glGenFramebuffers(1, &_framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colorBuffer);
        // A failure here leaves SetUp early; GoogleTest then skips the test body but still runs
        // TearDown.
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, kSize, kSize);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);

        Configuration* configuration = Configuration::getInstance();
        configuration->setGLInfoProvider(DriverGLInfo::getInstance());
        configuration->gatherGPUInfo();
        // The calls above went to GL directly, behind the state cache, so what it remembers may no
        // longer hold.
        GL::invalidateStateCache();

        Director* director = Director::getInstance();
        Mat4 projection;
        // One unit is one pixel: x from 0 to 64 spans the 64-pixel viewport, so expected pixels
        // need no scaling.
        Mat4::createOrthographicOffCenter(0, kSize, 0, kSize, -1, 1, &projection);
        director->loadMatrix(MatrixStackType::PROJECTION, projection);
        director->setWinSize(Size(kSize, kSize));
    }

    void TearDown() override {
        // Comes first, so that the rest of the teardown no longer runs under forced capabilities.
        _overrides.clear();
        // Without this check, teardown could make a Director just to end it.
        if (Director::hasInstance()) {
            Director::getInstance()->end();
            Director::getInstance()->mainLoop();
        }
        GLProgramStateCache::destroyInstance();
        GLProgramCache::destroyInstance();
        for (GLuint texture : _textures) GL::deleteTexture(texture);
        // Puts program, attributes and blending back to GL's initial values through the cache,
        // then clears what the cache remembers, so neither carries over into the next test.
        GL::useProgram(0);
        GL::enableVertexAttribs(0);
        GL::blendFunc(GL_ONE, GL_ZERO);
        GL::invalidateStateCache();
        Configuration::destroyInstance();
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_previousFramebuffer));
        glViewport(_previousViewport[0], _previousViewport[1], _previousViewport[2], _previousViewport[3]);
        glDeleteFramebuffers(1, &_framebuffer);
        glDeleteRenderbuffers(1, &_colorBuffer);
    }

    // Forces the capabilities for the rest of the test; call before initGLView.
    void usePath(const GLPath& path) {
        // Kept in _overrides because an override has to outlive this call; TearDown ends it.
        _overrides.push_back(std::make_unique<CapabilityOverride>(GLCapability::VAO, path.vao));
        _overrides.push_back(std::make_unique<CapabilityOverride>(GLCapability::MAP_BUFFER, path.mapBuffer));
    }

    // The Director's renderer, given its GL buffers.
    Renderer* renderer() {
        Renderer* renderer = Director::getInstance()->getRenderer();
        // The first call in a test makes the buffers; later ones just return the renderer.
        if (!_initialised) {
            renderer->initGLView();
            _initialised = true;
        }
        return renderer;
    }

    // A 1 x 1 texture of one colour.
    GLuint texture(std::array<uint8_t, 4> rgba) {
        GLuint name = 0;
        glGenTextures(1, &name);
        GL::bindTexture2D(name);
        // GL's default minifying filter samples mipmaps, and a texture with only level 0 would be
        // incomplete under it and sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        _textures.push_back(name);
        return name;
    }

    static GLProgramState* quadState() {
        return GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP");
    }

    // A white, opaque quad of w x h points with its bottom-left corner at (x, y).
    static TexturedQuad quad(float x, float y, float w, float h) {
        TexturedQuad q;
        const Color4B white(255, 255, 255, 255);
        // quad(0, 0, 8, 8) puts tl at (0, 8) with texture coordinate (0, 1) and br at (8, 0) with
        // (1, 0): v grows upwards, as y does.
        q.tl = {Vec3(x, y + h, 0), white, {0, 1}};
        q.bl = {Vec3(x, y, 0), white, {0, 0}};
        q.tr = {Vec3(x + w, y + h, 0), white, {1, 1}};
        q.br = {Vec3(x + w, y, 0), white, {1, 0}};
        return q;
    }

    static Mat4 translation(float x, float y) {
        Mat4 m;
        Mat4::createTranslation(x, y, 0, &m);
        return m;
    }

    // Reads whichever framebuffer is bound at the time of the call; y counts from the bottom row.
    static std::array<uint8_t, 4> pixel(int x, int y) {
        std::array<uint8_t, 4> rgba{};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    // A custom command that writes its name into ran when it runs; it lives as long as the test.
    CustomCommand& custom(std::string name, float order) {
        auto command = std::make_unique<CustomCommand>();
        command->init(order);
        command->func = [this, name = std::move(name)] { ran.push_back(name); };
        _commands.push_back(std::move(command));
        // The vector holds pointers, so this reference stays valid when later commands make it
        // grow.
        return *_commands.back();
    }

    std::vector<std::string> ran;

    static constexpr std::array<uint8_t, 4> kRed{255, 0, 0, 255};
    static constexpr std::array<uint8_t, 4> kGreen{0, 255, 0, 255};
    static constexpr std::array<uint8_t, 4> kBlue{0, 0, 255, 255};
    static constexpr std::array<uint8_t, 4> kClear{0, 0, 0, 0};

private:
    GLint _previousFramebuffer = 0;
    GLint _previousViewport[4] = {};
    GLuint _framebuffer = 0;
    GLuint _colorBuffer = 0;
    bool _initialised = false;
    std::vector<GLuint> _textures;
    std::vector<std::unique_ptr<CapabilityOverride>> _overrides;
    std::vector<std::unique_ptr<CustomCommand>> _commands;
};

} // namespace kite::test
