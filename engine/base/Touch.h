#pragma once

#include "base/Ref.h"
#include "math/Vec2.h"

#include <cstdint>

namespace kite {

// One finger on the surface. Points are stored in view coordinates (origin top left) as the
// GL view delivers them; the get*Location forms convert them to GL coordinates.
class Touch : public Ref {
public:
    Touch() = default;

    // Moves point to previous point and sets point to (x, y); the first call also fixes the
    // start point.
    void setTouchInfo(int32_t id, float x, float y);

    int32_t getID() const { return _id; }

    Vec2 getLocationInView() const { return _point; }
    Vec2 getPreviousLocationInView() const { return _previousPoint; }
    Vec2 getStartLocationInView() const { return _startPoint; }

    // Through the view-to-GL conversion the Director installs (unchanged without one).
    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;
    // getLocation minus getPreviousLocation.
    Vec2 getDelta() const;

    // The conversion from view to GL coordinates; null leaves points as they are.
    using ViewToGL = Vec2 (*)(const Vec2& point);
    static void setViewToGL(ViewToGL convert);

private:
    int32_t _id = 0;
    bool _startCaptured = false;
    Vec2 _startPoint;
    Vec2 _point;
    Vec2 _previousPoint;
};

} // namespace kite
