#pragma once

#include "math/Mat4.h"
#include "math/Vec4.h"
#include "renderer/BlendFunc.h"
#include "renderer/RenderCommand.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <sys/types.h>

namespace kite {

class GLProgram;
class GLProgramState;
struct Uniform;

// Indexed geometry in its own GL buffers. Consecutive mesh commands with the same material id
// share one preBatchDraw/postBatchDraw pair; each draws with its own batchDraw.
class MeshCommand : public RenderCommand {
public:
    MeshCommand();
    ~MeshCommand() override;

    // The buffers belong to the caller and must outlive the command. Regenerates the material id.
    void init(float globalOrder, GLuint textureID, GLProgramState* glProgramState, const BlendFunc& blendType,
              GLuint vertexBuffer, GLuint indexBuffer, GLenum primitive, GLenum indexType, ssize_t indexCount,
              const Mat4& mv);

    // The render state is part of the material id.
    void setCullFaceEnabled(bool enable);
    void setCullFace(GLenum cullFace);
    void setDepthTestEnabled(bool enable);
    void setDepthWriteEnabled(bool enable);
    void setDisplayColor(const Vec4& color) { _displayColor = color; }
    // Not copied; palette size counts Vec4 entries.
    void setMatrixPalette(const Vec4* matrixPalette) { _matrixPalette = matrixPalette; }
    void setMatrixPaletteSize(int size) { _matrixPaletteSize = size; }

    uint32_t getMaterialID() const { return _materialID; }
    GLuint getTextureID() const { return _textureID; }
    GLProgramState* getGLProgramState() const { return _glProgramState; }
    const BlendFunc& getBlendType() const { return _blendType; }
    GLuint getVertexBuffer() const { return _vertexBuffer; }
    GLuint getIndexBuffer() const { return _indexBuffer; }
    GLuint getVAO() const { return _vao; }
    ssize_t getIndexCount() const { return _indexCount; }
    const Mat4& getModelView() const { return _mv; }

    // Render state, texture, blend and vertex arrays (a VAO when supported) for the batch.
    void preBatchDraw();
    // Uniforms, program and one glDrawElements of this command (the caller counts it).
    void batchDraw();
    // Undoes the render state and unbinds the arrays.
    void postBatchDraw();

protected:
    void generateMaterialID();
    void buildVAO();
    void releaseVAO();
    void applyRenderState();
    void restoreRenderState();
    void matrixPaletteCallback(GLProgram* glProgram, Uniform* uniform);

    GLuint _textureID = 0;
    GLProgramState* _glProgramState = nullptr;
    BlendFunc _blendType = BlendFunc::DISABLE;
    Vec4 _displayColor = Vec4(1.0f, 1.0f, 1.0f, 1.0f);
    const Vec4* _matrixPalette = nullptr;
    int _matrixPaletteSize = 0;
    uint32_t _materialID = 0;
    GLuint _vao = 0;
    GLuint _vertexBuffer = 0;
    GLuint _indexBuffer = 0;
    GLenum _primitive = GL_TRIANGLES;
    GLenum _indexType = GL_UNSIGNED_SHORT;
    ssize_t _indexCount = 0;
    bool _cullFaceEnabled = false;
    GLenum _cullFace = GL_BACK;
    bool _depthTestEnabled = false;
    bool _depthWriteEnabled = false;
    Mat4 _mv;
};

} // namespace kite
