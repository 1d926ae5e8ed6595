/*
 * Owns one reference to a platform view and forwards context and pixel calls to it. When creation
 * fails the view stays null, and later calls return false, zeros or an empty vector instead of
 * touching GL.
 */
#include "support/GLTestContext.h"

#include "platform/PlatformView.h"

namespace kite::test {

GLTestContext::GLTestContext(int width, int height) {
    _view =
        PlatformView::create(Rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)), 1.0f);
    // This reference keeps the view alive until the destructor's release.
    if (_view) _view->retain();
}

GLTestContext::~GLTestContext() {
    if (_view) _view->release();
}

bool GLTestContext::makeCurrent() {
    return _view && _view->makeCurrent();
}

std::array<uint8_t, 4> GLTestContext::readPixel(int x, int y) const {
    std::array<uint8_t, 4> pixel{};
    if (!_view) return pixel;
    const std::vector<uint8_t> bytes = _view->readPixels(x, y, 1, 1);
    if (bytes.size() == 4) pixel = {bytes[0], bytes[1], bytes[2], bytes[3]};
    return pixel;
}

std::vector<uint8_t> GLTestContext::readPixels(int x, int y, int width, int height) const {
    return _view ? _view->readPixels(x, y, width, height) : std::vector<uint8_t>();
}

} // namespace kite::test
