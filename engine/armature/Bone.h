#pragma once

#include "armature/ArmatureData.h"
#include "base/WeakRef.h"
#include "core/Node.h"
#include "math/Mat4.h"
#include "renderer/BlendFunc.h"

#include <string>

namespace kite::studio {

class Armature;
class ColliderDetector;
class DisplayManager;
class Tween;

// One bone: a child node of its armature and a node of the bone tree, whose child bones it keeps
// in its own children list. Composes its world transform from its tween frame every frame.
class Bone : public kite::Node {
public:
    static Bone* create();
    static Bone* create(const std::string& name);
    Bone() = default;
    ~Bone() override;

    void setLocalZOrder(int localZOrder) override;
    void update(float dt) override;
    kite::Mat4 getNodeToWorldTransform() const override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const kite::Color3B& parentColor) override;
    bool init() override;
    // An init has run (a script may make one bare).
    bool isInitialised() const { return _displayManager != nullptr; }
    void updateColor() override;

    virtual bool init(const std::string& name);
    // A dirty bone tells its armature, whose next update then walks the bones.
    virtual void setTransformDirty(bool dirty);
    virtual bool isTransformDirty() const { return _boneTransformDirty; }
    virtual kite::Mat4 getNodeToArmatureTransform() const { return _worldTransform; }
    virtual ColliderDetector* getColliderDetector() const;
    virtual void setBoneData(BoneData* boneData);
    virtual BoneData* getBoneData() const { return _boneData; }
    virtual void setArmature(Armature* armature);
    virtual Armature* getArmature() const { return _armature.get(); }
    virtual void setChildArmature(Armature* childArmature);
    virtual Armature* getChildArmature() const { return _childArmature; }
    virtual DisplayManager* getDisplayManager() const { return _displayManager; }
    virtual void setIgnoreMovementBoneData(bool ignore) { _ignoreMovementBoneData = ignore; }
    virtual bool isIgnoreMovementBoneData() const { return _ignoreMovementBoneData; }
    virtual bool ignoresMovementBoneData() const { return isIgnoreMovementBoneData(); }
    virtual void setBlendFunc(const kite::BlendFunc& blendFunc);
    virtual const kite::BlendFunc& getBlendFunc() const { return _blendFunc; }
    virtual void setBlendDirty(bool dirty) { _blendDirty = dirty; }
    virtual bool isBlendDirty() const { return _blendDirty; }
    virtual FrameData* getTweenFrame() const { return _tweenData; }
    virtual BaseData* getWorldInfo() const { return _worldInfo; }

    void addDisplay(DisplayData* displayData, int index);
    void addDisplay(kite::Node* display, int index);
    void removeDisplay(int index);
    void changeDisplayWithIndex(int index, bool force);
    void changeDisplayWithName(const std::string& name, bool force);
    kite::Node* getDisplayRenderNode() const;
    int getDisplayRenderNodeType() const;

    // Refused (with a log line) when the bone is this bone or one of its ancestors.
    void addChildBone(Bone* child);
    void removeChildBone(Bone* bone, bool recursion);
    void removeFromParent(bool recursion);
    using kite::Node::removeFromParent;
    void setParentBone(Bone* parent) { _parentBone.reset(parent); }
    Bone* getParentBone() const { return _parentBone.get(); }
    void updateZOrder();
    Tween* getTween() const { return _tween; }
    float getDataVersion() const { return _dataVersion; }

private:
    void applyParentBone(const Bone* parent);

    BoneData* _boneData = nullptr;
    kite::WeakRef<Armature> _armature;
    Armature* _childArmature = nullptr;
    DisplayManager* _displayManager = nullptr;
    bool _ignoreMovementBoneData = false;
    kite::BlendFunc _blendFunc = kite::BlendFunc::ALPHA_NON_PREMULTIPLIED;
    bool _blendDirty = false;
    Tween* _tween = nullptr;
    FrameData* _tweenData = nullptr;
    kite::WeakRef<Bone> _parentBone;
    bool _boneTransformDirty = true;
    kite::Mat4 _worldTransform;
    BaseData* _worldInfo = nullptr;
    kite::WeakRef<Bone> _armatureParentBone;
    float _dataVersion = 0;
};

} // namespace kite::studio
