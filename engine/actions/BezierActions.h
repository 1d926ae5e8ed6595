#pragma once

#include "actions/PositionTracker.h"
#include "core/Action.h"

namespace kite {

// A cubic curve from (0, 0), relative to the start position.
struct BezierPath {
    Vec2 endPosition;
    Vec2 controlPoint1;
    Vec2 controlPoint2;
};

// Moves the node along a cubic Bezier curve relative to its start, adding only its own change.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierPath& path);

    bool initWithDuration(float duration, const BezierPath& path);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    // The same curve walked back.
    BezierBy* reverse() const override;
    BezierBy* clone() const override;

protected:
    BezierPath _config;
    PositionTracker _track;
};

// Along a curve through absolute points, made relative to the position at each start.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierPath& path);

    bool initWithDuration(float duration, const BezierPath& path);

    void startWithTarget(Node* target) override;
    // Null: the end is absolute.
    BezierTo* reverse() const override { return nullptr; }
    BezierTo* clone() const override;

protected:
    BezierPath _toConfig;
};

} // namespace kite
