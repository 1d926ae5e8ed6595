#pragma once

#include "2d/nodes/TextureProtocol.h"
#include "core/Node.h"
#include "renderer/BatchCommand.h"
#include "renderer/BlendFunc.h"

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kite {

class Renderer;
class Sprite;
class Texture2D;
class TextureAtlas;

// Draws sprites that share one texture with one draw call. Every sprite below the node (its
// children and, recursively, their sprite children) owns one slot of the node's texture atlas;
// the slots follow a depth-first walk in which, at every level, children of negative local z
// come before their parent. The descendants list holds the sprites in slot order.
//
// Children must be sprites that use the node's texture. A node made by the default constructor
// has no atlas until an init function runs: it draws nothing and its atlas operations do nothing.
class SpriteBatchNode : public Node, public TextureProtocol {
public:
    // The capacity of callers that give none; a capacity of 0 becomes this too.
    static constexpr ssize_t DEFAULT_CAPACITY = 29;

    // Autoreleased; null for a null texture or an image that cannot be loaded.
    static SpriteBatchNode* createWithTexture(Texture2D* texture, ssize_t capacity = DEFAULT_CAPACITY);
    static SpriteBatchNode* create(const std::string& fileImage, ssize_t capacity = DEFAULT_CAPACITY);

    SpriteBatchNode();
    ~SpriteBatchNode() override;

    // The atlas's texture.
    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override;

    // False for a null texture.
    bool initWithTexture(Texture2D* texture, ssize_t capacity);
    // False when the texture cache cannot load the image.
    bool initWithFile(const std::string& fileImage, ssize_t capacity);
    // An empty texture and the default capacity.
    bool init() override;

    // "<SpriteBatchNode | tag = %d>".
    std::string getDescription() const override;

    using Node::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    // Null is ignored.
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    // Nothing when the child already has that z.
    void reorderChild(Node* child, int localZOrder) override;
    // Sorts the children and renumbers the atlas slots after a change of order.
    void sortAllChildren() override;
    // Queues one batch command for the whole atlas; nothing when it is empty.
    using Node::draw;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    // Draws this node only: the children's quads are in the atlas.
    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    // Gives the sprite and its sprite children slots at the end of the atlas.
    void appendChild(Sprite* sprite);
    // Frees the slots of the sprite and its children; they render themselves again.
    void removeSpriteFromAtlas(Sprite* sprite);
    // Removes the child at that position of the children list.
    void removeChildAtIndex(ssize_t index, bool doCleanup);

    // For callers that manage atlas indices themselves: puts the sprite's quad into slot index.
    void insertQuadFromSprite(Sprite* sprite, ssize_t index);
    // Adds the sprite as a child without a quad; its atlas index becomes z.
    SpriteBatchNode* addSpriteWithoutQuad(Sprite* child, int z, int tag);

    // Renumbers the atlas indices below parent (this node or one of its sprites) in drawing
    // order from index on; returns the next free index.
    ssize_t rebuildIndexInOrder(Node* parent, ssize_t index);
    ssize_t highestAtlasIndexInChild(Sprite* sprite);
    ssize_t lowestAtlasIndexInChild(Sprite* sprite);
    // The slot a sprite about to be inserted with local z should take.
    ssize_t atlasIndexForChild(Sprite* sprite, int z);
    // Sets the reorder flag.
    void reorderBatch(bool reorder);
    // Capacity := (capacity + 1) * 4 / 3.
    void increaseAtlasCapacity();

    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    // Retains the new atlas, releases the old one; batched sprites write into the new one.
    void setTextureAtlas(TextureAtlas* textureAtlas);
    // Not retained; in atlas order.
    const std::vector<Sprite*>& getDescendants() const { return _descendants; }
    bool isReorderChildDirty() const { return _reorderChildDirty; }
    const BatchCommand& getBatchCommand() const { return _batchCommand; }

protected:
    // Straight alpha when the texture is not premultiplied.
    void refreshBlendFunc();
    // Gives the sprite and its children their slots from *index on, in drawing order.
    void renumberAtlasIndex(Sprite* sprite, ssize_t* index);
    // Exchanges two atlas slots and their sprites.
    void swap(ssize_t oldIndex, ssize_t newIndex);

    TextureAtlas* _textureAtlas = nullptr;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    BatchCommand _batchCommand;
    std::vector<Sprite*> _descendants;
};

} // namespace kite
