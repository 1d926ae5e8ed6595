#pragma once

#include <GLES2/gl2.h>

namespace kite::glext {

// The OES and EXT entry points, looked up once with eglGetProcAddress. Each does nothing
// (or returns null) when the driver does not provide it.
void genVertexArrays(GLsizei n, GLuint* arrays);
void bindVertexArray(GLuint array);
void deleteVertexArrays(GLsizei n, const GLuint* arrays);
void* mapBuffer(GLenum target, GLenum access);
GLboolean unmapBuffer(GLenum target);
void discardFramebuffer(GLenum target, GLsizei numAttachments, const GLenum* attachments);

} // namespace kite::glext
