/*
 * Gives benchmarks an off-screen GL surface: the constructor creates the view once and prepares
 * the GPU information and default programs for its context, and use() then makes that context
 * current and resets the projection, window size, viewport and clear colour before drawing.
 */
#include "HeadlessTarget.h"

#include "base/Configuration.h"
#include "core/Director.h"
#include "math/Mat4.h"
#include "platform/linux/EGLView.h"
#include "renderer/DriverGLInfo.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"

#include <GLES2/gl2.h>

namespace kite::bench {

HeadlessTarget::HeadlessTarget(int width, int height) : _width(width), _height(height) {
    _view = EGLView::create(Rect(0, 0, static_cast<float>(width), static_cast<float>(height)));
    // On failure the view stays null, and use() reports that as false.
    if (!_view) return;
    _view->retain();
    Configuration* configuration = Configuration::getInstance();
    configuration->setGLInfoProvider(DriverGLInfo::getInstance());
    configuration->gatherGPUInfo();
    // Programs built in another benchmark's context mean nothing in this one.
    GLProgramCache::getInstance()->reloadDefaultGLPrograms();
    // glGetError hands out one recorded error per call, so it is repeated until errors left by the
    // set-up are gone.
    while (glGetError() != GL_NO_ERROR) {
    }
}

bool HeadlessTarget::use() {
    if (!_view || !_view->makeCurrent()) return false;
    // Another context may have been current since the last use, so cached GL state may not
    // describe this one.
    GL::invalidateStateCache();
    Director* director = Director::getInstance();
    Mat4 projection;
    Mat4::createOrthographicOffCenter(0, static_cast<float>(_width), 0, static_cast<float>(_height), -1, 1,
                                      &projection);
    director->loadMatrix(MatrixStackType::PROJECTION, projection);
    director->setWinSize(Size(static_cast<float>(_width), static_cast<float>(_height)));
    glViewport(0, 0, _width, _height);
    glClearColor(0, 0, 0, 1);
    return true;
}

} // namespace kite::bench
