#pragma once

#include "actions/PositionTracker.h"
#include "core/Action.h"

namespace kite {

// Moves the node by a delta, adding only its own change to the position.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);

    bool initWithDuration(float duration, const Vec2& delta);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    // By the negated delta (for a MoveTo: the delta of its last start).
    MoveBy* reverse() const override;
    MoveBy* clone() const override;

protected:
    Vec2 _positionDelta;
    PositionTracker _track;
};

// Moves the node to a position: the delta is computed from the destination at each start.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);

    bool initWithDuration(float duration, const Vec2& position);

    void startWithTarget(Node* target) override;
    MoveTo* clone() const override;

protected:
    Vec2 _endPosition;
};

} // namespace kite
