#pragma once

#include "base/Clonable.h"
#include "base/Ref.h"

#include <cstddef>
#include <string>

namespace kite {

class Node;

// Something that changes one node over time. The action manager starts it on a node, then
// calls step (the frame's time step in seconds) and isDone once per frame, and stop once the
// action is done. update receives a normalised time: 0 at the start, 1 at the end.
class Action : public Ref, public Clonable {
public:
    // The tag of an action that has none.
    static constexpr int INVALID_TAG = -1;

    Action() = default;
    ~Action() override = default;

    // "<Action | Tag = N", without a closing bracket.
    virtual std::string getDescription() const;
    // A new autoreleased action of the same class from the same construction arguments, in a
    // fresh running state and without the tag.
    Action* clone() const override = 0;
    // A new autoreleased action playing the opposite change, or null when the end state is
    // absolute. The tag is not copied.
    virtual Action* reverse() const = 0;
    virtual bool isDone() const;
    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual void step(float dt);
    virtual void update(float time);

    // Neither target is retained.
    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* originalTarget) { _originalTarget = originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Node* _originalTarget = nullptr; // the node last started on
    Node* _target = nullptr;         // the node being changed; null while not running
    int _tag = INVALID_TAG;
};

// An action with a duration in seconds; 0 for instant actions.
class FiniteTimeAction : public Action {
public:
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override = 0;

    float getDuration() const { return _duration; }
    // Stored as given.
    void setDuration(float duration) { _duration = duration; }

protected:
    float _duration = 0.0f;
};

// An action that runs over its duration: step turns the time elapsed since the start into a
// normalised time and passes it to update. The first step after a start drops its time step,
// so update sees 0 first; a finishing action's last update sees exactly 1.
class ActionInterval : public FiniteTimeAction {
public:
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override = 0;

    // A duration of exactly 0 becomes the float epsilon. Always true.
    bool initWithDuration(float d);

    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    float getElapsed() const { return _elapsed; }

    void setAmplitudeRate(float amplitudeRate);
    float getAmplitudeRate() const;

protected:
    float _elapsed = 0.0f;
    bool _firstTick = true; // until the first step after a start
};

// An action that does its work in one frame: step calls update with 1 and the action is then
// done.
class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override = 0;

    bool isDone() const override;
    void step(float dt) override;
    void update(float time) override;
};

} // namespace kite
