/*
 * Keeps one texture atlas in step with an ordered list of particle systems and draws it with a
 * single command. The child list is the authority: the start of a system's run is the sum of the
 * particle counts before it, so each change of the list is followed by moving quads and
 * renumbering the children. A system enters the list first, then gets its slots, and only then is
 * linked to the node, because each step relies on the one before. Both addChild overrides let only
 * ParticleSystem objects through, and the static_casts elsewhere rest on that.
 */
#include "2d/particles/ParticleBatchNode.h"

#include "2d/particles/ParticleSystem.h"
#include "base/CreateAutoreleased.h"
#include "base/Log.h"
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

namespace kite {

ParticleBatchNode* ParticleBatchNode::createWithTexture(Texture2D* texture, int capacity) {
    return createAutoreleased<ParticleBatchNode>(
        [&](ParticleBatchNode* node) { return node->initWithTexture(texture, capacity); });
}

ParticleBatchNode* ParticleBatchNode::create(const std::string& imageFile, int capacity) {
    return createAutoreleased<ParticleBatchNode>(
        [&](ParticleBatchNode* node) { return node->initWithFile(imageFile, capacity); });
}

ParticleBatchNode::ParticleBatchNode() = default;

// A reference count above one means that someone besides the child list holds the system, so it
// will live on after the list is gone; a count of one means it goes with the list and needs no
// unlinking.
ParticleBatchNode::~ParticleBatchNode() {
    // Systems that outlive the node must not keep writing into its atlas.
    for (Node* child : _children)
        if (child->getReferenceCount() > 1) static_cast<ParticleSystem*>(child)->setBatchNode(nullptr);
    if (_textureAtlas) _textureAtlas->release();
    _textureAtlas = nullptr;
    if (_glProgramState) _glProgramState->release();
    _glProgramState = nullptr;
}

// The new atlas is complete before the old one is released, so a failure returns false with the
// node's previous atlas, blending and program state untouched. The node owns one reference to its
// atlas, the one from new.
bool ParticleBatchNode::initWithTexture(Texture2D* texture, int capacity) {
    auto* atlas = new (std::nothrow) TextureAtlas();
    if (!atlas) return false;
    if (!atlas->initWithTexture(texture, capacity)) {
        atlas->release();
        return false;
    }
    if (_textureAtlas) _textureAtlas->release();
    _textureAtlas = atlas;

    if (capacity > 0) _children.reserve(static_cast<size_t>(capacity));
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;

    GLProgramState* state =
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    // Retained before the old state is released, because both can be the same object when the node
    // is initialised a second time. A null state is accepted here, and draw then passes a null
    // program.
    if (state) state->retain();
    if (_glProgramState) _glProgramState->release();
    _glProgramState = state;
    return true;
}

bool ParticleBatchNode::initWithFile(const std::string& imageFile, int capacity) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* texture = cache ? cache->addImage(imageFile) : nullptr;
    return initWithTexture(texture, capacity);
}

// Children

void ParticleBatchNode::addChild(Node* child, int zOrder, int tag) {
    if (auto* system = dynamic_cast<ParticleSystem*>(child))
        addSystem(system, zOrder, tag, std::string(), true);
}

void ParticleBatchNode::addChild(Node* child, int zOrder, const std::string& name) {
    if (auto* system = dynamic_cast<ParticleSystem*>(child)) addSystem(system, zOrder, 0, name, false);
}

void ParticleBatchNode::addSystem(ParticleSystem* system, int zOrder, int tag, const std::string& name,
                                  bool setTag) {
    if (!_textureAtlas) {
        log("ParticleBatchNode: addChild refused: the node has no texture atlas (not initialised)");
        return;
    }
    if (refusesChild(system, "addChild")) return;
    // The first child takes its blending to the batch.
    if (_children.empty()) setBlendFunc(system->getBlendFunc());

    // The list insertion has to precede insertChild, which refuses a system that is not yet a
    // child and renumbers from the list.
    const int position = searchNewPositionInChildrenForZ(zOrder);
    _children.insert(static_cast<size_t>(position), system);
    if (setTag)
        system->setTag(tag);
    else
        system->setName(name);
    system->_setLocalZOrder(zOrder);
    system->setParent(this);
    // A running node has already entered the stage, so a child added late gets both enter calls
    // here.
    if (_running) {
        system->onEnter();
        system->onEnterTransitionDidFinish();
    }

    // After the runs before it; an atlas handed over from outside may hold fewer quads.
    const ssize_t atlasIndex =
        std::min<ssize_t>(runStartOf(static_cast<size_t>(position)), _textureAtlas->getTotalQuads());
    insertChild(system, static_cast<int>(atlasIndex));
    // The system copies its quads into the atlas and frees its own.
    system->setBatchNode(this);
}

// Expects the system to be in the child list already. The index set here holds only until
// updateAllAtlasIndexes at the end, which recomputes it from the list together with those of the
// systems behind it.
void ParticleBatchNode::insertChild(ParticleSystem* system, int index) {
    if (!_textureAtlas) {
        log("ParticleBatchNode: insertChild refused: the node has no texture atlas (not initialised)");
        return;
    }
    if (!system || _children.getIndex(system) < 0) {
        log("ParticleBatchNode: insertChild refused: the system is not a child of this node");
        return;
    }
    const ssize_t total = _textureAtlas->getTotalQuads();
    if (index < 0 || index > total) {
        log("ParticleBatchNode: insertChild refused: index %d is outside 0 ... %ld", index, long(total));
        return;
    }
    system->setAtlasIndex(index);
    const int amount = system->getTotalParticles();
    // Room must exist before quads are shifted. With 100 quads in use, a capacity of 120 and a
    // system of 50, the atlas is resized to 150 and its last 50 slots, 100 to 149, are blanked.
    if (total + amount > _textureAtlas->getCapacity()) {
        _textureAtlas->resizeCapacity(total + amount);
        _textureAtlas->fillWithEmptyQuadsFromIndex(_textureAtlas->getCapacity() - amount, amount);
    }
    if (index + amount != _textureAtlas->getTotalQuads())
        _textureAtlas->moveQuadsFromIndex(index, index + amount);
    _textureAtlas->increaseTotalQuadsWith(amount);
    updateAllAtlasIndexes();
}

void ParticleBatchNode::removeChild(Node* child, bool cleanup) {
    // Only a child of this node may give up a run of its atlas.
    const ssize_t position = child ? _children.getIndex(child) : -1;
    if (position < 0) return;
    auto* system = static_cast<ParticleSystem*>(child);

    // Count and run start are read while the system is still in the list, since Node::removeChild
    // may drop its last reference.
    const int amount = system->getTotalParticles();
    if (_textureAtlas) {
        _textureAtlas->removeQuadsAtIndex(runStartOf(static_cast<size_t>(position)), amount);
        // The quads behind the run have closed the gap, so the slots just past the new quad count
        // are blanked to leave no stale particles there.
        _textureAtlas->fillWithEmptyQuadsFromIndex(_textureAtlas->getTotalQuads(), amount);
    }
    system->setBatchNode(nullptr);
    Node::removeChild(child, cleanup);
    updateAllAtlasIndexes();
}

void ParticleBatchNode::removeChildAtIndex(int index, bool cleanup) {
    if (index < 0 || static_cast<size_t>(index) >= _children.size()) return;
    removeChild(childAt(static_cast<size_t>(index)), cleanup);
}

void ParticleBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    // The systems are unlinked while the list still keeps them alive; afterwards the atlas can be
    // emptied in one go, with no run-by-run shifting.
    for (Node* child : _children) static_cast<ParticleSystem*>(child)->setBatchNode(nullptr);
    Node::removeAllChildrenWithCleanup(cleanup);
    if (_textureAtlas) _textureAtlas->removeAllQuads();
}

void ParticleBatchNode::reorderChild(Node* child, int zOrder) {
    if (!child || zOrder == child->getLocalZOrder()) return;
    if (!_children.empty()) {
        int oldIndex = 0;
        int newIndex = 0;
        if (searchNewPositionInChildrenForZ(child, zOrder, &oldIndex, &newIndex) && oldIndex != newIndex) {
            auto* system = static_cast<ParticleSystem*>(child);
            // The old start must be computed before the list changes. With runs of 10, 20 and 30,
            // moving the first child to position 1 takes its quads from 0 to 20, the new start
            // that updateAllAtlasIndexes gives it.
            const int oldAtlasIndex = runStartOf(static_cast<size_t>(oldIndex));
            // Keep the child alive while it leaves the list for its new place.
            child->retain();
            _children.erase(static_cast<size_t>(oldIndex));
            _children.insert(static_cast<size_t>(newIndex), child);
            child->release();

            updateAllAtlasIndexes();
            if (_textureAtlas)
                _textureAtlas->moveQuadsFromIndex(oldAtlasIndex, system->getTotalParticles(),
                                                  system->getAtlasIndex());
            system->updateWithNoTime();
        }
    }
    child->_setLocalZOrder(zOrder);
}

// The new position counts as if the child had already been taken out, which suits an erase
// followed by an insert. With z values 0, 1, 2 and the first child going to z 1, the first greater
// z is at 2; the child itself lies before that, so the result is 1.
bool ParticleBatchNode::searchNewPositionInChildrenForZ(Node* child, int z, int* oldIndex,
                                                        int* newIndex) const {
    const ssize_t current = _children.getIndex(child);
    if (current < 0) return false;
    int position = searchNewPositionInChildrenForZ(z);
    if (current < position) --position;
    *oldIndex = static_cast<int>(current);
    *newIndex = position;
    return true;
}

// Relies on the list being sorted by z. An equal z does not stop the search, so a newcomer goes
// behind its equals: z 0 into 0, 0, 5 gives position 2. An empty list gives 0.
int ParticleBatchNode::searchNewPositionInChildrenForZ(int z) const {
    const size_t count = _children.size();
    for (size_t i = 0; i < count; ++i)
        if (childAt(i)->getLocalZOrder() > z) return static_cast<int>(i);
    return static_cast<int>(count);
}

// With counts of 10, 20 and 30, position 2 starts at 30. A position at or past the end gives the
// sum of all counts.
int ParticleBatchNode::runStartOf(size_t position) const {
    int start = 0;
    for (size_t i = 0; i < position && i < _children.size(); ++i)
        start += static_cast<ParticleSystem*>(childAt(i))->getTotalParticles();
    return start;
}

// Changes only the numbers stored in the systems; moving the quads to match is up to the caller.
void ParticleBatchNode::updateAllAtlasIndexes() {
    int index = 0;
    for (Node* child : _children) {
        auto* system = static_cast<ParticleSystem*>(child);
        system->setAtlasIndex(index);
        index += system->getTotalParticles();
    }
}

// The bound is the capacity, not the number of quads in use, so slots past the used ones can be
// collapsed too. Four equal corners enclose no area, so nothing of the quad is rasterised.
void ParticleBatchNode::disableParticle(int quadIndex) {
    if (!_textureAtlas || quadIndex < 0 || quadIndex >= _textureAtlas->getCapacity()) return;
    TexturedQuad& quad = _textureAtlas->getQuads()[quadIndex];
    quad.tl.vertices.x = quad.tl.vertices.y = 0;
    quad.tr.vertices.x = quad.tr.vertices.y = 0;
    quad.bl.vertices.x = quad.bl.vertices.y = 0;
    quad.br.vertices.x = quad.br.vertices.y = 0;
}

// Drawing

void ParticleBatchNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);

    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::MODELVIEW);
    director->loadMatrix(MatrixStackType::MODELVIEW, _modelViewTransform);
    draw(renderer, _modelViewTransform, flags);
    director->popMatrix(MatrixStackType::MODELVIEW);
}

void ParticleBatchNode::draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/) {
    if (!_textureAtlas || _textureAtlas->getTotalQuads() == 0) return;
    GLProgram* program = _glProgramState ? _glProgramState->getGLProgram() : nullptr;
    // The renderer receives the address of this member, so the node has to stay alive until the
    // queued command has been carried out.
    _batchCommand.init(_globalZOrder, program, _blendFunc, _textureAtlas, transform);
    renderer->addCommand(&_batchCommand);
}

// Texture and blending

Texture2D* ParticleBatchNode::getTexture() const {
    return _textureAtlas ? _textureAtlas->getTexture() : nullptr;
}

void ParticleBatchNode::setTexture(Texture2D* texture) {
    if (!_textureAtlas) return;
    _textureAtlas->setTexture(texture);
    // Only the exact default is replaced; a blend function chosen by the user stays, and so does
    // the current one when the texture is null.
    if (texture && !texture->hasPremultipliedAlpha() && _blendFunc == BlendFunc::ALPHA_PREMULTIPLIED)
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

// Swaps the atlas alone: the children keep their indexes and no quads are copied across. Null is
// allowed and leaves the node without an atlas.
void ParticleBatchNode::setTextureAtlas(TextureAtlas* atlas) {
    if (atlas == _textureAtlas) return;
    if (atlas) atlas->retain();
    if (_textureAtlas) _textureAtlas->release();
    _textureAtlas = atlas;
}

void ParticleBatchNode::setBlendFunc(const BlendFunc& blendFunc) {
    _blendFunc = blendFunc;
}

const BlendFunc& ParticleBatchNode::getBlendFunc() const {
    return _blendFunc;
}

} // namespace kite
