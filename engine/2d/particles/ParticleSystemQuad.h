#pragma once

#include "2d/particles/ParticleSystem.h"
#include "base/Value.h"
#include "math/Geometry.h"
#include "math/Mat4.h"
#include "renderer/QuadCommand.h"
#include "renderer/TexturedQuad.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <string>

namespace kite {

class EventCustom;
class Renderer;
class SpriteFrame;
class Texture2D;

// The drawing particle system: one textured quad per live particle, queued as one quad command
// per frame. Inside a ParticleBatchNode it writes its quads into the batch node's atlas instead
// (slots atlasIndex ... atlasIndex + totalParticles - 1) and queues nothing itself.
class ParticleSystemQuad : public ParticleSystem {
public:
    // Autoreleased, null on failure.
    static ParticleSystemQuad* create();
    static ParticleSystemQuad* create(const std::string& plistFile);
    static ParticleSystemQuad* create(const ValueMap& dictionary);
    static ParticleSystemQuad* createWithTotalParticles(int numberOfParticles);

    ParticleSystemQuad();
    ~ParticleSystemQuad() override;

    // Texture coordinates from `rect` (points); the texture is replaced only when its GL name
    // differs from the current one.
    void setTextureWithRect(Texture2D* texture, const Rect& rect);
    // Uses the frame's whole texture; the frame's rectangle is not used.
    void setDisplayFrame(SpriteFrame* spriteFrame);
    // Rebuilds the own GL buffers (after a lost context).
    void listenRendererRecreated(EventCustom* event);

    // "<ParticleSystemQuad | Tag = %d, Total Particles = %d>".
    std::string getDescription() const override;
    using Node::draw;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void updateQuadWithParticle(ParticleRecord* particle, const Vec2& newPosition) override;
    // Uploads the quads filled this update into the own vertex buffer.
    void postStep() override;
    void setBatchNode(ParticleBatchNode* batchNode) override;
    void setTotalParticles(int totalParticles) override;
    void setTexture(Texture2D* texture) override;
    bool initWithTotalParticles(int numberOfParticles) override;

    // Own quads (null while in a batch node), totalParticles of them.
    const TexturedQuad* getQuads() const { return _quads; }
    const GLushort* getIndices() const { return _indices; }
    GLuint getVertexBufferName() const { return _buffersVBO[0]; }
    GLuint getIndexBufferName() const { return _buffersVBO[1]; }
    GLuint getVertexArrayName() const { return _VAOname; }
    const QuadCommand& getQuadCommand() const { return _quadCommand; }

protected:
    // Quad i uses indices 4i, 4i+1, 4i+2, 4i+3, 4i+2, 4i+1.
    void initIndices();
    // Texture coordinates of every quad of this system from a rectangle in points.
    void initTexCoordsWithRect(const Rect& rect);
    // Deletes and regenerates the own buffers (and vertex array when shareable) and fills them.
    void setupBuffers();
    void deleteBuffers();
    // Frees the own quads and indices.
    void freeQuads();

    TexturedQuad* _quads = nullptr;
    GLushort* _indices = nullptr;
    GLuint _VAOname = 0;
    GLuint _buffersVBO[2] = {0, 0};
    QuadCommand _quadCommand;
};

} // namespace kite
