#pragma once

#include "core/GLView.h"

namespace kite::test {

// The GL view protocol's geometry and touch slots on their own, without a platform view.
class PlainGLView : public GLViewProtocol {
public:
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

} // namespace kite::test
