#pragma once

#include "2d/sprites/Sprite.h"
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

protected:
    // Tells the armature of its bone, which keeps the skin's quad between frames.
    void drawingChanged() override;

private:
    BaseData _skinData;
    kite::WeakRef<Bone> _bone;
    kite::WeakRef<Armature> _armature;
    kite::Mat4 _skinTransform;
    std::string _displayName;
    kite::QuadCommand _skinQuadCommand;
};

} // namespace kite::studio
