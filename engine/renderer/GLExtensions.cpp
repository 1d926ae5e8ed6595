/*
 * Forwards vertex array, buffer mapping and framebuffer discard calls to the driver's extension
 * entry points. Each function keeps its own pointer in a local static, filled through lookUp on
 * the first call and tested on each one.
 */
#include "renderer/GLExtensions.h"

#include <EGL/egl.h>
#include <GLES2/gl2ext.h>

namespace kite::glext {

namespace {

// The entry points are not exported by every GLES library, so each is looked up once.
template <class Proc>
Proc lookUp(const char* name) {
    // Nothing checks the cast, so Proc must be the signature that belongs to name.
    return reinterpret_cast<Proc>(eglGetProcAddress(name));
}

} // namespace

void genVertexArrays(GLsizei n, GLuint* arrays) {
    // A null result is kept as well, so a failed lookup is not tried again; arrays then stays as
    // the caller left it.
    static const auto gen = lookUp<PFNGLGENVERTEXARRAYSOESPROC>("glGenVertexArraysOES");
    if (gen) gen(n, arrays);
}

void bindVertexArray(GLuint array) {
    static const auto bind = lookUp<PFNGLBINDVERTEXARRAYOESPROC>("glBindVertexArrayOES");
    if (bind) bind(array);
}

void deleteVertexArrays(GLsizei n, const GLuint* arrays) {
    static const auto remove = lookUp<PFNGLDELETEVERTEXARRAYSOESPROC>("glDeleteVertexArraysOES");
    if (remove) remove(n, arrays);
}

void* mapBuffer(GLenum target, GLenum access) {
    static const auto map = lookUp<PFNGLMAPBUFFEROESPROC>("glMapBufferOES");
    return map ? map(target, access) : nullptr;
}

GLboolean unmapBuffer(GLenum target) {
    static const auto unmap = lookUp<PFNGLUNMAPBUFFEROESPROC>("glUnmapBufferOES");
    return unmap ? unmap(target) : GL_FALSE;
}

void discardFramebuffer(GLenum target, GLsizei numAttachments, const GLenum* attachments) {
    static const auto discard = lookUp<PFNGLDISCARDFRAMEBUFFEREXTPROC>("glDiscardFramebufferEXT");
    if (discard) discard(target, numAttachments, attachments);
}

} // namespace kite::glext
