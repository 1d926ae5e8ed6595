#pragma once

#include "2d/nodes/TextureProtocol.h"
#include "core/Node.h"
#include "renderer/BatchCommand.h"
#include "renderer/BlendFunc.h"

#include <cstdint>
#include <string>
#include <sys/types.h>

namespace kite {

class ParticleSystem;
class Renderer;
class Texture2D;
class TextureAtlas;

// Draws the particles of several particle systems that share one texture with one batch
// command. The children are ParticleSystemQuad objects; child k owns the run of atlas quads
// that starts at its atlas index and is totalParticles long, and the runs follow each other
// in child order (sorted by local z). The children keep updating themselves; this node keeps
// the atlas in step with the child list and draws it. Children are not visited.
class ParticleBatchNode : public Node, public TextureProtocol {
public:
    // The capacity the script bindings use when none is given.
    static constexpr int DEFAULT_CAPACITY = 500;

    // Autoreleased; null when initialisation fails.
    static ParticleBatchNode* createWithTexture(Texture2D* texture, int capacity = DEFAULT_CAPACITY);
    static ParticleBatchNode* create(const std::string& imageFile, int capacity = DEFAULT_CAPACITY);

    ParticleBatchNode();
    ~ParticleBatchNode() override;

    // An atlas of capacity quads over the texture, premultiplied blending and the
    // "ShaderPositionTextureColor" program.
    bool initWithTexture(Texture2D* texture, int capacity);
    // initWithTexture with the texture cache's texture for the file.
    bool initWithFile(const std::string& imageFile, int capacity);

    // Children must be ParticleSystemQuad objects with this node's texture. Without an atlas (made
    // by the constructor alone) nothing is added, and the child operations and drawing do nothing.
    using Node::addChild;
    void addChild(Node* child, int zOrder, int tag) override;
    void addChild(Node* child, int zOrder, const std::string& name) override;
    // Null is ignored. The child gets its own quads and this node's texture back.
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    // Moves the child's quads with it; nothing when z is unchanged.
    void reorderChild(Node* child, int zOrder) override;

    // Opens totalParticles slots at index for the system and renumbers all children. A system that
    // is not a child, or an index outside 0 ... the quad count, changes nothing and is logged.
    void insertChild(ParticleSystem* system, int index);
    void removeChildAtIndex(int index, bool cleanup);
    // Makes atlas quad quadIndex degenerate (all corners at (0, 0)).
    void disableParticle(int quadIndex);

    // Draws this node only; nothing when invisible.
    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    // Queues one batch command; nothing when the atlas holds no quads.
    using Node::draw;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    Texture2D* getTexture() const override;
    // A texture without premultiplied alpha turns the default blending into straight alpha.
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override;

    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    // Retains the new atlas and releases the old one.
    void setTextureAtlas(TextureAtlas* atlas);
    const BatchCommand& getBatchCommand() const { return _batchCommand; }

protected:
    // Both addChild forms: the child list in z order, then the atlas run and the batch link.
    void addSystem(ParticleSystem* system, int zOrder, int tag, const std::string& name, bool setTag);
    // Child k's atlas index := the sum of totalParticles of the children before it.
    void updateAllAtlasIndexes();
    // Where the run of the child at position starts, from the child list: a system's own atlas
    // index may have been set to anything.
    int runStartOf(size_t position) const;
    // The child's position and its position for z; the flag is false when it is not a child.
    bool searchNewPositionInChildrenForZ(Node* child, int z, int* oldIndex, int* newIndex) const;
    // The first child whose z is greater, else the child count.
    int searchNewPositionInChildrenForZ(int z) const;

    TextureAtlas* _textureAtlas = nullptr;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    BatchCommand _batchCommand;
};

} // namespace kite
