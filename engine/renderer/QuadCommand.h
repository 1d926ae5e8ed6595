#pragma once

#include "math/Mat4.h"
#include "renderer/BlendFunc.h"
#include "renderer/RenderCommand.h"
#include "renderer/TexturedQuad.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <sys/types.h>

namespace kite {

class GLProgramState;

// Textured quads that the renderer batches with neighbours of the same material id.
class QuadCommand : public RenderCommand {
public:
    QuadCommand();
    ~QuadCommand() override = default;

    // The quads are not copied: they must stay valid until the frame is rendered. The material
    // id is regenerated only when texture, blend or program state changed.
    void init(float globalOrder, GLuint textureID, GLProgramState* glProgramState, const BlendFunc& blendType,
              const TexturedQuad* quads, ssize_t quadCount, const Mat4& mv);

    // 0 means never batched with the command before.
    uint32_t getMaterialID() const { return _materialID; }
    GLuint getTextureID() const { return _textureID; }
    GLProgramState* getGLProgramState() const { return _glProgramState; }
    const BlendFunc& getBlendType() const { return _blendType; }
    const TexturedQuad* getQuads() const { return _quads; }
    ssize_t getQuadCount() const { return _quadCount; }
    const Mat4& getModelView() const { return _mv; }

    // Texture on unit 0, blend function, then the program state with the model-view.
    void useMaterial() const;

protected:
    void generateMaterialID();

    uint32_t _materialID = 0;
    GLuint _textureID = 0;
    GLProgramState* _glProgramState = nullptr;
    BlendFunc _blendType = BlendFunc::DISABLE;
    const TexturedQuad* _quads = nullptr;
    ssize_t _quadCount = 0;
    Mat4 _mv;
};

} // namespace kite
