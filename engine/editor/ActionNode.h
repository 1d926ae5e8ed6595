#pragma once

#include "base/Ref.h"
#include "base/WeakRef.h"
#include "document/DictionaryHelper.h"
#include "document/StudioBinaryLoader.h"
#include "editor/ActionFrame.h"

#include <array>
#include <vector>

namespace kite {
class FiniteTimeAction;
class Node;
class Spawn;
} // namespace kite

namespace kite::studio {

// One widget's track of a UI animation: its keyframes in five lists by kind and the action
// built from them. The widget is held weakly: a track whose widget died is done and plays nothing.
class ActionNode : public Ref {
public:
    ActionNode();
    ~ActionNode() override;

    void setUnitTime(float time);
    float getUnitTime() const { return _unitTime; }
    void setActionTag(int tag) { _actionTag = tag; }
    int getActionTag() const { return _actionTag; }
    void addFrame(ActionFrame* frame);
    const std::vector<ActionFrame*>& getFrames(ActionFrameType type) const {
        return _frames[static_cast<size_t>(type)];
    }

    // The smallest first index (INT_MAX bound) and the largest last index; 0 without frames.
    int getStartFrameIndex() const;
    int getEndFrameIndex() const;

    virtual bool updateToFrameByTime(float time);
    virtual void play();
    virtual void stop();
    virtual void initWithDictionary(const rapidjson::Value& dictionary, Ref* root);
    virtual void initWithBinary(const StudioBinaryLoader* loader, const stExpStudioNode* node, Ref* root);
    virtual bool isDone() const;
    virtual Node* getTargetNode() const;
    virtual Spawn* rebuildAction();
    virtual void runOnTarget();
    virtual void bindToRoot(Ref* root);
    virtual void applyFrame(float duration, float progress, ActionFrame* from, ActionFrame* to);

private:
    void dropActions();

    float _unitTime = 0.1f;
    int _actionTag = 0;
    Spawn* _spawn = nullptr;               // every kind's steps side by side
    FiniteTimeAction* _timeline = nullptr; // what play runs: the spawn, or a lone kind's steps
    FiniteTimeAction* _played = nullptr;   // the timeline as last played
    WeakRef<Node> _target;
    std::array<std::vector<ActionFrame*>, static_cast<size_t>(ActionFrameType::Count)> _frames;
};

} // namespace kite::studio
