/*
 * Declares a movement player built on ProcessBase, whose stepping and pausing calls it overrides.
 * Its state falls into three groups: the current movement, the position in a list of movements,
 * and two queues of pending events with one listener for each kind. Setting a listener replaces
 * the one before it. The player is tied to its armature by a weak reference, so the armature may
 * go away first.
 */
#pragma once

#include "armature/ArmatureData.h"
#include "armature/ProcessBase.h"
#include "armature/Tween.h"
#include "base/Vector.h"
#include "base/WeakRef.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kite::studio {

class Armature;
class Bone;

enum MovementEventType { START = 0, COMPLETE = 1, LOOP_COMPLETE = 2 };

// One waiting frame event. The bone is a plain pointer, so the entry does not keep the bone alive.
struct FrameEvent {
    Bone* bone;
    std::string frameEventName;
    int originFrameIndex;
    int currentFrameIndex;
};

// The movement ID is held as a string of its own, so a waiting event still names its movement
// after the player has gone on to another.
struct MovementEvent {
    Armature* armature;
    MovementEventType movementType;
    std::string movementID;
};

// The time line of one armature: plays movements by name, index or list, steps every bone's
// tween and delivers the queued movement and frame events after the step.
class ArmatureAnimation : public ProcessBase {
public:
    using MovementListener = std::function<void(Armature*, MovementEventType, const std::string&)>;
    using FrameListener = std::function<void(Bone*, const std::string&, int, int)>;

    static ArmatureAnimation* create(Armature* armature);
    ArmatureAnimation() = default;
    ~ArmatureAnimation() override;

    void pause() override;
    void resume() override;
    void stop() override;
    void update(float dt) override;

    using ProcessBase::play;
    virtual bool init(Armature* armature);
    // Bound to a live armature (a script may make one bare).
    bool isInitialised() const { return _armature.get() != nullptr; }
    // Play speed and speed scale are one value: this pair forwards to the virtual speed scale
    // pair, so overriding that one changes both.
    virtual void setPlaySpeed(float speed) { setSpeedScale(speed); }
    virtual float getPlaySpeed() const { return getSpeedScale(); }
    virtual void setSpeedScale(float speedScale);
    virtual float getSpeedScale() const { return _speedScale; }
    // Accepts the call and ignores the interval.
    virtual void setUpdateInterval(float) {}
    // A name the animation data lacks, or no animation data, leaves the animation as it was.
    virtual void play(const std::string& animationName, int durationTo = -1, int loop = -1);
    // Forwards through a virtual call, so a subclass that overrides playWithIndex changes this
    // method too.
    virtual void playAtIndex(int index, int durationTo = -1, int loop = -1) {
        playWithIndex(index, durationTo, loop);
    }
    virtual void playWithIndex(int index, int durationTo = -1, int loop = -1);
    // Here loop is a bool, not the int of the single-movement calls; a -1 carried over from those
    // would convert to true.
    virtual void playWithNames(const std::vector<std::string>& names, int durationTo = -1, bool loop = true);
    virtual void playWithIndexes(const std::vector<int>& indexes, int durationTo = -1, bool loop = true);
    virtual void gotoAndPlay(int frameIndex);
    virtual void gotoAndPause(int frameIndex);
    virtual void setAnimationData(AnimationData* data);
    virtual AnimationData* getAnimationData() const { return _animationData; }
    virtual kite::Ref* getUserObject() { return _userObject; }
    virtual const kite::Ref* getUserObject() const { return _userObject; }
    virtual void setUserObject(kite::Ref* userObject);

    std::string getCurrentMovementID() const;
    ssize_t getMovementCount() const;
    MovementData* getMovementData() const { return _movementData; }

    void setMovementEventCallFunc(MovementListener listener) { _movementListener = std::move(listener); }
    void setFrameEventCallFunc(FrameListener listener) { _frameListener = std::move(listener); }

    void queueFrameEvent(Bone* bone, const char* eventName, int originFrameIndex, int currentFrameIndex);
    void queueMovementEvent(Armature* armature, MovementEventType type, const std::string& movementID);
    bool isIgnoreFrameEvent() const { return _ignoreFrameEvent; }

protected:
    void handleProgress(float progress) override;
    void playNextInList();

    AnimationData* _animationData = nullptr;
    float _speedScale = 1;
    MovementData* _movementData = nullptr;
    // Weak, so the player does not extend the armature's life; isInitialised turns false when this
    // yields null.
    kite::WeakRef<Armature> _armature;
    std::string _movementID;
    kite::Vector<Tween*> _tweenList;
    // All tweens of the list stopped or paused at the last step, at this start count.
    bool _tweensStopped = false;
    // The start count that _tweensStopped was recorded against. Once the current count differs,
    // the flag no longer speaks for the list.
    uint64_t _startsSeen = 0;
    bool _ignoreFrameEvent = false;
    // Both queues own their entries, so destroying the player also frees events that were not
    // delivered.
    std::deque<std::unique_ptr<FrameEvent>> _frameEventQueue;
    std::deque<std::unique_ptr<MovementEvent>> _movementEventQueue;
    std::vector<std::string> _movementList;
    bool _onMovementList = false;
    bool _movementListLoop = false;
    unsigned int _movementIndex = 0;
    int _movementListDurationTo = -1;
    kite::Ref* _userObject = nullptr;
    MovementListener _movementListener;
    FrameListener _frameListener;
};

} // namespace kite::studio
