#pragma once

#include "math/Geometry.h"

#include <cstdint>

namespace kite {

// What the platform view hands its input to: touches in pixels (origin top left), and the
// viewport and scales that turn keyboard rectangles into design points. The GL view is one.
class PlatformViewClient {
public:
    virtual void handleTouchesBegin(int num, const intptr_t ids[], const float xs[], const float ys[]) = 0;
    virtual void handleTouchesMove(int num, const intptr_t ids[], const float xs[], const float ys[]) = 0;
    virtual void handleTouchesEnd(int num, const intptr_t ids[], const float xs[], const float ys[]) = 0;
    virtual void handleTouchesCancel(int num, const intptr_t ids[], const float xs[], const float ys[]) = 0;
    // A key pressed or released; nothing by default.
    virtual void handleKey(int /*keyCode*/, bool /*pressed*/) {}
    virtual const Rect& getViewPortRect() const = 0;
    virtual float getScaleX() const = 0;
    virtual float getScaleY() const = 0;

protected:
    PlatformViewClient() = default;
    ~PlatformViewClient() = default;
};

} // namespace kite
