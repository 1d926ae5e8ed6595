#pragma once

#include "2d/Sprite.h"
#include "armature/ArmatureData.h"
#include "base/WeakRef.h"
#include "renderer/QuadCommand.h"

#include <string>

namespace kite::studio {

class Armature;
class Bone;

// The sprite of a bone's sprite display: its local transform is the bone's transform times the
// skin transform; drawn by the armature in armature space.
class Skin : public kite::Sprite {
public:
    Skin();
    static Skin* create();
    static Skin* create(const std::string& fileName);
    static Skin* createWithSpriteFrameName(const std::string& spriteFrameName);

    using kite::Sprite::draw;
    // Under the director's model-view matrix.
    void draw(kite::Renderer* renderer, const kite::Mat4& transform, uint32_t flags) override;
    // Under the model-view matrix given: an armature fetches it once for all its skins.
    void drawUnder(kite::Renderer* renderer, const kite::Mat4& modelView);
    void updateTransform() override;
    kite::Mat4 getNodeToWorldTransform() const override;
    bool initWithSpriteFrameName(const std::string& spriteFrameName) override;
    bool initWithFile(const std::string& fileName) override;
    using kite::Sprite::initWithFile;

    virtual void setSkinData(const BaseData& data);
    virtual const BaseData& getSkinData() const { return _skinData; }
    virtual void setBone(Bone* bone);
    virtual Bone* getBone() const { return _bone.get(); }
    virtual const std::string& getDisplayName() const { return _displayName; }

    // The bone's transform times the skin transform becomes the skin's.
    void updateArmatureTransform();
    // The bone is going away.
    void forgetBone() {
        _bone.reset();
        _armature.reset();
    }
    kite::Mat4 getNodeToWorldTransformAR() const;
    const kite::Mat4& getSkinTransform() const { return _skinTransform; }

    // What the skin draws from: each setter also tells the armature of its bone, which keeps the
    // skin's quad between frames.
    void setScaleX(float scaleX) override { Sprite::setScaleX(scaleX), quadChanged(); }
    void setScaleY(float scaleY) override { Sprite::setScaleY(scaleY), quadChanged(); }
    void setScaleZ(float scaleZ) override { Sprite::setScaleZ(scaleZ), quadChanged(); }
    void setScale(float scale) override { Sprite::setScale(scale), quadChanged(); }
    void setScale(float scaleX, float scaleY) override { Sprite::setScale(scaleX, scaleY), quadChanged(); }
    void setPosition(const kite::Vec2& position) override { Sprite::setPosition(position), quadChanged(); }
    void setPosition(float x, float y) override { Sprite::setPosition(x, y), quadChanged(); }
    void setPositionZ(float positionZ) override { Sprite::setPositionZ(positionZ), quadChanged(); }
    void setPosition3D(const kite::Vec3& position) override {
        Sprite::setPosition3D(position), quadChanged();
    }
    void setNormalizedPosition(const kite::Vec2& position) override {
        Sprite::setNormalizedPosition(position), quadChanged();
    }
    void setSkewX(float skewX) override { Sprite::setSkewX(skewX), quadChanged(); }
    void setSkewY(float skewY) override { Sprite::setSkewY(skewY), quadChanged(); }
    void setAnchorPoint(const kite::Vec2& point) override { Sprite::setAnchorPoint(point), quadChanged(); }
    void setContentSize(const kite::Size& size) override { Sprite::setContentSize(size), quadChanged(); }
    void setRotation(float rotation) override { Sprite::setRotation(rotation), quadChanged(); }
    void setRotationSkewX(float rotation) override { Sprite::setRotationSkewX(rotation), quadChanged(); }
    void setRotationSkewY(float rotation) override { Sprite::setRotationSkewY(rotation), quadChanged(); }
    void setRotation3D(const kite::Vec3& rotation) override {
        Sprite::setRotation3D(rotation), quadChanged();
    }
    void ignoreAnchorPointForPosition(bool ignore) override {
        Sprite::ignoreAnchorPointForPosition(ignore), quadChanged();
    }
    void setNodeToParentTransform(const kite::Mat4& transform) override {
        Sprite::setNodeToParentTransform(transform), quadChanged();
    }
    void setVisible(bool visible) override { Sprite::setVisible(visible), quadChanged(); }
    using kite::Sprite::setTexture;
    void setTexture(kite::Texture2D* texture) override { Sprite::setTexture(texture), quadChanged(); }
    using kite::Sprite::setTextureRect;
    void setTextureRect(const kite::Rect& rect, bool rotated, const kite::Size& untrimmedSize) override {
        Sprite::setTextureRect(rect, rotated, untrimmedSize), quadChanged();
    }
    void setVertexRect(const kite::Rect& rect) override { Sprite::setVertexRect(rect), quadChanged(); }
    void computeTextureCoords(const kite::Rect& rect) override {
        Sprite::computeTextureCoords(rect), quadChanged();
    }
    void updateColor() override { Sprite::updateColor(), quadChanged(); }
    void setBlendFunc(const kite::BlendFunc& blendFunc) override {
        Sprite::setBlendFunc(blendFunc), quadChanged();
    }
    void setGLProgramState(kite::GLProgramState* state) override {
        Sprite::setGLProgramState(state), quadChanged();
    }
    void setGlobalZOrder(float globalZOrder) override {
        Sprite::setGlobalZOrder(globalZOrder), quadChanged();
    }
    void setBatchNode(kite::SpriteBatchNode* batchNode) override {
        Sprite::setBatchNode(batchNode), quadChanged();
    }

private:
    void quadChanged();
    static void noticeAdditionalTransform(kite::Node* node);

    BaseData _skinData;
    kite::WeakRef<Bone> _bone;
    kite::WeakRef<Armature> _armature;
    kite::Mat4 _skinTransform;
    std::string _displayName;
    kite::QuadCommand _skinQuadCommand;
};

} // namespace kite::studio
