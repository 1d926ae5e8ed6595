#pragma once

#include "armature/ArmatureData.h"
#include "armature/ColliderDetector.h"
#include "base/Ref.h"
#include "base/Vector.h"
#include "core/Node.h"

#include <string>

namespace kite::studio {

class Bone;
class Skin;

// A display node with the description it was made from and, for sprites with contours, its
// collider detector.
class DecorativeDisplay : public kite::Ref {
public:
    static DecorativeDisplay* create();
    ~DecorativeDisplay() override;

    virtual bool init() { return true; }
    virtual void setDisplay(kite::Node* display);
    virtual kite::Node* getDisplay() const { return _display; }
    virtual void setDisplayData(DisplayData* data);
    virtual DisplayData* getDisplayData() const { return _displayData; }
    virtual void setColliderDetector(ColliderDetector* detector);
    virtual ColliderDetector* getColliderDetector() const { return _colliderDetector; }

private:
    kite::Node* _display = nullptr;
    DisplayData* _displayData = nullptr;
    ColliderDetector* _colliderDetector = nullptr;
};

// The displays of one bone; at most one is current, its node the bone's render node.
class DisplayManager : public kite::Ref {
public:
    static DisplayManager* create(Bone* bone);
    ~DisplayManager() override;

    bool init(Bone* bone);
    // Bound to a bone (a script may make one bare).
    bool isInitialised() const { return _bone != nullptr; }
    virtual void initDisplayList(BoneData* boneData);

    void addDisplay(DisplayData* displayData, int index);
    void addDisplay(kite::Node* display, int index);
    void removeDisplay(int index);
    const kite::Vector<DecorativeDisplay*>& getDecorativeDisplayList() const { return _decoDisplayList; }

    // An index at or beyond the list size is refused; a negative one hides the bone.
    void changeDisplayWithIndex(int index, bool force);
    void changeDisplayWithName(const std::string& name, bool force);

    kite::Node* getDisplayRenderNode() const { return _displayRenderNode; }
    int getDisplayRenderNodeType() const { return _displayType; }
    int getCurrentDisplayIndex() const { return _displayIndex; }

    virtual void setCurrentDecorativeDisplay(DecorativeDisplay* display);
    virtual DecorativeDisplay* getCurrentDecorativeDisplay() const { return _currentDecoDisplay; }
    // Null outside the list.
    virtual DecorativeDisplay* getDecorativeDisplayByIndex(int index) const;

    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return _visible; }

    kite::Size getContentSize() const;
    kite::Rect getBoundingBox() const;
    kite::Vec2 getAnchorPoint() const;
    kite::Vec2 getAnchorPointInPoints() const;

    virtual bool containPoint(const kite::Vec2& point);
    virtual bool containPoint(float x, float y);

    virtual void setForceChangeDisplay(bool force) { _forceChangeDisplay = force; }
    virtual bool isForceChangeDisplay() const { return _forceChangeDisplay; }

private:
    DecorativeDisplay* slotFor(int index);
    void reselect(int index);

    kite::Vector<DecorativeDisplay*> _decoDisplayList;
    kite::Node* _displayRenderNode = nullptr;
    int _displayType = CS_DISPLAY_MAX;
    // Retained: a list made afresh (new bone data) may let go of the current display.
    DecorativeDisplay* _currentDecoDisplay = nullptr;
    int _displayIndex = -1;
    bool _forceChangeDisplay = false;
    // The missing display last reported: frame data that keeps naming it is reported once.
    int _reportedMissingIndex = -1;
    bool _visible = true;
    Bone* _bone = nullptr;
};

// Display nodes from descriptions, kept in step with their bone.
namespace DisplayFactory {

void addDisplay(Bone* bone, DecorativeDisplay* display, DisplayData* displayData);
void createDisplay(Bone* bone, DecorativeDisplay* display);
void updateDisplay(Bone* bone, float dt, bool dirty);

void addSpriteDisplay(Bone* bone, DecorativeDisplay* display, DisplayData* displayData);
void createSpriteDisplay(Bone* bone, DecorativeDisplay* display);
void initSpriteDisplay(Bone* bone, DecorativeDisplay* display, const std::string& displayName, Skin* skin);
void addArmatureDisplay(Bone* bone, DecorativeDisplay* display, DisplayData* displayData);
void createArmatureDisplay(Bone* bone, DecorativeDisplay* display);
void updateArmatureDisplay(Bone* bone, kite::Node* display, float dt);
void addParticleDisplay(Bone* bone, DecorativeDisplay* display, DisplayData* displayData);
void createParticleDisplay(Bone* bone, DecorativeDisplay* display);
void updateParticleDisplay(Bone* bone, kite::Node* display, float dt);

} // namespace DisplayFactory

} // namespace kite::studio
