#pragma once

#include "armature/ArmatureAnimation.h"
#include "armature/ArmatureData.h"
#include "armature/Bone.h"
#include "armature/OnePassNode.h"
#include "armature/SkinQuadRuns.h"
#include "base/Map.h"
#include "base/Vector.h"
#include "base/WeakRef.h"
#include "core/Node.h"
#include "renderer/BlendFunc.h"

#include <string>
#include <vector>

namespace kite::studio {

class BatchNode;

// Nested armatures deeper than this are refused.
inline constexpr int kMaxArmatureNesting = 8;

// The node of one armature: every bone is a child node, drawn through its current display.
class Armature : public OnePassNode {
public:
    static Armature* create();
    static Armature* create(const std::string& name);
    static Armature* create(const std::string& name, Bone* parentBone);
    Armature() = default;
    ~Armature() override;

    void setAnchorPoint(const kite::Vec2& point) override;
    const kite::Vec2& getAnchorPointInPoints() const override;
    void onEnter() override;
    void onExit() override;
    using kite::Node::draw;
    void draw(kite::Renderer* renderer, const kite::Mat4& transform, uint32_t flags) override;
    kite::Rect getBoundingBox() const override;
    void update(float dt) override;
    const kite::Mat4& getNodeToParentTransform() const override;
    bool init() override;
    // An init has run (a script may make one bare).
    bool isInitialised() const { return _animation != nullptr; }

    // False when the cache holds no such armature, or when nesting would loop or run too deep.
    virtual bool init(const std::string& name);
    virtual bool init(const std::string& name, Bone* parentBone);
    virtual void addBone(Bone* bone, const std::string& parentName);
    virtual Bone* getBone(const std::string& name) const;
    virtual void changeBoneParent(Bone* bone, const std::string& parentName);
    virtual void removeBone(Bone* bone, bool recursion);
    virtual void setBlendFunc(const kite::BlendFunc& blendFunc) {
        _blendFunc = blendFunc;
        _skinQuads.markStale();
    }
    virtual const kite::BlendFunc& getBlendFunc() const { return _blendFunc; }
    virtual void updateOffsetPoint();
    virtual void setAnimation(ArmatureAnimation* animation);
    virtual ArmatureAnimation* getAnimation() const { return _animation; }
    virtual bool getArmatureTransformDirty() const { return _armatureTransformDirty; }
    virtual void drawContour();
    // Retained: removing the description from the cache leaves this armature working.
    virtual void setArmatureData(ArmatureData* data);
    virtual ArmatureData* getArmatureData() const { return _armatureData; }
    virtual void setParentBone(Bone* parentBone);
    virtual Bone* getParentBone() const { return _parentBone.get(); }
    virtual void setVersion(float version) { _version = version; }
    virtual float getVersion() const { return _version; }
    virtual void setBatchNode(BatchNode* batchNode);
    virtual BatchNode* getBatchNode() const { return _batchNode.get(); }

    const kite::Map<std::string, Bone*>& getBoneDic() const { return _boneDic; }

    // Told by the bones: one changed (its transform, display or children), so that the next update
    // walks the bones; one shows a display the walk steps every update (not a sprite). An update
    // with neither since the last walk, under an armature that did not move and no parent bone,
    // leaves the bones as they are.
    void boneChanged() { _bonesChanged = true; }
    void boneStepsEveryUpdate() { _stepsEveryUpdate = true; }
    // Told by skins, bones and displays: what a skin draws changed, so that the next draw collects
    // the skins' quads afresh instead of queueing the ones it kept.
    void skinQuadsChanged() { _skinQuads.markStale(); }
    const SkinQuadRuns& getSkinQuadRuns() const { return _skinQuads; }
    Bone* getBoneAtPoint(float x, float y) const;
    const kite::Vec2& getOffsetPoint() const { return _offsetPoint; }

private:
    Bone* makeBone(const std::string& boneName, int depth = 0);
    void releaseAnimation();
    bool sameChildrenAsCollected() const;

    ArmatureData* _armatureData = nullptr;
    // Held weakly: either may be destroyed first.
    kite::WeakRef<BatchNode> _batchNode;
    kite::WeakRef<Bone> _parentBone;
    float _version = 0;
    mutable bool _armatureTransformDirty = true;
    bool _bonesChanged = true;
    bool _stepsEveryUpdate = false;
    kite::Map<std::string, Bone*> _boneDic;
    kite::Vector<Bone*> _topBoneList;
    kite::BlendFunc _blendFunc = kite::BlendFunc::ALPHA_NON_PREMULTIPLIED;
    kite::Vec2 _offsetPoint;
    kite::Vec2 _realAnchorPointInPoints;
    ArmatureAnimation* _animation = nullptr;
    SkinQuadRuns _skinQuads;
    // The children in the order of the last collection: any change to the list collects afresh.
    std::vector<kite::Node*> _collectedChildren;
};

} // namespace kite::studio
