#pragma once

#include "core/Action.h"
#include "math/Vec3.h"

namespace kite {

// Turns the node to an absolute angle the shorter way round, through its two rotation skews.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle);
    static RotateTo* create(float duration, float angleX, float angleY);

    bool initWithDuration(float duration, float angleX, float angleY);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Null: the end is absolute.
    RotateTo* reverse() const override { return nullptr; }
    RotateTo* clone() const override;

protected:
    float _endAngleX = 0.0f, _startAngleX = 0.0f, _diffAngleX = 0.0f;
    float _endAngleY = 0.0f, _startAngleY = 0.0f, _diffAngleY = 0.0f;
};

// Turns the node by an angle, or by a 3D rotation.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float delta);
    static RotateBy* create(float duration, float deltaX, float deltaY);
    static RotateBy* create(float duration, const Vec3& delta);

    bool initWithDuration(float duration, float deltaX, float deltaY);
    bool initWithDuration(float duration, const Vec3& delta);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* reverse() const override;
    RotateBy* clone() const override;

protected:
    float _deltaAngleX = 0.0f, _startAngleX = 0.0f;
    float _deltaAngleY = 0.0f, _startAngleY = 0.0f;
    bool _is3D = false;
    Vec3 _deltaAngle3D, _startAngle3D;
};

} // namespace kite
