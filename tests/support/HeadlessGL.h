#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <gtest/gtest.h>

#include <utility>

namespace kite::test {

// One surfaceless GLES 2 context for the whole test process, current on the main thread,
// drawing into a small RGBA framebuffer object. The context goes after the last test.
class HeadlessGL : public ::testing::Environment {
public:
    static bool available() { return s_instance && s_instance->_context != EGL_NO_CONTEXT; }

    // Makes the shared context and its framebuffer current again: a test that made its own
    // view's context current (or released it) must not leave the next test without one.
    static bool makeCurrent() {
        if (!available()) return false;
        HeadlessGL& gl = *s_instance;
        if (!eglMakeCurrent(gl._display, EGL_NO_SURFACE, EGL_NO_SURFACE, gl._context)) return false;
        glBindFramebuffer(GL_FRAMEBUFFER, gl._framebuffer);
        glViewport(0, 0, 16, 16);
        return true;
    }

    void SetUp() override {
        s_instance = this;
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) return;
        _display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (_display == EGL_NO_DISPLAY || !eglInitialize(_display, nullptr, nullptr)) return;
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE,
                                        EGL_PBUFFER_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (!eglChooseConfig(_display, configAttribs, &config, 1, &count) || count == 0) {
            const EGLint anySurface[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, 0,
                                         EGL_NONE};
            if (!eglChooseConfig(_display, anySurface, &config, 1, &count) || count == 0) return;
        }
        const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        _context = eglCreateContext(_display, config, EGL_NO_CONTEXT, contextAttribs);
        if (_context == EGL_NO_CONTEXT) return;
        if (!eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, _context)) {
            eglDestroyContext(_display, _context);
            _context = EGL_NO_CONTEXT;
            return;
        }
        glGenRenderbuffers(1, &_colorBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, _colorBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA4, 16, 16);
        glGenFramebuffers(1, &_framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colorBuffer);
        glViewport(0, 0, 16, 16);
    }

    void TearDown() override {
        if (_context != EGL_NO_CONTEXT) {
            glDeleteFramebuffers(1, &_framebuffer);
            glDeleteRenderbuffers(1, &_colorBuffer);
            eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(_display, _context);
            _context = EGL_NO_CONTEXT;
        }
        // The display stays initialised: terminating it unloads the driver before the leak
        // check, which then cannot see the driver's own bookkeeping.
    }

private:
    static inline HeadlessGL* s_instance = nullptr;
    EGLDisplay _display = EGL_NO_DISPLAY;
    EGLContext _context = EGL_NO_CONTEXT;
    GLuint _framebuffer = 0;
    GLuint _colorBuffer = 0;
};

// A linked program made with plain GL calls (glUseProgram refuses unlinked ones).
inline GLuint linkTrivialProgram() {
    const char* vertex = "attribute vec4 a_position; void main() { gl_Position = a_position; }";
    const char* fragment = "void main() { gl_FragColor = vec4(1.0); }";
    const GLuint program = glCreateProgram();
    for (auto [type, source] :
         {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}}) {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    return program;
}

// Base of every GL test: fails at once without a context.
class GLTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(HeadlessGL::makeCurrent()) << "no headless GLES 2 context"; }
};

} // namespace kite::test
