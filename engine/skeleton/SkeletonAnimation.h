#pragma once

#include "base/Ref.h"
#include "skeleton/Skeleton.h"
#include "skeleton/runtime/AnimationState.h"

#include <memory>
#include <string>

namespace spine {

class SkeletonAnimation;

// What an animation listener derives from: the node holds it weakly, so a listener that dies
// first is simply no longer called.
class AnimationListenerTarget : public kite::Ref {
public:
    AnimationListenerTarget() : _alive(std::make_shared<char>(0)) {}
    std::weak_ptr<char> aliveToken() const { return _alive; }

private:
    std::shared_ptr<char> _alive;
};

using SEL_AnimationStateEvent = void (AnimationListenerTarget::*)(SkeletonAnimation* node, int trackIndex,
                                                                  spEventType type, spEvent* event,
                                                                  int loopCount);

// A skeleton node with an animation state: numbered tracks, queues, mixes and one listener.
class SkeletonAnimation : public Skeleton {
public:
    static SkeletonAnimation* createWithFile(const std::string& skeletonDataFile,
                                             const std::string& atlasFile, float scale = 0);

    SkeletonAnimation() = default;
    // The state, then its data, then the skeleton node's parts.
    ~SkeletonAnimation() override;

    bool initWithFile(const std::string& skeletonDataFile, const std::string& atlasFile, float scale);

    void update(float delta) override;

    void setMix(const std::string& fromAnimation, const std::string& toAnimation, float duration);
    // Null with "Spine: Animation not found: <name>" logged when the name is missing; the
    // tracks then stay as they were.
    spTrackEntry* setAnimation(int trackIndex, const std::string& name, bool loop);
    spTrackEntry* addAnimation(int trackIndex, const std::string& name, bool loop, float delay = 0);
    spTrackEntry* getCurrent(int trackIndex = 0) const;
    void clearTracks();
    void clearTrack(int trackIndex = 0);

    // The instance is not retained: it is held weakly.
    void setAnimationListener(AnimationListenerTarget* instance, SEL_AnimationStateEvent method);
    virtual void onAnimationStateEvent(int trackIndex, spEventType type, spEvent* event, int loopCount);

    spAnimationState* getState() const { return _state.get(); }

protected:
    static void stateListener(spAnimationState* state, int trackIndex, spEventType type, spEvent* event,
                              int loopCount);
    spAnimation* findAnimation(const std::string& name) const;

    // Destroyed in reverse: the state before its data.
    std::unique_ptr<spAnimationStateData> _stateData;
    std::unique_ptr<spAnimationState> _state;
    bool _ownsAnimationStateData = true;
    AnimationListenerTarget* _listenerInstance = nullptr;
    std::weak_ptr<char> _listenerAlive;
    SEL_AnimationStateEvent _listenerMethod = nullptr;
};

} // namespace spine
