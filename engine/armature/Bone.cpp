/*
 * Computes a bone's pose for each frame and passes it down the bone tree. An update starts from
 * the tween frame, joins the rest pose where the data version asks for it, then the node's own
 * placement and the parent's pose, and turns the result into a matrix before refreshing the
 * display and the child bones. The dirty flag limits that work to bones that moved or whose parent
 * did. Init must come first, since it makes the tween, display manager and records that most
 * methods use unchecked.
 */
#include "armature/Bone.h"

#include "armature/Armature.h"
#include "armature/ArmatureTransform.h"
#include "armature/DisplayManager.h"
#include "armature/Tween.h"
#include "base/Log.h"
#include "math/AffineTransform.h"

#include <new>

namespace kite::studio {
namespace {

// Version 0.3: key frames relative to the bone's rest pose (bits 0x3E99999A).
constexpr float kVersionCombined = 0.3f;

float radians(float degrees) {
    return degrees * 0.017453292f;
}

} // namespace

Bone* Bone::create() {
    return create("");
}

Bone* Bone::create(const std::string& name) {
    auto* bone = new (std::nothrow) Bone();
    if (!bone) return nullptr;
    if (!bone->init(name)) {
        delete bone;
        return nullptr;
    }
    bone->autorelease();
    return bone;
}

Bone::~Bone() {
    // Child bones are the armature's children: they keep their scene parent.
    for (Node* child : _children)
        if (auto* bone = dynamic_cast<Bone*>(child)) bone->_parentBone = nullptr;
    // Emptied before the base destructor runs, so that it finds no child bones to act on.
    _children.clear();
    if (_tween) {
        // The tween was given this bone in init and may be held elsewhere, so it lets go of the
        // bone before the reference is dropped.
        _tween->detach();
        _tween->release();
    }
    if (_displayManager) _displayManager->release();
    if (_tweenData) _tweenData->release();
    if (_worldInfo) _worldInfo->release();
    if (_boneData) _boneData->release();
    if (_childArmature) _childArmature->release();
}

bool Bone::init() {
    return init("");
}

// May run again on a live bone: each owned object is released before its replacement is made, and
// the display list starts anew.
bool Bone::init(const std::string& name) {
    Node::init();
    // The display manager made afresh drops the current display.
    if (Armature* armature = _armature.get()) armature->skinQuadsChanged();
    setName(name);
    if (_tweenData) _tweenData->release();
    _tweenData = new FrameData();
    if (_tween) {
        _tween->detach();
        _tween->release();
    }
    _tween = new Tween();
    _tween->init(this);
    if (_displayManager) _displayManager->release();
    _displayManager = new DisplayManager();
    _displayManager->init(this);
    if (_worldInfo) _worldInfo->release();
    _worldInfo = new BaseData();
    if (_boneData) _boneData->release();
    _boneData = new BoneData();
    return true;
}

void Bone::setBoneData(BoneData* boneData) {
    if (!boneData) return;
    if (boneData != _boneData) {
        // Retained before the old record is released. Passing the current record again skips the
        // swap but still rebuilds the display list from it.
        boneData->retain();
        if (_boneData) _boneData->release();
        _boneData = boneData;
    }
    setName(_boneData->name);
    _localZOrder = _boneData->zOrder;
    _displayManager->initDisplayList(_boneData);
}

// Both the armature left and the one joined are told that their skin quads changed. The data
// version and the parent bone are copied at this moment, so the armature needs its data and parent
// bone set beforehand; without data the version is 0 and the rest pose is not joined.
void Bone::setArmature(Armature* armature) {
    if (Armature* old = _armature.get()) old->skinQuadsChanged();
    if (armature) armature->skinQuadsChanged();
    _armature = armature;
    if (armature) {
        _tween->setAnimation(armature->getAnimation());
        _dataVersion = armature->getArmatureData() ? armature->getArmatureData()->dataVersion : 0;
        _armatureParentBone = armature->getParentBone();
    } else {
        _tween->setAnimation(nullptr);
        _armatureParentBone = nullptr;
    }
}

// Clearing the flag is silent; only marking the bone dirty reaches the armature.
void Bone::setTransformDirty(bool dirty) {
    _boneTransformDirty = dirty;
    if (!dirty) return;
    if (Armature* armature = _armature.get()) armature->boneChanged();
}

void Bone::setChildArmature(Armature* childArmature) {
    if (childArmature == _childArmature) return;
    if (!childArmature && _childArmature) _childArmature->setParentBone(nullptr);
    if (childArmature) childArmature->retain();
    if (_childArmature) _childArmature->release();
    _childArmature = childArmature;
}

void Bone::addChildBone(Bone* child) {
    if (!child) return;
    // The walk starts at this bone, so adding a bone to itself is refused too. With A above B
    // above C, adding A to C visits C, B, then A and stops there.
    for (const Bone* ancestor = this; ancestor; ancestor = ancestor->_parentBone.get())
        if (ancestor == child) {
            kite::log("armature: bone %s cannot become a child of %s: the parent chain would loop",
                      child->getName().c_str(), getName().c_str());
            return;
        }
    if (_children.empty()) _children.reserve(4);
    if (_children.contains(child)) return;
    // Goes straight into the list rather than through addChild, so the child's scene parent is not
    // changed.
    _children.pushBack(child);
    child->setParentBone(this);
    if (Armature* armature = _armature.get()) armature->boneChanged();
}

void Bone::removeChildBone(Bone* bone, bool recursion) {
    if (_children.empty() || !_children.contains(bone)) return;
    if (recursion) {
        // Iterates over a copy, because each nested call erases from the bone's own list.
        const kite::Vector<Node*> grandChildren = bone->_children;
        for (Node* node : grandChildren)
            if (auto* child = dynamic_cast<Bone*>(node)) bone->removeChildBone(child, true);
    }
    bone->setParentBone(nullptr);
    bone->getDisplayManager()->setCurrentDecorativeDisplay(nullptr);
    // Erased after the other uses of the bone, as the list may hold the last reference to it.
    _children.eraseObject(bone);
    if (Armature* armature = _armature.get()) armature->boneChanged();
}

void Bone::removeFromParent(bool recursion) {
    if (_parentBone) _parentBone->removeChildBone(this, recursion);
}

void Bone::setLocalZOrder(int localZOrder) {
    if (_localZOrder != localZOrder) Node::setLocalZOrder(localZOrder);
}

// From version 0.3 the frame's z order is an offset from the rest pose: frame 2 on rest 5 gives 7.
// In older data the frame's value stands alone.
void Bone::updateZOrder() {
    if (_dataVersion >= kVersionCombined)
        setLocalZOrder(_tweenData->zOrder + _boneData->zOrder);
    else
        setLocalZOrder(_tweenData->zOrder);
}

void Bone::update(float dt) {
    // Relies on the parent updating its children before it clears its own flag, as the end of this
    // method does.
    if (_parentBone) _boneTransformDirty = _boneTransformDirty || _parentBone->isTransformDirty();
    if (_armatureParentBone && !_boneTransformDirty)
        _boneTransformDirty = _armatureParentBone->isTransformDirty();

    if (_boneTransformDirty) {
        // The rest pose joins the copy, never the tween frame: recomposing twice does not drift.
        _worldInfo->copy(_tweenData);
        if (_dataVersion >= kVersionCombined) {
            ArmatureTransform::addRecord(*_worldInfo, *_boneData);
            // Scales are neutral at 1, so the sum of two records is one too high: rest 1 and frame
            // 1.5 add up to 2.5, and taking 1 off gives 1.5.
            _worldInfo->scaleX -= 1;
            _worldInfo->scaleY -= 1;
        }
        _worldInfo->x += _position.x;
        _worldInfo->y += _position.y;
        _worldInfo->scaleX *= _scaleX;
        _worldInfo->scaleY *= _scaleY;
        // Node angles are degrees, turning clockwise as a sprite's do.
        _worldInfo->skewX += radians(_skewX) + radians(_rotationZ_X);
        // The two angles enter with opposite signs: a rotation of 90 degrees on both adds about
        // 1.571 to skewX and takes 1.571 from skewY.
        _worldInfo->skewY += radians(_skewY) - radians(_rotationZ_Y);

        // A bone's own parent comes first; the bone that carries the whole armature is used only
        // by bones without one.
        if (const Bone* parent = _parentBone ? _parentBone.get() : _armatureParentBone.get())
            applyParentBone(parent);
        ArmatureTransform::recordToMatrix(*_worldInfo, _worldTransform);
        // The armature's own placement goes into the matrix only; the world record stays without
        // it.
        if (_armatureParentBone && _armature)
            _worldTransform = kite::TransformConcat(_worldTransform, _armature->getNodeToParentTransform());
    }

    Armature* armature = _armature.get();
    // Runs for clean bones too, since a display may need its time step; the last argument says
    // whether the placement changed.
    DisplayFactory::updateDisplay(this, dt,
                                  _boneTransformDirty || (armature && armature->getArmatureTransformDirty()));
    if (armature && _displayManager->getDisplayRenderNode() &&
        _displayManager->getDisplayRenderNodeType() != CS_DISPLAY_SPRITE)
        armature->boneStepsEveryUpdate();
    for (size_t i = 0; i < _children.size(); ++i)
        if (auto* child = dynamic_cast<Bone*>(_children.at(i))) child->update(dt);
    // Cleared last, since the children have just read it.
    _boneTransformDirty = false;
}

// The offset is turned and scaled by the parent's matrix, while the translation comes from the
// parent's record. For a parent at (10, 0) turned a quarter anticlockwise, m.m[1] is 1 and m.m[4]
// is -1, so a child at (5, 0) lands at (10, 5). Scales multiply and skews add field by field,
// which keeps the result a record.
void Bone::applyParentBone(const Bone* parent) {
    const BaseData* info = parent->_worldInfo;
    const kite::Mat4& m = parent->_worldTransform;
    // Both are copied first, since x is overwritten before y is worked out.
    const float x = _worldInfo->x;
    const float y = _worldInfo->y;
    _worldInfo->x = x * m.m[0] + y * m.m[4] + info->x;
    _worldInfo->y = x * m.m[1] + y * m.m[5] + info->y;
    _worldInfo->scaleX *= info->scaleX;
    _worldInfo->scaleY *= info->scaleY;
    _worldInfo->skewX += info->skewX;
    _worldInfo->skewY += info->skewY;
}

kite::Mat4 Bone::getNodeToWorldTransform() const {
    if (!_armature) return _worldTransform;
    // The bone's transform inside the armature's.
    return kite::TransformConcat(_armature->getNodeToWorldTransform(), _worldTransform);
}

// Multiplies the frame's tint by the displayed one, with 255 as the neutral value: 128 by 128
// gives 64. Does nothing while there is no display.
void Bone::updateColor() {
    kite::Node* display = _displayManager ? _displayManager->getDisplayRenderNode() : nullptr;
    if (!display || !_tweenData) return;
    display->setColor(kite::Color3B(static_cast<uint8_t>(_tweenData->r * _displayedColor.r / 255),
                                    static_cast<uint8_t>(_tweenData->g * _displayedColor.g / 255),
                                    static_cast<uint8_t>(_tweenData->b * _displayedColor.b / 255)));
    display->setOpacity(static_cast<uint8_t>(_tweenData->a * _displayedOpacity / 255));
}

void Bone::updateDisplayedColor(const kite::Color3B& parentColor) {
    // Plain white is neutral in the tint product, so the bone's colour comes from its parents and
    // from the frame, and one set on the bone itself is overwritten here.
    _realColor = kite::Color3B(255, 255, 255);
    Node::updateDisplayedColor(parentColor);
}

void Bone::updateDisplayedOpacity(uint8_t parentOpacity) {
    _realOpacity = 255;
    Node::updateDisplayedOpacity(parentOpacity);
}

void Bone::setBlendFunc(const kite::BlendFunc& blendFunc) {
    if (_blendFunc != blendFunc) {
        _blendFunc = blendFunc;
        _blendDirty = true;
        if (Armature* armature = _armature.get()) armature->skinQuadsChanged();
    }
}

ColliderDetector* Bone::getColliderDetector() const {
    DecorativeDisplay* display = _displayManager->getCurrentDecorativeDisplay();
    return display ? display->getColliderDetector() : nullptr;
}

void Bone::addDisplay(DisplayData* displayData, int index) {
    _displayManager->addDisplay(displayData, index);
}
void Bone::addDisplay(kite::Node* display, int index) {
    _displayManager->addDisplay(display, index);
}
void Bone::removeDisplay(int index) {
    _displayManager->removeDisplay(index);
}
void Bone::changeDisplayWithIndex(int index, bool force) {
    _displayManager->changeDisplayWithIndex(index, force);
}
void Bone::changeDisplayWithName(const std::string& name, bool force) {
    _displayManager->changeDisplayWithName(name, force);
}
kite::Node* Bone::getDisplayRenderNode() const {
    return _displayManager->getDisplayRenderNode();
}
int Bone::getDisplayRenderNodeType() const {
    return _displayManager->getDisplayRenderNodeType();
}

} // namespace kite::studio
