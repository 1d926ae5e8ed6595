#pragma once

#include "actions/PositionTracker.h"
#include "core/Action.h"

namespace kite {

// Moves the node by a delta in a number of parabolic jumps of a height. A negative count is
// refused: the action then holds nothing and only takes its time.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);

    // False for a negative count.
    bool initWithDuration(float duration, const Vec2& delta, float height, int jumps);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* reverse() const override;
    JumpBy* clone() const override;

protected:
    PositionTracker _track;
    Vec2 _delta;
    float _height = 0.0f;
    int _jumps = 0;
    bool _counted = false; // the count was not refused

    // The count to hand a copy: a refused one stays refused.
    int copiedJumps() const { return _counted ? _jumps : -1; }
};

// Jumps to a destination: the delta is computed from it at each start.
class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);

    bool initWithDuration(float duration, const Vec2& position, float height, int jumps);

    void startWithTarget(Node* target) override;
    // Null: the end is absolute.
    JumpTo* reverse() const override { return nullptr; }
    JumpTo* clone() const override;

protected:
    Vec2 _endPosition;
};

} // namespace kite
