#pragma once

#include "math/Geometry.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kite {
class PlatformView;
} // namespace kite

namespace kite::test {

// A headless GLES 2.0 context with its own framebuffer, current for the helper's lifetime.
// Create one per test (or fixture); it keeps its platform view alive until destroyed.
class GLTestContext {
public:
    // A surface of width x height pixels (content scale 1).
    explicit GLTestContext(int width = 64, int height = 64);
    ~GLTestContext();
    GLTestContext(const GLTestContext&) = delete;
    GLTestContext& operator=(const GLTestContext&) = delete;

    // False when no context could be made (then every other call does nothing).
    bool isReady() const { return _view != nullptr; }
    PlatformView* view() const { return _view; }
    // Makes the context current again and binds its framebuffer.
    bool makeCurrent();

    // One pixel as RGBA (origin bottom left); zeros when outside the surface.
    std::array<uint8_t, 4> readPixel(int x, int y) const;
    // A rectangle as RGBA bytes, bottom row first.
    std::vector<uint8_t> readPixels(int x, int y, int width, int height) const;

private:
    PlatformView* _view = nullptr;
};

} // namespace kite::test
