/*
 * Keeps the quads of many sprites in one texture atlas and hands the renderer a single command for
 * them. A sprite's atlas slot, its own atlas index and its place in _descendants name the same
 * position, so appending, removing and sorting change them together. Appending uses the end of the
 * atlas and marks the order dirty; the next visit sorts the tree, moves the quads into drawing
 * order and queues the command. insertQuadFromSprite, addSpriteWithoutQuad and rebuildIndexInOrder
 * serve callers that number slots themselves, and each updates only part of that match.
 */
#include "2d/sprites/SpriteBatchNode.h"

#include "2d/sprites/Sprite.h"
#include "2d/sprites/SpriteOrder.h"
#include "base/CreateAutoreleased.h"
#include "base/Log.h"
#include "base/StringUtils.h"
#include "core/Director.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"
#include "renderer/TexturedQuad.h"

#include <algorithm>
#include <new>
#include <utility>

namespace kite {

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, ssize_t capacity) {
    return createAutoreleased<SpriteBatchNode>(
        [&](SpriteBatchNode* node) { return node->initWithTexture(texture, capacity); });
}

SpriteBatchNode* SpriteBatchNode::create(const std::string& fileImage, ssize_t capacity) {
    // A missing image gives no batch node rather than one without texture.
    return createAutoreleased<SpriteBatchNode>(
        [&](SpriteBatchNode* node) { return node->initWithFile(fileImage, capacity); });
}

SpriteBatchNode::SpriteBatchNode() = default;

SpriteBatchNode::~SpriteBatchNode() {
    // Sprites that outlive the node must not keep pointing at it or at its atlas.
    for (Sprite* sprite : _descendants) sprite->setBatchNode(nullptr);
    _descendants.clear();
    // Children given a quad by their index alone are not descendants.
    for (size_t i = 0; i < _children.size(); ++i) {
        // The base class is destroyed after this body, so _children can still be walked here.
        // Sprites whose batch node is not this one are left alone.
        auto* sprite = dynamic_cast<Sprite*>(_children.at(i));
        if (sprite && sprite->getBatchNode() == this) sprite->setBatchNode(nullptr);
    }
    if (_textureAtlas) _textureAtlas->release();
    _textureAtlas = nullptr;
}

// The new atlas is built completely before the node's own is touched, so a failed allocation or
// atlas init leaves the old atlas and its sprites in place.
bool SpriteBatchNode::initWithTexture(Texture2D* texture, ssize_t capacity) {
    if (!texture) return false;
    _blendFunc = texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED
                                                  : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    if (capacity == 0) capacity = DEFAULT_CAPACITY;

    auto* atlas = new (std::nothrow) TextureAtlas();
    if (!atlas) return false;
    if (!atlas->initWithTexture(texture, capacity)) {
        atlas->release();
        return false;
    }
    // Sprites batched before a second init move to the new atlas with their quads.
    setTextureAtlas(atlas);
    // setTextureAtlas has retained the atlas, so this gives up only the reference that came from
    // new.
    atlas->release();
    // A small requested capacity must still hold the sprites already batched: with 10 requested
    // and 25 descendants, the atlas is resized to 25 before their quads go in.
    if (_textureAtlas->getCapacity() < static_cast<ssize_t>(_descendants.size()))
        _textureAtlas->resizeCapacity(static_cast<ssize_t>(_descendants.size()));
    // Inserting in list order makes slot i belong to _descendants[i] again.
    for (size_t i = 0; i < _descendants.size(); ++i) {
        TexturedQuad quad = _descendants[i]->getQuad();
        _textureAtlas->insertQuad(&quad, static_cast<ssize_t>(i));
    }

    refreshBlendFunc();
    _children.reserve(static_cast<size_t>(capacity));
    _descendants.reserve(static_cast<size_t>(capacity));

    GLProgramState* state =
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    setGLProgramState(state);
    return true;
}

// Without a cache or a loadable image the texture is null, and initWithTexture turns that into
// false.
bool SpriteBatchNode::initWithFile(const std::string& fileImage, ssize_t capacity) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* texture = cache ? cache->addImage(fileImage) : nullptr;
    return initWithTexture(texture, capacity);
}

bool SpriteBatchNode::init() {
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture) return false;
    // Autoreleased rather than released here, so the texture stays alive while initWithTexture
    // hands it to the atlas.
    texture->autorelease();
    return initWithTexture(texture, 0);
}

std::string SpriteBatchNode::getDescription() const {
    return StringUtils::format("<SpriteBatchNode | tag = %d>", _tag);
}

// Texture and blending

Texture2D* SpriteBatchNode::getTexture() const {
    return _textureAtlas ? _textureAtlas->getTexture() : nullptr;
}

void SpriteBatchNode::setTexture(Texture2D* texture) {
    if (!_textureAtlas) return;
    _textureAtlas->setTexture(texture);
    refreshBlendFunc();
}

// Works in one direction only: a texture with straight alpha replaces whatever function was set,
// including one from setBlendFunc, while a premultiplied or absent texture leaves the current one.
void SpriteBatchNode::refreshBlendFunc() {
    Texture2D* texture = getTexture();
    if (texture && !texture->hasPremultipliedAlpha()) _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

void SpriteBatchNode::setBlendFunc(const BlendFunc& blendFunc) {
    _blendFunc = blendFunc;
}

const BlendFunc& SpriteBatchNode::getBlendFunc() const {
    return _blendFunc;
}

// Children

void SpriteBatchNode::addChild(Node* child, int localZOrder, int tag) {
    // Checked first, so that a refused child gets neither a place in the tree nor an atlas slot.
    if (refusesChild(child, "addChild")) return;
    Node::addChild(child, localZOrder, tag);
    if (auto* sprite = dynamic_cast<Sprite*>(child)) appendChild(sprite);
}

void SpriteBatchNode::addChild(Node* child, int localZOrder, const std::string& name) {
    if (refusesChild(child, "addChild")) return;
    Node::addChild(child, localZOrder, name);
    if (auto* sprite = dynamic_cast<Sprite*>(child)) appendChild(sprite);
}

void SpriteBatchNode::setTextureAtlas(TextureAtlas* textureAtlas) {
    if (textureAtlas == _textureAtlas) return;
    // Retained before the old atlas is released, so the new one cannot die in between if the old
    // one was what kept it alive.
    if (textureAtlas) textureAtlas->retain();
    if (_textureAtlas) _textureAtlas->release();
    _textureAtlas = textureAtlas;
    // Batched sprites write their quads into the node's atlas.
    for (Sprite* sprite : _descendants) sprite->setTextureAtlas(_textureAtlas);
}

// Takes the slot after the last descendant whatever the local z, then recurses, so a subtree lands
// as parent, child, grandchild. Drawing order is left to the next sortAllChildren, which the dirty
// flag requests.
void SpriteBatchNode::appendChild(Sprite* sprite) {
    // Without an atlas (never initialised) nothing is batched.
    if (!sprite || !_textureAtlas) return;
    _reorderChildDirty = true;
    sprite->setBatchNode(this);
    sprite->setDirty(true);

    if (_textureAtlas->getTotalQuads() == _textureAtlas->getCapacity()) increaseAtlasCapacity();

    _descendants.push_back(sprite);
    // The position just pushed: with five sprites batched before, the new one gets index 5.
    const auto index = static_cast<ssize_t>(_descendants.size()) - 1;
    sprite->setAtlasIndex(index);
    TexturedQuad quad = sprite->getQuad();
    _textureAtlas->insertQuad(&quad, index);

    const auto& children = sprite->getChildren();
    for (size_t i = 0; i < children.size(); ++i)
        if (auto* child = dynamic_cast<Sprite*>(children.at(i))) appendChild(child);
}

// The added one lets an empty atlas grow: capacity 0 gives 1 * 4 / 3 = 1, and 29 gives 30 * 4 / 3
// = 40. At MAX_CAPACITY the result equals the old capacity, so a caller cannot take growth for
// granted.
void SpriteBatchNode::increaseAtlasCapacity() {
    if (!_textureAtlas) return;
    // Grows by a third, up to what an atlas can hold.
    const ssize_t quantity = std::min((_textureAtlas->getCapacity() + 1) * 4 / 3, TextureAtlas::MAX_CAPACITY);
    _textureAtlas->resizeCapacity(quantity);
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup) {
    // Only a child of this node may give up a slot of its atlas.
    if (!child || _children.getIndex(child) < 0) return;
    // The slots are given up before the tree lets go of the child, because _descendants does not
    // retain the sprite and the base call may drop its last reference.
    if (auto* sprite = dynamic_cast<Sprite*>(child)) removeSpriteFromAtlas(sprite);
    Node::removeChild(child, cleanup);
}

void SpriteBatchNode::removeChildAtIndex(ssize_t index, bool doCleanup) {
    if (index < 0 || static_cast<size_t>(index) >= _children.size()) return;
    removeChild(_children.at(static_cast<size_t>(index)), doCleanup);
}

// Frees one slot, closes the gap in the numbering and then recurses. Each recursive call reads an
// index that earlier removals have already shifted, so a subtree can be taken out one sprite at a
// time.
void SpriteBatchNode::removeSpriteFromAtlas(Sprite* sprite) {
    if (!sprite || !_textureAtlas) return;
    _textureAtlas->removeQuadAtIndex(sprite->getAtlasIndex());
    sprite->setBatchNode(nullptr);

    auto found = std::find(_descendants.begin(), _descendants.end(), sprite);
    if (found != _descendants.end()) {
        // Every later sprite moves down one slot: removing index 2 from 0, 1, 2, 3, 4 turns 3 and
        // 4 into 2 and 3.
        for (auto later = found + 1; later != _descendants.end(); ++later)
            (*later)->setAtlasIndex((*later)->getAtlasIndex() - 1);
        _descendants.erase(found);
    }

    const auto& children = sprite->getChildren();
    for (size_t i = 0; i < children.size(); ++i)
        if (auto* child = dynamic_cast<Sprite*>(children.at(i))) removeSpriteFromAtlas(child);
}

void SpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    // Detached while the children are still held by the node; after the base call these unretained
    // pointers may be dangling.
    for (Sprite* sprite : _descendants) sprite->setBatchNode(nullptr);
    Node::removeAllChildrenWithCleanup(cleanup);
    _descendants.clear();
    if (_textureAtlas) _textureAtlas->removeAllQuads();
}

void SpriteBatchNode::reorderChild(Node* child, int localZOrder) {
    if (child->getLocalZOrder() == localZOrder) return;
    Node::reorderChild(child, localZOrder);
}

void SpriteBatchNode::reorderBatch(bool reorder) {
    _reorderChildDirty = reorder;
}

// Atlas order

void SpriteBatchNode::sortAllChildren() {
    if (!_reorderChildDirty) return;
    // Renumbering walks the children in list order, so this level and, through the loop below, the
    // levels under it must be sorted first.
    sortByDrawingOrder(_children);
    if (!_children.empty()) {
        for (size_t i = 0; i < _children.size(); ++i) childAt(i)->sortAllChildren();
        // One counter runs through all subtrees. A sprite with a child of z -1, followed by a
        // childless sprite, gives the child 0, its parent 1 and the second sprite 2.
        ssize_t index = 0;
        for (size_t i = 0; i < _children.size(); ++i)
            if (auto* sprite = dynamic_cast<Sprite*>(childAt(i))) renumberAtlasIndex(sprite, &index);
    }
    _reorderChildDirty = false;
}

// Depth-first and in place: slots below *index are settled, and each sprite is swapped into slot
// *index from wherever it was. Relies on the children being sorted, so that those of negative z
// form the front of the list.
void SpriteBatchNode::renumberAtlasIndex(Sprite* sprite, ssize_t* index) {
    auto place = [this, sprite, index] {
        // The old index must be read before it is overwritten, as swap needs it. A sprite moving
        // from 3 to 1 sets its own index to 1, swap gives the sprite that held 1 the index 3, and
        // the counter goes on to 2.
        const ssize_t old = sprite->getAtlasIndex();
        sprite->setAtlasIndex(*index);
        sprite->setOrderOfArrival(0);
        if (old != *index) swap(old, *index);
        ++*index;
    };

    const auto& children = sprite->getChildren();
    if (children.empty()) {
        place();
        return;
    }
    bool placed = false;
    // With no negative z at the front, the parent comes before all its children.
    if (children.front()->getLocalZOrder() >= 0) {
        place();
        placed = true;
    }
    for (size_t i = 0; i < children.size(); ++i) {
        auto* child = dynamic_cast<Sprite*>(children.at(i));
        if (!child) continue;
        if (!placed && child->getLocalZOrder() >= 0) {
            place();
            placed = true;
        }
        renumberAtlasIndex(child, index);
    }
    // Reached without a place when no sprite child has z of 0 or more; the parent then follows
    // them all.
    if (!placed) place();
}

// Exchanges the quads and the list entries, but sets the index of the displaced sprite only: the
// caller has already given the moving sprite its new one.
void SpriteBatchNode::swap(ssize_t oldIndex, ssize_t newIndex) {
    // Indices outside the slots (a caller's own numbering) would reach outside the arrays.
    if (!_textureAtlas) return;
    const auto count = static_cast<ssize_t>(_descendants.size());
    const ssize_t quads = _textureAtlas->getTotalQuads();
    if (oldIndex < 0 || newIndex < 0 || oldIndex >= count || newIndex >= count || oldIndex >= quads ||
        newIndex >= quads)
        return;
    TexturedQuad* slots = _textureAtlas->getQuads();
    std::swap(slots[oldIndex], slots[newIndex]);
    // Has to precede the list swap, while newIndex still names the displaced sprite.
    _descendants[static_cast<size_t>(newIndex)]->setAtlasIndex(oldIndex);
    std::swap(_descendants[static_cast<size_t>(oldIndex)], _descendants[static_cast<size_t>(newIndex)]);
}

// Changes indices only; quads and _descendants stay where they are. A sprite with children of z -1
// and z 2, started at 5, gives the first child 5, itself 6 and the second child 7, and returns 8.
ssize_t SpriteBatchNode::rebuildIndexInOrder(Node* parent, ssize_t index) {
    const auto& children = parent->getChildren();
    for (size_t i = 0; i < children.size(); ++i) {
        auto* child = dynamic_cast<Sprite*>(children.at(i));
        if (child && child->getLocalZOrder() < 0) index = rebuildIndexInOrder(child, index);
    }
    // The batch node has no quad, so it uses up no index when the walk starts from it.
    if (parent != this) {
        if (auto* sprite = dynamic_cast<Sprite*>(parent)) {
            sprite->setAtlasIndex(index);
            ++index;
        }
    }
    for (size_t i = 0; i < children.size(); ++i) {
        auto* child = dynamic_cast<Sprite*>(children.at(i));
        if (child && child->getLocalZOrder() >= 0) index = rebuildIndexInOrder(child, index);
    }
    return index;
}

// Follows the last child down level by level, stops at a childless sprite or a last child that is
// no sprite, and returns the index of the sprite reached.
ssize_t SpriteBatchNode::highestAtlasIndexInChild(Sprite* sprite) {
    while (!sprite->getChildren().empty()) {
        auto* last = dynamic_cast<Sprite*>(sprite->getChildren().back());
        if (!last) break;
        sprite = last;
    }
    return sprite->getAtlasIndex();
}

// The same descent along the first child of each level.
ssize_t SpriteBatchNode::lowestAtlasIndexInChild(Sprite* sprite) {
    while (!sprite->getChildren().empty()) {
        auto* first = dynamic_cast<Sprite*>(sprite->getChildren().front());
        if (!first) break;
        sprite = first;
    }
    return sprite->getAtlasIndex();
}

// Works from the sibling just before the sprite, so the sprite should already stand in its
// parent's list; one that is not found counts as having no previous sibling.
ssize_t SpriteBatchNode::atlasIndexForChild(Sprite* sprite, int z) {
    Node* parent = sprite->getParent();
    if (!parent) return 0;
    const auto& siblings = parent->getChildren();
    const ssize_t position = siblings.getIndex(sprite);
    Sprite* previous =
        position >= 1 ? dynamic_cast<Sprite*>(siblings.at(static_cast<size_t>(position - 1))) : nullptr;

    if (parent == this) return previous ? highestAtlasIndexInChild(previous) + 1 : 0;

    auto* parentSprite = dynamic_cast<Sprite*>(parent);
    const ssize_t parentIndex = parentSprite ? parentSprite->getAtlasIndex() : 0;
    // The first child (or one whose previous sibling is no sprite).
    if (!previous) return z < 0 ? parentIndex : parentIndex + 1;
    // Siblings on the same side of the parent follow each other. If the previous one has negative
    // z and this one does not, the parent lies between them: with the parent at 4, the sprite gets
    // 5.
    if ((previous->getLocalZOrder() < 0) == (z < 0)) return highestAtlasIndexInChild(previous) + 1;
    return parentIndex + 1;
}

// The sprite enters neither _descendants nor the children, and no other sprite's index is
// adjusted; that stays with the caller. An index equal to the number of quads appends.
void SpriteBatchNode::insertQuadFromSprite(Sprite* sprite, ssize_t index) {
    if (!sprite || !_textureAtlas) return;
    // Checked before the atlas grows: a far index would grow it for a slot it cannot fill.
    if (index < 0 || index > _textureAtlas->getTotalQuads()) {
        log("SpriteBatchNode: insertQuadFromSprite refused: index %zd outside 0 ... %zd", index,
            _textureAtlas->getTotalQuads());
        return;
    }
    while (index >= _textureAtlas->getCapacity() ||
           _textureAtlas->getCapacity() == _textureAtlas->getTotalQuads()) {
        const ssize_t before = _textureAtlas->getCapacity();
        increaseAtlasCapacity();
        // An atlas that cannot grow would keep this loop going for ever.
        if (_textureAtlas->getCapacity() == before) return;
    }
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    TexturedQuad quad = sprite->getQuad();
    _textureAtlas->insertQuad(&quad, index);
    sprite->setDirty(true);
    sprite->updateTransform();
}

SpriteBatchNode* SpriteBatchNode::addSpriteWithoutQuad(Sprite* child, int z, int tag) {
    // A sprite the node tree refuses must not be recorded: the node would keep a pointer it does
    // not own.
    if (refusesChild(child, "addSpriteWithoutQuad")) return this;
    child->setAtlasIndex(z);
    // Keeps the list ordered by atlas index: among sprites with indices 0, 3 and 7, a z of 5 goes
    // before the 7. With an equal index the new sprite goes first.
    auto at = std::find_if(_descendants.begin(), _descendants.end(),
                           [z](const Sprite* sprite) { return sprite->getAtlasIndex() >= z; });
    _descendants.insert(at, child);
    // Node's addChild: no quad of its own.
    Node::addChild(child, z, tag);
    // Cleared after the add, so that the next visit does not renumber the sprites and overwrite
    // the index chosen by the caller.
    reorderBatch(false);
    return this;
}

// Drawing

void SpriteBatchNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // A hidden node returns before sorting, so a pending reorder waits until it is visible again.
    if (!_visible) return;
    sortAllChildren();
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);

    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::MODELVIEW);
    director->loadMatrix(MatrixStackType::MODELVIEW, _modelViewTransform);
    draw(renderer, _modelViewTransform, flags);
    director->popMatrix(MatrixStackType::MODELVIEW);
}

void SpriteBatchNode::draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/) {
    if (!_textureAtlas || _textureAtlas->getTotalQuads() == 0) return;
    // Run before the command is queued, so that moved sprites can bring their quads in the atlas
    // up to date.
    for (size_t i = 0; i < _children.size(); ++i) childAt(i)->updateTransform();
    GLProgram* program = _glProgramState ? _glProgramState->getGLProgram() : nullptr;
    // The renderer is given the address of this member, so the command has to outlive the call; a
    // local one would not.
    _batchCommand.init(_globalZOrder, program, _blendFunc, _textureAtlas, transform);
    renderer->addCommand(&_batchCommand);
}

} // namespace kite
