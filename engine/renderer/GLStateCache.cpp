/*
 * Shadows part of the GL state in file-level variables so that repeated requests cost no GL call.
 * The shadow is right only while changes go through these functions; after direct GL calls or a
 * context switch it must be marked unknown, which makes the next setters reach GL again. One set
 * of values serves one context at a time, and s_context tells which.
 */
#include "renderer/GLStateCache.h"
#include "renderer/GLStateForget.h"

#include "base/Configuration.h"
#include "platform/GLContextIdentity.h"
#include "renderer/GLExtensions.h"
#include "renderer/RenderHost.h"

namespace kite::GL {

namespace {

// Differs from the names and enums callers normally pass, so a comparison against it fails and the
// setter calls GL.
constexpr GLuint kUnknown = 0xFFFFFFFFu;

GLuint s_currentProgram = kUnknown;
GLuint s_boundTextures[MAX_ACTIVE_TEXTURE] = {kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown,
                                              kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown,
                                              kUnknown, kUnknown, kUnknown, kUnknown};
GLenum s_blendSource = kUnknown;
GLenum s_blendDestination = kUnknown;
GLenum s_activeTexture = kUnknown;
GLuint s_attributeFlags = 0;
GLuint s_vao = 0;
// A separate flag, because each bit pattern of s_attributeFlags is a possible real mask and none
// is free to mean unknown.
bool s_attributesUnknown = false;
// The context whose state the values above describe.
uint64_t s_context = 0;

} // namespace

// Unlike forgetScriptChangedState, this records 0 for the attribute flags and the VAO, so it
// expects a context with no arrays enabled and no VAO bound.
void invalidateStateCache() {
    if (RenderHost* host = RenderHost::current()) host->resetMatrixStack();
    s_attributeFlags = 0;
    s_currentProgram = kUnknown;
    for (auto& texture : s_boundTextures) texture = kUnknown;
    s_blendSource = kUnknown;
    s_blendDestination = kUnknown;
    s_vao = 0;
    s_context = platform::currentGLContextId();
}

void followCurrentContext() {
    const uint64_t context = platform::currentGLContextId();
    if (context == s_context) return;
    s_context = context;
    forgetScriptChangedState();
}

void forgetScriptChangedState() {
    s_currentProgram = kUnknown;
    for (auto& texture : s_boundTextures) texture = kUnknown;
    s_blendSource = kUnknown;
    s_blendDestination = kUnknown;
    s_activeTexture = kUnknown;
    s_attributesUnknown = true;
    s_vao = kUnknown;
}

void useProgram(GLuint program) {
    if (program == s_currentProgram) return;
    s_currentProgram = program;
    glUseProgram(program);
}

void deleteProgram(GLuint program) {
    // GL may give a deleted name to a later program, and useProgram would then skip it as already
    // current.
    if (program == s_currentProgram) s_currentProgram = kUnknown;
    glDeleteProgram(program);
}

void blendFunc(GLenum sfactor, GLenum dfactor) {
    if (sfactor == s_blendSource && dfactor == s_blendDestination) return;
    s_blendSource = sfactor;
    s_blendDestination = dfactor;
    setBlending(sfactor, dfactor);
}

void setBlending(GLenum sfactor, GLenum dfactor) {
    // This pair yields the source colour unchanged, so the blend stage can be switched off.
    if (sfactor == GL_ONE && dfactor == GL_ZERO) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    glBlendFunc(sfactor, dfactor);
}

void bindTexture2D(GLuint textureId) {
    bindTexture2DN(0, textureId);
}

void bindTexture2DN(GLuint textureUnit, GLuint textureId) {
    const GLenum unit = GL_TEXTURE0 + textureUnit;
    if (textureUnit >= MAX_ACTIVE_TEXTURE) {
        // Outside the cache: bound as asked, without remembering it.
        s_activeTexture = unit;
        glActiveTexture(unit);
        glBindTexture(GL_TEXTURE_2D, textureId);
        return;
    }
    if (s_boundTextures[textureUnit] == textureId) return;
    s_boundTextures[textureUnit] = textureId;
    if (unit != s_activeTexture) {
        s_activeTexture = unit;
        glActiveTexture(unit);
    }
    glBindTexture(GL_TEXTURE_2D, textureId);
}

void deleteTexture(GLuint textureId) {
    for (auto& texture : s_boundTextures) {
        // The name may have been bound on several units, so each one is checked. If texture 7
        // stayed recorded on unit 2, a new texture that got the name 7 would never be bound there.
        if (texture == textureId) texture = kUnknown;
    }
    glDeleteTextures(1, &textureId);
}

void bindVAO(GLuint vaoId) {
    if (!Configuration::getInstance()->supportsShareableVAO()) return;
    if (vaoId == s_vao) return;
    s_vao = vaoId;
    glext::bindVertexArray(vaoId);
}

void enableVertexAttribs(GLuint flags) {
    // Array enable bits belong to the bound VAO, and s_attributeFlags describes VAO 0, so that one
    // has to be bound before the comparison.
    bindVAO(0);
    for (GLuint n = 0; n < 16; ++n) {
        const GLuint bit = 1u << n;
        // Only differing bits reach GL: going from 7 to 5 disables array 1 and touches nothing
        // else. When the real state is unknown, all 16 arrays are set explicitly.
        if (!s_attributesUnknown && (flags & bit) == (s_attributeFlags & bit)) continue;
        if (flags & bit) {
            glEnableVertexAttribArray(n);
        } else {
            glDisableVertexAttribArray(n);
        }
    }
    s_attributeFlags = flags;
    s_attributesUnknown = false;
}

void setProjectionMatrixDirty() {}

} // namespace kite::GL
