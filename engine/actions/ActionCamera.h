#pragma once

#include "core/Action.h"
#include "math/Vec3.h"

namespace kite {

// Gives its target a view transform from an eye, a centre and an up vector (applied about the
// target's anchor point, on top of its own transform). Setters while not running only store.
class ActionCamera : public ActionInterval {
public:
    ActionCamera();

    void startWithTarget(Node* target) override;
    void update(float) override {}
    // A new camera in its constructed state.
    ActionCamera* clone() const override;
    // A clone run backwards in time.
    ActionInterval* reverse() const override;

    const Vec3& getEye() const { return _eye; }
    const Vec3& getCenter() const { return _center; }
    const Vec3& getUp() const { return _up; }
    void setEye(const Vec3& eye);
    void setEye(float x, float y, float z);
    void setCenter(const Vec3& center);
    void setUp(const Vec3& up);

protected:
    void updateTransform();

    Vec3 _center;
    Vec3 _eye;
    Vec3 _up;
};

// Moves the camera's eye around its centre on a sphere over the duration. A radius or angle that
// is not a number starts from where the eye is.
class OrbitCamera : public ActionCamera {
public:
    static OrbitCamera* create(float duration, float radius, float deltaRadius, float angleZ,
                               float deltaAngleZ, float angleX, float deltaAngleX);

    bool initWithDuration(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                          float angleX, float deltaAngleX);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    OrbitCamera* clone() const override;

    // The eye's spherical coordinates about the centre; the radius in units of 2^-23.
    void sphericalRadius(float* radius, float* zenith, float* azimuth) const;

protected:
    float _radius = 0.0f, _deltaRadius = 0.0f;
    float _angleZ = 0.0f, _deltaAngleZ = 0.0f;
    float _angleX = 0.0f, _deltaAngleX = 0.0f;
    float _radZ = 0.0f, _radDeltaZ = 0.0f, _radX = 0.0f, _radDeltaX = 0.0f;
};

} // namespace kite
