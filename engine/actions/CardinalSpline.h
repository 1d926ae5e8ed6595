#pragma once

#include "actions/PointArray.h"
#include "core/Action.h"

namespace kite {

// The cardinal spline point of four control points at local time u (p1 at 0, p2 at 1).
Vec2 cardinalSplineAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float tension, float u);

// Moves the node along a cardinal spline through absolute points. Movement that other parties
// give the node while it runs is collected and kept on top of the path. A path of fewer than
// two points only takes its time; one without points (made by its default constructor) does
// nothing, and its clone and reverse are null.
class CardinalSplineTo : public ActionInterval {
public:
    // Null for null points.
    static CardinalSplineTo* create(float duration, PointArray* points, float tension);

    ~CardinalSplineTo() override;

    // False for null points.
    bool initWithDuration(float duration, PointArray* points, float tension);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    CardinalSplineTo* reverse() const override;
    CardinalSplineTo* clone() const override;

    PointArray* getPoints() const { return _points; }
    // Nothing before a start.
    virtual void updatePosition(const Vec2& position);

protected:
    PointArray* _points = nullptr; // retained
    float _deltaT = 0.0f;          // the share of normalised time of one segment
    float _tension = 0.0f;
    Vec2 _previousPosition;
    Vec2 _accumulatedDiff;
};

// Through points relative to the node's position at the start.
class CardinalSplineBy : public CardinalSplineTo {
public:
    static CardinalSplineBy* create(float duration, PointArray* points, float tension);

    void startWithTarget(Node* target) override;
    // The relative path turned around.
    CardinalSplineBy* reverse() const override;
    CardinalSplineBy* clone() const override;
    void updatePosition(const Vec2& position) override;

protected:
    Vec2 _startPosition;
};

// A cardinal spline with tension 0.5.
class CatmullRomTo : public CardinalSplineTo {
public:
    static CatmullRomTo* create(float duration, PointArray* points);

    bool initWithDuration(float duration, PointArray* points);

    CatmullRomTo* reverse() const override;
    CatmullRomTo* clone() const override;
};

// A relative cardinal spline with tension 0.5; reverses into a CardinalSplineBy.
class CatmullRomBy : public CardinalSplineBy {
public:
    static CatmullRomBy* create(float duration, PointArray* points);

    bool initWithDuration(float duration, PointArray* points);

    CatmullRomBy* clone() const override;
};

} // namespace kite
