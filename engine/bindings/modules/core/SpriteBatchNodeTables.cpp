// The sprite batch node. Rows that take a sprite act only on one the node holds: a child or a
// batched descendant (appendChild: one not batched yet); for another the node would keep, or
// renumber, a sprite it does not own, so they log a line and change nothing.
#include "bindings/manual/NodeFunctions.h"
#include "bindings/modules/core/CoreModule.h"

#include "2d/sprites/Sprite.h"
#include "2d/sprites/SpriteBatchNode.h"
#include "base/Log.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"

#include <algorithm>

namespace kite::bind {

namespace {

bool batchRowBatches(const SpriteBatchNode& batch, const Sprite* sprite) {
    const auto& descendants = batch.getDescendants();
    return std::find(descendants.begin(), descendants.end(), sprite) != descendants.end();
}

// A child, or a child of a sprite batched here: what appendChild may take.
bool batchRowMayAppend(const SpriteBatchNode& batch, const Sprite* sprite) {
    const Node* parent = sprite->getParent();
    if (parent == &batch) return true;
    auto* parentSprite = dynamic_cast<const Sprite*>(parent);
    return parentSprite && batchRowBatches(batch, parentSprite);
}

bool batchRowHolds(const SpriteBatchNode& batch, const Sprite* sprite) {
    return sprite->getParent() == &batch || batchRowBatches(batch, sprite);
}

bool batchRowRefuses(bool refused, const char* row, const char* reason) {
    if (refused) log("SpriteBatchNode: %s refused: %s", row, reason);
    return refused;
}

const char* const kBatchRowNotHeld = "the sprite is neither a child nor batched by this node";

} // namespace

KITE_CLASS(CoreModule, SpriteBatchNode, declareSpriteBatchNode) {
    c.parent<Node>();
    c.constructor<>();
    c.method("appendChild", [](SpriteBatchNode& b, Sprite* sprite) {
        if (batchRowRefuses(!batchRowMayAppend(b, sprite), "appendChild", kBatchRowNotHeld) ||
            batchRowRefuses(batchRowBatches(b, sprite), "appendChild", "the sprite is already batched"))
            return;
        b.appendChild(sprite);
    });
    c.method("reorderBatch", KITE_FN(&Self::reorderBatch));
    c.method("getTexture", KITE_FN(&Self::getTexture));
    c.method("setTexture", KITE_FN(&Self::setTexture));
    c.method("removeChildAtIndex", KITE_FN(&Self::removeChildAtIndex));
    c.method("removeSpriteFromAtlas", [](SpriteBatchNode& b, Sprite* sprite) {
        if (batchRowRefuses(!batchRowHolds(b, sprite), "removeSpriteFromAtlas", kBatchRowNotHeld)) return;
        b.removeSpriteFromAtlas(sprite);
    });
    c.method("addSpriteWithoutQuad", KITE_FN(&Self::addSpriteWithoutQuad));
    c.method("atlasIndexForChild", KITE_FN(&Self::atlasIndexForChild));
    c.method("increaseAtlasCapacity", KITE_FN(&Self::increaseAtlasCapacity));
    c.method("init", [](SpriteBatchNode& b) { return b.init(); });
    c.method("lowestAtlasIndexInChild", KITE_FN(&Self::lowestAtlasIndexInChild));
    c.method("getBlendFunc", KITE_FN(&Self::getBlendFunc));
    c.method("initWithTexture", KITE_FN(&Self::initWithTexture));
    // No script class wraps texture atlases: the argument never converts, the result is null.
    c.method("setTextureAtlas", KITE_FN(&Self::setTextureAtlas));
    c.method("insertQuadFromSprite", [](SpriteBatchNode& b, Sprite* sprite, ssize_t index) {
        if (batchRowRefuses(!batchRowHolds(b, sprite), "insertQuadFromSprite", kBatchRowNotHeld)) return;
        b.insertQuadFromSprite(sprite, index);
    });
    c.method("initWithFile", KITE_FN(&Self::initWithFile));
    c.method("setBlendFunc", KITE_FN(&Self::setBlendFunc));
    c.method("rebuildIndexInOrder", [](SpriteBatchNode& b, Sprite* sprite, ssize_t index) {
        if (batchRowRefuses(!batchRowHolds(b, sprite), "rebuildIndexInOrder", kBatchRowNotHeld)) return index;
        return b.rebuildIndexInOrder(sprite, index);
    });
    c.method("getTextureAtlas", [](SpriteBatchNode&) -> Ref* { return nullptr; });
    c.method("highestAtlasIndexInChild", KITE_FN(&Self::highestAtlasIndexInChild));
    c.staticMethod("create", "create", KITE_FN(&Self::create),
                   Defaults<1, SpriteBatchNode::DEFAULT_CAPACITY>{});
    c.staticMethod("createWithTexture", "createWithTexture", KITE_FN(&Self::createWithTexture),
                   Defaults<1, SpriteBatchNode::DEFAULT_CAPACITY>{});
    c.ctor();
    c.shared("getDescendants", js_kite_SpriteBatchNode_getDescendants, 0);
}

} // namespace kite::bind
