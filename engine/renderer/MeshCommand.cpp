/*
 * Draws indexed meshes from the caller's GL buffers and computes the id by which they are batched.
 * For a batch, preBatchDraw sets the shared state, batchDraw runs for each command, and
 * postBatchDraw undoes the state. Where VAOs are supported, one is built at the first preBatchDraw
 * and kept until the buffers change or the command dies.
 */
#include "renderer/MeshCommand.h"

#include "base/Configuration.h"
#include "renderer/GLExtensions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace kite {

MeshCommand::MeshCommand() {
    _type = Type::MESH;
}

// Deletes a GL object when a VAO was built, so the GL context must still be current.
MeshCommand::~MeshCommand() {
    releaseVAO();
}

void MeshCommand::init(float globalOrder, GLuint textureID, GLProgramState* glProgramState,
                       const BlendFunc& blendType, GLuint vertexBuffer, GLuint indexBuffer, GLenum primitive,
                       GLenum indexType, ssize_t indexCount, const Mat4& mv) {
    _globalOrder = globalOrder;
    _textureID = textureID;
    _glProgramState = glProgramState;
    _blendType = blendType;
    // A VAO records its buffers, so it is dropped when either changes. The comparison must come
    // before the members are overwritten.
    if (_vertexBuffer != vertexBuffer || _indexBuffer != indexBuffer) releaseVAO();
    _vertexBuffer = vertexBuffer;
    _indexBuffer = indexBuffer;
    _primitive = primitive;
    _indexType = indexType;
    _indexCount = indexCount;
    _mv = mv;
    generateMaterialID();
}

void MeshCommand::setCullFaceEnabled(bool enable) {
    _cullFaceEnabled = enable;
    generateMaterialID();
}

void MeshCommand::setCullFace(GLenum cullFace) {
    _cullFace = cullFace;
    generateMaterialID();
}

void MeshCommand::setDepthTestEnabled(bool enable) {
    _depthTestEnabled = enable;
    generateMaterialID();
}

void MeshCommand::setDepthWriteEnabled(bool enable) {
    _depthWriteEnabled = enable;
    generateMaterialID();
}

// Commands of one batch share everything preBatchDraw sets up: program, texture, blend,
// buffers and render state.
void MeshCommand::generateMaterialID() {
    const uint32_t program = _glProgramState && _glProgramState->getGLProgram()
                                 ? _glProgramState->getGLProgram()->getProgram()
                                 : 0;
    // Ten 32-bit words without padding, so equal state gives equal bytes to hash. Model-view,
    // display colour, palette, primitive and index count stay out: batchDraw uses each command's
    // own.
    const uint32_t key[] = {program,
                            _textureID,
                            _blendType.src,
                            _blendType.dst,
                            _vertexBuffer,
                            _indexBuffer,
                            _cullFaceEnabled ? 1u : 0u,
                            _cullFace,
                            _depthTestEnabled ? 1u : 0u,
                            _depthWriteEnabled ? 1u : 0u};
    _materialID = XXH32(key, sizeof(key), 0);
}

void MeshCommand::applyRenderState() {
    if (_cullFaceEnabled) {
        glEnable(GL_CULL_FACE);
        glCullFace(_cullFace);
    }
    if (_depthTestEnabled) glEnable(GL_DEPTH_TEST);
    if (_depthWriteEnabled) glDepthMask(GL_TRUE);
}

// Goes back to disabled, not to the values found before. The flags must not change between apply
// and restore, or a state would be left on.
void MeshCommand::restoreRenderState() {
    if (_cullFaceEnabled) glDisable(GL_CULL_FACE);
    if (_depthTestEnabled) glDisable(GL_DEPTH_TEST);
    if (_depthWriteEnabled) glDepthMask(GL_FALSE);
}

void MeshCommand::releaseVAO() {
    if (!_vao) return;
    glext::deleteVertexArrays(1, &_vao);
    _vao = 0;
    GL::bindVAO(0);
}

void MeshCommand::buildVAO() {
    releaseVAO();
    glext::genVertexArrays(1, &_vao);
    GL::bindVAO(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    // The enables belong to the VAO, not to the global state the cache tracks.
    const GLuint flags = _glProgramState->getVertexAttribsFlags();
    // Each bit stands for one attribute index: flags of 0x5 enable 0 and 2.
    for (GLuint n = 0; n < 16; ++n) {
        if (flags & (1u << n)) glEnableVertexAttribArray(n);
    }
    // Attribute pointers capture the buffer bound to GL_ARRAY_BUFFER, so the vertex buffer has to
    // be bound by now.
    _glProgramState->applyAttributes(false);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    // The VAO goes first: the element buffer binding is part of it, and unbinding that buffer
    // earlier would erase it from the VAO.
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void MeshCommand::preBatchDraw() {
    applyRenderState();
    GL::bindTexture2D(_textureID);
    GL::blendFunc(_blendType.src, _blendType.dst);
    // Brings the state's attribute records and mask up to date before they are used.
    _glProgramState->applyGLProgram(_mv);
    const bool useVAO = Configuration::getInstance()->supportsShareableVAO();
    if (useVAO && !_vao) buildVAO();
    if (useVAO) {
        GL::bindVAO(_vao);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
        _glProgramState->applyAttributes(true);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    }
}

void MeshCommand::batchDraw() {
    _glProgramState->setUniformVec4("u_color", _displayColor);
    if (_matrixPaletteSize && _matrixPalette) {
        _glProgramState->setUniformCallback("u_matrixPalette", [this](GLProgram* program, Uniform* uniform) {
            matrixPaletteCallback(program, uniform);
        });
    }
    // Applied again although preBatchDraw did so, because each command in the batch has its own
    // model-view.
    _glProgramState->applyGLProgram(_mv);
    _glProgramState->applyUniforms();
    // The null pointer is an offset of 0 into the bound index buffer.
    glDrawElements(_primitive, static_cast<GLsizei>(_indexCount), _indexType, nullptr);
}

void MeshCommand::postBatchDraw() {
    restoreRenderState();
    if (Configuration::getInstance()->supportsShareableVAO() && _vao) {
        GL::bindVAO(0);
    } else {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
}

void MeshCommand::matrixPaletteCallback(GLProgram* /*glProgram*/, Uniform* uniform) {
    // The count is in vec4 units, as the palette size is. The cast relies on Vec4 being four
    // packed floats.
    glUniform4fv(uniform->location, _matrixPaletteSize, reinterpret_cast<const GLfloat*>(_matrixPalette));
}

} // namespace kite
