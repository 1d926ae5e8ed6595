#pragma once

#include "armature/ArmatureData.h"
#include "base/Ref.h"
#include "base/Vector.h"
#include "base/WeakRef.h"
#include "math/Mat4.h"
#include "math/Vec2.h"

#include <vector>

namespace kite::studio {

class Bone;

// The collision filter of a collider body (no physics engine here: it only carries a class).
class ColliderFilter : public kite::Ref {};

// One contour of a texture, carried into armature-parent space.
class ColliderBody : public kite::Ref {
public:
    explicit ColliderBody(ContourData* contourData);
    ~ColliderBody() override;

    virtual const std::vector<kite::Vec2>& getCalculatedVertexList() const { return _calculatedVertexList; }
    ContourData* getContourData() const { return _contourData; }

private:
    friend class ColliderDetector;
    std::vector<kite::Vec2> _calculatedVertexList;
    ContourData* _contourData;
};

// The collider bodies of a sprite display; computes points only, while active.
class ColliderDetector : public kite::Ref {
public:
    static ColliderDetector* create();
    static ColliderDetector* create(Bone* bone);
    ~ColliderDetector() override;

    virtual bool init();
    virtual bool init(Bone* bone);

    void addContourData(ContourData* contourData);
    void addContourDataList(const kite::Vector<ContourData*>& contourDataList);
    void removeContourData(ContourData* contourData);
    void removeAll();
    void updateTransform(const kite::Mat4& transform);

    void setActive(bool active);
    bool getActive() const { return _active; }
    const kite::Vector<ColliderBody*>& getColliderBodyList() const { return _colliderBodyList; }

    virtual void setBone(Bone* bone) { _bone.reset(bone); }
    virtual Bone* getBone() const { return _bone.get(); }

private:
    kite::Vector<ColliderBody*> _colliderBodyList;
    kite::WeakRef<Bone> _bone;
    bool _active = false;
};

} // namespace kite::studio
