/*
 * Describes a run of textured quads and the material they need. init stores the data and refreshes
 * the id that decides batching; useMaterial later sets that material in GL.
 */
#include "renderer/QuadCommand.h"

#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace kite {

QuadCommand::QuadCommand() {
    _type = Type::QUAD;
}

void QuadCommand::init(float globalOrder, GLuint textureID, GLProgramState* glProgramState,
                       const BlendFunc& blendType, const TexturedQuad* quads, ssize_t quadCount,
                       const Mat4& mv) {
    _globalOrder = globalOrder;
    _quadCount = quadCount;
    _quads = quads;
    _mv = mv;
    // A first init with all defaults skips this, and the id stays 0, as generateMaterialID would
    // give without a program state.
    if (_textureID != textureID || _blendType != blendType || _glProgramState != glProgramState) {
        _textureID = textureID;
        _blendType = blendType;
        _glProgramState = glProgramState;
        generateMaterialID();
    }
}

void QuadCommand::generateMaterialID() {
    // Uniform values are not part of the key, so a state that has uniforms gets 0 and is not
    // batched.
    if (!_glProgramState || _glProgramState->getUniformCount() > 0) {
        _materialID = 0;
        return;
    }
    const uint32_t key[4] = {_glProgramState->getGLProgram()->getProgram(), _textureID, _blendType.src,
                             _blendType.dst};
    _materialID = XXH32(key, sizeof(key), 0);
}

void QuadCommand::useMaterial() const {
    GL::bindTexture2D(_textureID);
    GL::blendFunc(_blendType.src, _blendType.dst);
    if (_glProgramState) _glProgramState->apply(_mv);
}

} // namespace kite
