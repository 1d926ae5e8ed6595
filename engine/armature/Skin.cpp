/*
 * Places a sprite by its bone and turns it into one quad in armature space. setSkinData fixes the
 * skin transform, updateArmatureTransform puts the bone's transform in front of it and stores the
 * product as the node's own transform, and updateTransform writes the corners from that. The draw
 * methods queue the quad as it stands, so updateTransform has to run after a change of transform
 * for the change to show.
 */
#include "armature/Skin.h"

#include "2d/sprites/SpriteFrameCache.h"
#include "armature/Armature.h"
#include "armature/Bone.h"
#include "base/CreateAutoreleased.h"
#include "core/Director.h"
#include "math/AffineTransform.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"

namespace kite::studio {

Skin::Skin() = default;

Skin* Skin::create() {
    return kite::createAutoreleased<Skin>([](Skin* skin) { return skin->init(); });
}

Skin* Skin::create(const std::string& fileName) {
    return kite::createAutoreleased<Skin>([&](Skin* skin) { return skin->initWithFile(fileName); });
}

Skin* Skin::createWithSpriteFrameName(const std::string& spriteFrameName) {
    return kite::createAutoreleased<Skin>(
        [&](Skin* skin) { return skin->initWithSpriteFrameName(spriteFrameName); });
}

bool Skin::initWithSpriteFrameName(const std::string& spriteFrameName) {
    kite::SpriteFrame* frame = kite::SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    const bool done = frame && initWithSpriteFrame(frame);
    // Kept even when the frame is not found, so the name asked for can still be read after a
    // failure.
    _displayName = spriteFrameName;
    return done;
}

bool Skin::initWithFile(const std::string& fileName) {
    const bool done = kite::Sprite::initWithFile(fileName);
    _displayName = fileName;
    return done;
}

void Skin::setSkinData(const BaseData& data) {
    _skinData.copy(&data);
    setScaleX(_skinData.scaleX);
    setScaleY(_skinData.scaleY);
    // Radians to degrees, with the sign of skewY turned: a skew of 1.5708 on both axes gives about
    // 90 for X and -90 for Y.
    setRotationSkewX(_skinData.skewX * 57.29578f);
    setRotationSkewY(_skinData.skewY * -57.29578f);
    setPosition(_skinData.x, _skinData.y);
    // Taken before updateArmatureTransform replaces the node's transform with the product; later
    // the skin's own part could not be read back from it.
    _skinTransform = getNodeToParentTransform();
    updateArmatureTransform();
}

void Skin::setBone(Bone* bone) {
    // Both armatures, the one drawing it before and the one after, collect their skins afresh.
    drawingChanged();
    _bone = bone;
    if (bone && bone->getArmature()) _armature = bone->getArmature();
    drawingChanged();
}

void Skin::drawingChanged() {
    if (Bone* bone = _bone.get())
        if (Armature* armature = bone->getArmature()) armature->skinQuadsChanged();
}

void Skin::updateArmatureTransform() {
    if (!_bone) return;
    // The skin transform applies to a point first, then the bone's. Without a bone the node keeps
    // the transform it has.
    _transform = kite::TransformConcat(_bone->getNodeToArmatureTransform(), _skinTransform);
    drawingChanged();
}

void Skin::updateTransform() {
    if (!_visible) {
        // All corners in one point cover no area, so a hidden skin can keep its place among the
        // quads and paint nothing.
        _quad.br.vertices = _quad.tl.vertices = _quad.tr.vertices = _quad.bl.vertices = kite::Vec3(0, 0, 0);
    } else {
        const kite::Mat4& m = getNodeToParentTransform();
        const float x1 = _offsetPosition.x;
        const float y1 = _offsetPosition.y;
        // The corners are the offset rectangle put through the 2D part of the matrix. With no
        // rotation or scale, a translation of (5, 5), no offset and a 10 by 20 rectangle, bl is
        // (5, 5) and tr is (15, 25).
        const float x2 = x1 + _rect.size.width;
        const float y2 = y1 + _rect.size.height;
        const float tx = m.m[12];
        const float ty = m.m[13];
        const float cr = m.m[0];
        const float sr = m.m[1];
        const float cr2 = m.m[5];
        const float sr2 = -m.m[4];
        const float z = _positionZ;
        _quad.bl.vertices = kite::Vec3(x1 * cr - y1 * sr2 + tx, x1 * sr + y1 * cr2 + ty, z);
        _quad.br.vertices = kite::Vec3(x2 * cr - y1 * sr2 + tx, x2 * sr + y1 * cr2 + ty, z);
        _quad.tr.vertices = kite::Vec3(x2 * cr - y2 * sr2 + tx, x2 * sr + y2 * cr2 + ty, z);
        _quad.tl.vertices = kite::Vec3(x1 * cr - y2 * sr2 + tx, x1 * sr + y2 * cr2 + ty, z);
    }
    if (_textureAtlas) _textureAtlas->updateQuad(&_quad, _textureAtlas->getTotalQuads());
}

void Skin::draw(kite::Renderer* renderer, const kite::Mat4&, uint32_t) {
    drawUnder(renderer, kite::Director::getInstance()->getMatrix(kite::MatrixStackType::MODELVIEW));
}

void Skin::drawUnder(kite::Renderer* renderer, const kite::Mat4& modelView) {
    // The corners are already in armature space, so the armature's model-view is all that is
    // applied here.
    _skinQuadCommand.init(_globalZOrder, _texture ? _texture->getName() : 0, getGLProgramState(), _blendFunc,
                          &_quad, 1, modelView);
    renderer->addCommand(&_skinQuadCommand);
}

kite::Mat4 Skin::getNodeToWorldTransform() const {
    Armature* armature = _bone ? _bone->getArmature() : nullptr;
    if (!armature) return getNodeToParentTransform();
    // Goes through the bone's armature, not a parent node, because the stored transform is
    // relative to the armature.
    return kite::TransformConcat(armature->getNodeToWorldTransform(), getNodeToParentTransform());
}

kite::Mat4 Skin::getNodeToWorldTransformAR() const {
    kite::Mat4 local = getNodeToParentTransform();
    const kite::Vec2 anchor = kite::PointApplyTransform(_anchorPointInPoints, local);
    // Moves the origin of the result to the anchor point: for a plain translation of (5, 5) and an
    // anchor at (2, 3) it becomes (7, 8).
    local.m[12] = anchor.x;
    local.m[13] = anchor.y;
    Armature* armature = _bone ? _bone->getArmature() : nullptr;
    if (!armature) return local;
    return kite::TransformConcat(armature->getNodeToWorldTransform(), local);
}

} // namespace kite::studio
