#pragma once

#include <GLES2/gl2.h>

namespace kite {

// The GL side of one stencil bit of a clipping draw: the stencil and depth-write state it
// changes, saved before and given back after. Runs inside the renderer's pass over its queue.
class StencilClip {
public:
    // Saves the state, clears the bit everywhere (inverted: sets it) with a full-screen quad and
    // readies the drawing of the shape, which sets the bit (inverted: clears it).
    void begin(GLuint bit, bool inverted = false);
    // Content drawn next passes only where every bit of layerMask is set; depth writes come back.
    void afterShape(GLuint layerMask) const;
    // The saved stencil state back.
    void end() const;

private:
    GLboolean _enabled = GL_FALSE;
    GLuint _writeMask = ~0u;
    GLenum _func = GL_ALWAYS;
    GLint _ref = 0;
    GLuint _valueMask = ~0u;
    GLenum _fail = GL_KEEP;
    GLenum _passDepthFail = GL_KEEP;
    GLenum _passDepthPass = GL_KEEP;
    GLboolean _depthWriteMask = GL_TRUE;
};

} // namespace kite
