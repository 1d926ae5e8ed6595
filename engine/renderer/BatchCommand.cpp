/*
 * Records what is needed to draw a texture atlas and later issues that draw. Call init before
 * execute; the shader and atlas pointers must stay valid until then.
 */
#include "renderer/BatchCommand.h"

#include "renderer/GLProgram.h"
#include "renderer/GLStateCache.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"

namespace kite {

BatchCommand::BatchCommand() {
    _type = Type::BATCH;
}

void BatchCommand::init(float globalOrder, GLProgram* shader, const BlendFunc& blendType,
                        TextureAtlas* textureAtlas, const Mat4& modelViewTransform) {
    _globalOrder = globalOrder;
    _shader = shader;
    _blendType = blendType;
    _textureAtlas = textureAtlas;
    _mv = modelViewTransform;
    Texture2D* texture = textureAtlas ? textureAtlas->getTexture() : nullptr;
    // Read once here, and execute binds this stored id. Without an atlas or texture it is 0, GL's
    // default texture.
    _textureID = texture ? texture->getName() : 0;
}

void BatchCommand::execute() {
    if (_shader) {
        _shader->use();
        _shader->setUniformsForBuiltins(_mv);
    }
    GL::bindTexture2D(_textureID);
    GL::blendFunc(_blendType.src, _blendType.dst);
    if (_textureAtlas) _textureAtlas->drawQuads();
}

} // namespace kite
