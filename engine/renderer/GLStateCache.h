#pragma once

#include <GLES2/gl2.h>

namespace kite::GL {

// Vertex attribute bits of enableVertexAttribs.
constexpr GLuint VERTEX_ATTRIB_FLAG_NONE = 0;
constexpr GLuint VERTEX_ATTRIB_FLAG_POSITION = 1 << 0;
constexpr GLuint VERTEX_ATTRIB_FLAG_COLOR = 1 << 1;
constexpr GLuint VERTEX_ATTRIB_FLAG_TEX_COORD = 1 << 2;
constexpr GLuint VERTEX_ATTRIB_FLAG_POS_COLOR_TEX =
    VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR | VERTEX_ATTRIB_FLAG_TEX_COORD;

// Texture units the cache tracks.
constexpr GLuint MAX_ACTIVE_TEXTURE = 16;

// Each setter remembers what it last set and skips GL when asked for the same value again.
// What it remembers is the state of one context: invalidating takes the current context's.
void invalidateStateCache();
// When the current context is not the one the cache describes, everything it remembers becomes
// unknown (another context's bindings say nothing of this one's); the matrix stack stays.
void followCurrentContext();
void useProgram(GLuint program);
void deleteProgram(GLuint program);
void blendFunc(GLenum sfactor, GLenum dfactor);
// Applies the pair without looking at the cache; (GL_ONE, GL_ZERO) turns blending off.
void setBlending(GLenum sfactor, GLenum dfactor);
void bindTexture2D(GLuint textureId);
void bindTexture2DN(GLuint textureUnit, GLuint textureId);
void deleteTexture(GLuint textureId);
void bindVAO(GLuint vaoId);
void enableVertexAttribs(GLuint flags);
void setProjectionMatrixDirty();

} // namespace kite::GL
