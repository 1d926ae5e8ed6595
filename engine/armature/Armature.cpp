/*
 * Builds an armature from a cached description, poses it and draws it. init makes the bones
 * parents first, puts each on the first frame of the first movement, and runs a zero-time update
 * so that the size and anchor are measured on that pose. Each later update steps the animation,
 * then walks the bone tree from the top bones if something has changed. draw either queues the
 * skin quads kept from an earlier frame or collects them again in child order. The bone
 * dictionary, the top bone list and the node's children must agree, so bones are added, moved and
 * removed through the methods here.
 */
#include "armature/Armature.h"

#include "armature/ArmatureDataManager.h"
#include "armature/BatchNode.h"
#include "armature/ColliderDetector.h"
#include "armature/DisplayManager.h"
#include "armature/Skin.h"
#include "armature/Tween.h"
#include "base/CreateAutoreleased.h"
#include "base/Log.h"
#include "core/Director.h"
#include "math/AffineTransform.h"
#include "renderer/DrawPrimitives.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

namespace kite::studio {
namespace {

// Both the node name and the cache key of an armature made without a name.
const char* const kNewArmature = "new_armature";

// A child that is a bone; bones are of one class, so the type is compared first.
Bone* asBone(kite::Node* child) {
    // The child must not be null, since typeid on a null pointer's target throws. The cast below
    // still finds a class derived from Bone and gives null for any other node, which draw takes as
    // a plain child.
    if (typeid(*child) == typeid(Bone)) return static_cast<Bone*>(child);
    return dynamic_cast<Bone*>(child);
}

} // namespace

Armature* Armature::create() {
    return kite::createAutoreleased<Armature>([](Armature* armature) { return armature->init(); });
}
Armature* Armature::create(const std::string& name) {
    return kite::createAutoreleased<Armature>([&](Armature* armature) { return armature->init(name); });
}
Armature* Armature::create(const std::string& name, Bone* parentBone) {
    return kite::createAutoreleased<Armature>(
        [&](Armature* armature) { return armature->init(name, parentBone); });
}

Armature::~Armature() {
    // Bones and displays can be held elsewhere and outlive this armature, so their pointers back
    // to it are cut while the dictionary still lists them.
    for (const auto& entry : _boneDic) {
        // Particle displays point at this armature without being its children.
        for (DecorativeDisplay* display : entry.second->getDisplayManager()->getDecorativeDisplayList())
            if (kite::Node* node = display->getDisplay(); node && node->getParent() == this)
                node->setParent(nullptr);
        entry.second->setArmature(nullptr);
    }
    _boneDic.clear();
    _topBoneList.clear();
    releaseAnimation();
    if (_armatureData) _armatureData->release();
}

void Armature::setBatchNode(BatchNode* batchNode) {
    _batchNode.reset(batchNode);
}

// The new animation is retained before the old one is let go, and setting the same one again
// changes nothing.
void Armature::setAnimation(ArmatureAnimation* animation) {
    if (animation == _animation) return;
    if (animation) animation->retain();
    releaseAnimation();
    _animation = animation;
}

void Armature::releaseAnimation() {
    if (!_animation) return;
    // An animation still held by someone else loses its armature and its tweens here, so a later
    // play on it logs and returns.
    _animation->init(nullptr);
    _animation->release();
    _animation = nullptr;
}

void Armature::setArmatureData(ArmatureData* data) {
    if (data == _armatureData) return;
    // Retaining first keeps the new description alive even if the old one held the last other
    // reference to it.
    if (data) data->retain();
    if (_armatureData) _armatureData->release();
    _armatureData = data;
}

bool Armature::init() {
    return init("");
}

bool Armature::init(const std::string& name, Bone* parentBone) {
    // Set before the other init runs, because that one climbs from the parent bone to check the
    // nesting.
    _parentBone = parentBone;
    return init(name);
}

bool Armature::init(const std::string& name) {
    if (!Node::init()) return false;
    // A nested armature must not contain itself or nest past the limit.
    int depth = 0;
    // Climbs from the parent bone to its armature, then to that armature's parent bone, and so on.
    // Eight enclosing bones pass and the ninth is refused. An armature "a" inside "b" inside "a"
    // is caught by name on the way up.
    for (Bone* bone = _parentBone.get(); bone;
         bone = bone->getArmature() ? bone->getArmature()->getParentBone() : nullptr) {
        Armature* outer = bone->getArmature();
        if (++depth > kMaxArmatureNesting) {
            kite::log("armature: %s nests deeper than %d armatures; refused", name.c_str(),
                      kMaxArmatureNesting);
            return false;
        }
        if (outer && !name.empty() && outer->getName() == name) {
            kite::log("armature: %s contains itself; refused", name.c_str());
            return false;
        }
        if (!outer) break;
    }

    ArmatureDataManager* cache = ArmatureDataManager::getInstance();
    ArmatureData* armatureData = nullptr;
    // Looked up before the teardown below, so an unknown name fails while the bones and the
    // animation are still in place.
    if (!name.empty()) {
        armatureData = cache->getArmatureData(name);
        if (!armatureData) {
            kite::log("armature: no armature named %s", name.c_str());
            return false;
        }
    }

    removeAllChildren();
    releaseAnimation();
    // The reference that comes from new is the one releaseAnimation gives back later.
    _animation = new ArmatureAnimation();
    _animation->init(this);
    // init can run again on a live armature; a bone that survives because others hold it must not
    // keep pointing here.
    for (const auto& entry : _boneDic) entry.second->setArmature(nullptr);
    _boneDic.clear();
    _topBoneList.clear();
    _blendFunc = kite::BlendFunc::ALPHA_NON_PREMULTIPLIED;
    setName(name);

    if (!name.empty()) {
        _animation->setAnimationData(cache->getAnimationData(name));
        setArmatureData(armatureData);
        AnimationData* animationData = _animation->getAnimationData();
        MovementData* firstMovement = animationData && !animationData->movementNames.empty()
                                          ? animationData->getMovement(animationData->movementNames.front())
                                          : nullptr;
        for (const auto& entry : armatureData->boneDataDic) {
            Bone* bone = makeBone(entry.first);
            // Without a first frame the bone keeps the display index -1 that makeBone gave it.
            if (!bone || !firstMovement) continue;
            MovementBoneData* track = firstMovement->getMovementBoneData(entry.first);
            if (!track || track->frameList.empty()) continue;
            FrameData* first = track->getFrameData(0);
            bone->getTweenFrame()->copy(first);
            bone->changeDisplayWithIndex(first->displayIndex, false);
        }
        // addBone has marked the bones as changed, so this zero-time update walks them, and
        // updateOffsetPoint then measures the first-frame pose instead of unplaced bones.
        update(0);
        updateOffsetPoint();
    } else {
        setName(kNewArmature);
        // With no name the armature gets an empty description and empty animation data of its own,
        // which bones can be added to by hand.
        auto* data = new ArmatureData();
        data->name = kNewArmature;
        setArmatureData(data);
        auto* animationData = new AnimationData();
        animationData->name = kNewArmature;
        cache->addArmatureData(kNewArmature, data);
        cache->addAnimationData(kNewArmature, animationData);
        _animation->setAnimationData(animationData);
        // The armature and its animation have retained these two by now, so giving up the
        // references from new does not destroy them.
        data->release();
        animationData->release();
    }

    setGLProgramState(kite::GLProgramState::getOrCreateWithGLProgramName(
        kite::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

// Makes a bone after its parent, whatever order the dictionary yields. A bone already made as
// someone's parent is returned as it is, so init may ask for each name without making duplicates.
Bone* Armature::makeBone(const std::string& boneName, int depth) {
    if (Bone* existing = getBone(boneName)) return existing;
    BoneData* boneData = _armatureData ? _armatureData->getBoneData(boneName) : nullptr;
    if (!boneData) {
        kite::log("armature: %s has no bone %s", getName().c_str(), boneName.c_str());
        return nullptr;
    }
    // A chain without repeats cannot be longer than the number of bones, so a greater depth means
    // a loop. With two bones, depths 0 to 2 pass and 3 is refused, which ends the recursion.
    if (depth > static_cast<int>(_armatureData->boneDataDic.size())) {
        kite::log("armature: the parents of bone %s in %s loop; refused", boneName.c_str(),
                  getName().c_str());
        return nullptr;
    }
    std::string parentName = boneData->parentName;
    // A parent that cannot be made does not lose the bone: it becomes a top bone.
    if (!parentName.empty() && !makeBone(parentName, depth + 1)) parentName.clear();
    Bone* bone = Bone::create(boneName);
    addBone(bone, parentName);
    bone->setBoneData(boneData);
    bone->getDisplayManager()->changeDisplayWithIndex(-1, false);
    return bone;
}

void Armature::addBone(Bone* bone, const std::string& parentName) {
    if (!bone) return;
    // A parent name that is not in the dictionary has the same result as an empty one: the bone
    // goes to the top list.
    Bone* parent = parentName.empty() ? nullptr : _boneDic.at(parentName);
    if (parent)
        parent->addChildBone(bone);
    else
        _topBoneList.pushBack(bone);
    bone->setArmature(this);
    _bonesChanged = true;
    // One name maps to one bone. The old holder is taken out before the insert, since removeBone
    // erases the dictionary entry only while it still points to the bone being removed.
    if (Bone* old = _boneDic.at(bone->getName()); old && old != bone) removeBone(old, false);
    _boneDic.insert(bone->getName(), bone);
    // Bones at any depth are direct children of this node; the bone hierarchy lives apart, in the
    // parent links made above.
    addChild(bone);
}

void Armature::removeBone(Bone* bone, bool recursion) {
    if (!bone) return;
    // The lists and the child array may hold the last references, so the bone is kept alive until
    // the final step.
    bone->retain();
    _bonesChanged = true;
    bone->setArmature(nullptr);
    bone->removeFromParent(recursion);
    if (_topBoneList.contains(bone)) _topBoneList.eraseObject(bone);
    // Another bone may have the same name in the dictionary, and its entry must stay.
    if (_boneDic.at(bone->getName()) == bone) _boneDic.erase(bone->getName());
    bone->getTween()->stop();
    removeChild(bone, true);
    bone->release();
}

Bone* Armature::getBone(const std::string& name) const {
    return _boneDic.at(name);
}

void Armature::changeBoneParent(Bone* bone, const std::string& parentName) {
    if (!bone) return;
    Bone* parent = parentName.empty() ? nullptr : _boneDic.at(parentName);
    if (parent) {
        // Starting at the new parent itself also refuses a bone placed under itself. If "hand"
        // hangs under "arm", moving "arm" under "hand" meets "arm" on the climb and is refused
        // before anything changes.
        for (const Bone* ancestor = parent; ancestor; ancestor = ancestor->getParentBone())
            if (ancestor == bone) {
                kite::log("armature: bone %s cannot move under %s: the parent chain would loop",
                          bone->getName().c_str(), parentName.c_str());
                return;
            }
    }
    _bonesChanged = true;
    if (Bone* old = bone->getParentBone()) {
        // Held across the erase, because the old parent's list gives up its reference; autorelease
        // balances this once the bone has its new place.
        bone->retain();
        old->getChildren().eraseObject(bone);
        bone->setParentBone(nullptr);
        bone->autorelease();
    }
    if (parent) {
        parent->addChildBone(bone);
        // The top list holds just the bones without a parent, as update starts from it; a bone in
        // both places would be walked twice.
        if (_topBoneList.contains(bone)) _topBoneList.eraseObject(bone);
    } else if (!_topBoneList.contains(bone)) {
        _topBoneList.pushBack(bone);
    }
}

void Armature::setParentBone(Bone* parentBone) {
    _parentBone = parentBone;
    _bonesChanged = true;
    // Repeated after _parentBone has changed, so that a bone asking its armature for the parent
    // bone gets the new one.
    for (const auto& entry : _boneDic) entry.second->setArmature(this);
}

void Armature::update(float dt) {
    // A listener called from the animation may drop the last reference to this armature.
    retain();
    // The animation goes first, so that what the tweens change is seen by the bone walk of the
    // same update.
    if (_animation) _animation->update(dt);
    if (_bonesChanged || _stepsEveryUpdate || _armatureTransformDirty || _parentBone) {
        // Cleared before the walk, so that a bone reporting a change during it is remembered for
        // the next update.
        _bonesChanged = _stepsEveryUpdate = false;
        for (size_t i = 0; i < _topBoneList.size(); ++i) _topBoneList.at(i)->update(dt);
    }
    _armatureTransformDirty = false;
    release();
}

const kite::Mat4& Armature::getNodeToParentTransform() const {
    // The flag is read before the base method brings the matrix up to date. The note lasts until
    // the next update, which then walks the bones.
    if (_transformDirty) _armatureTransformDirty = true;
    return Node::getNodeToParentTransform();
}

void Armature::draw(kite::Renderer* renderer, const kite::Mat4& transform, uint32_t flags) {
    // Visits of other children restore the matrix they change.
    const kite::Mat4 modelView = kite::Director::getInstance()->getMatrix(kite::MatrixStackType::MODELVIEW);
    if (_skinQuads.isCurrent() && sameChildrenAsCollected()) {
        // The kept quads are queued with this frame's matrix, and no child is visited.
        _skinQuads.submit(renderer, modelView);
        return;
    }
    // The skins' quads are collected in draw order; any other display draws between them and
    // is visited again next frame, so the collection is kept only when there is none.
    bool keep = true;
    _skinQuads.begin(_children.size());
    for (size_t i = 0; i < _children.size(); ++i) {
        Node* child = _children.at(i);
        Bone* bone = asBone(child);
        if (!bone) {
            // Quads collected so far go out first, so they stay beneath this child. For skin,
            // particle, skin, the first skin is flushed before the particle is visited and the
            // second is left to a later flush or the end.
            _skinQuads.flush(renderer, modelView);
            child->visit(renderer, transform, flags);
            keep = false;
            continue;
        }
        const DisplayManager* displays = bone->getDisplayManager();
        Node* node = displays->getDisplayRenderNode();
        if (!node) continue;
        switch (displays->getDisplayRenderNodeType()) {
        case CS_DISPLAY_SPRITE: {
            auto* skin = static_cast<Skin*>(node);
            // The skin's quad is read a few lines below, so it must be brought up to date first.
            skin->updateTransform();
            const kite::BlendFunc& blend =
                bone->getBlendFunc() == _blendFunc ? _blendFunc : bone->getBlendFunc();
            if (skin->getBlendFunc() != blend) skin->setBlendFunc(blend);
            // Only a skin whose changes reach this armature can stand for later frames.
            keep = keep && skin->getBone() == bone && bone->getArmature() == this && !skin->getTextureAtlas();
            _skinQuads.add(skin->getQuad(), skin->getTexture(), skin->getGLProgramState(), blend,
                           skin->getGlobalZOrder());
            break;
        }
        case CS_DISPLAY_ARMATURE:
            _skinQuads.flush(renderer, modelView);
            static_cast<Armature*>(node)->draw(renderer, transform, flags);
            keep = false;
            break;
        default:
            _skinQuads.flush(renderer, modelView);
            node->visit(renderer, transform, flags);
            keep = false;
            break;
        }
    }
    _skinQuads.end(renderer, modelView, keep);
    // Only a kept collection is compared with the children later.
    if (keep) _collectedChildren.assign(_children.begin(), _children.end());
}

bool Armature::sameChildrenAsCollected() const {
    // Compares addresses and order only, so adding, removing or reordering children causes a new
    // collection, and the stored pointers are not followed.
    return _collectedChildren.size() == _children.size() &&
           std::equal(_collectedChildren.begin(), _collectedChildren.end(), _children.begin());
}

void Armature::onEnter() {
    Node::onEnter();
    // The scheduler calls update only between onEnter and onExit.
    scheduleUpdate();
}

void Armature::onExit() {
    Node::onExit();
    unscheduleUpdate();
}

kite::Rect Armature::getBoundingBox() const {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    kite::Rect box(0, 0, 0, 0);
    for (Node* child : _children) {
        auto* bone = dynamic_cast<Bone*>(child);
        if (!bone) continue;
        const kite::Rect r = bone->getDisplayManager()->getBoundingBox();
        // An all-zero box would otherwise stretch the union to the origin.
        if (r.equals(kite::Rect(0, 0, 0, 0))) continue;
        // The first box sets all four edges. Starting from the zeros instead, a single box from 10
        // to 30 would come out as 0 to 30.
        if (first) {
            minX = r.getMinX();
            minY = r.getMinY();
            maxX = r.getMaxX();
            maxY = r.getMaxY();
            first = false;
        } else {
            if (r.getMinX() < minX) minX = r.getMinX();
            if (r.getMinY() < minY) minY = r.getMinY();
            if (r.getMaxX() > maxX) maxX = r.getMaxX();
            if (r.getMaxY() > maxY) maxY = r.getMaxY();
        }
        box.setRect(minX, minY, maxX - minX, maxY - minY);
    }
    return kite::RectApplyTransform(box, getNodeToParentTransform());
}

void Armature::updateOffsetPoint() {
    const kite::Rect rect = getBoundingBox();
    setContentSize(rect.size);
    // For a box at (-20, -10) sized 40 by 50 the offset is (20, 10) and the anchor (0.5, 0.2),
    // which is the armature's own origin within the box. The content size is set first because
    // setAnchorPoint multiplies by it.
    _offsetPoint.set(-rect.origin.x, -rect.origin.y);
    // An empty box would divide by zero, so the anchor stays as it was.
    if (rect.size.width != 0 && rect.size.height != 0)
        setAnchorPoint(kite::Vec2(_offsetPoint.x / rect.size.width, _offsetPoint.y / rect.size.height));
}

void Armature::setAnchorPoint(const kite::Vec2& point) {
    if (point.equals(_anchorPoint)) return;
    _anchorPoint = point;
    // Measured from the armature's origin, not the box corner: the numbers above give 40 * 0.5 -
    // 20 = 0 and 50 * 0.2 - 10 = 0. The corner-based value, (20, 10), is kept separately for
    // getAnchorPointInPoints.
    _anchorPointInPoints.set(_contentSize.width * point.x - _offsetPoint.x,
                             _contentSize.height * point.y - _offsetPoint.y);
    _realAnchorPointInPoints.set(_contentSize.width * point.x, _contentSize.height * point.y);
    _transformDirty = _inverseDirty = true;
}

const kite::Vec2& Armature::getAnchorPointInPoints() const {
    return _realAnchorPointInPoints;
}

Bone* Armature::getBoneAtPoint(float x, float y) const {
    // Goes backwards through the draw order, so of overlapping bones the one drawn last is
    // returned.
    for (size_t i = _children.size(); i-- > 0;) {
        auto* bone = dynamic_cast<Bone*>(_children.at(i));
        if (bone && bone->getDisplayManager()->containPoint(x, y)) return bone;
    }
    return nullptr;
}

void Armature::drawContour() {
    for (const auto& entry : _boneDic) {
        ColliderDetector* detector = entry.second->getColliderDetector();
        if (!detector) continue;
        for (ColliderBody* body : detector->getColliderBodyList()) {
            const std::vector<kite::Vec2>& vertices = body->getCalculatedVertexList();
            if (vertices.empty()) continue;
            kite::DrawPrimitives::drawPoly(vertices.data(), static_cast<unsigned>(vertices.size()), true);
        }
    }
}

} // namespace kite::studio
