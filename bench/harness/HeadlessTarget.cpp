#include "harness/HeadlessTarget.h"

#include "base/Configuration.h"
#include "core/Director.h"
#include "math/Mat4.h"
#include "platform/PlatformView.h"
#include "renderer/DriverGLInfo.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"

#include <GLES2/gl2.h>

namespace kite::bench {

namespace {

// The target whose context the built-in programs were last built in.
const HeadlessTarget* s_programsBuiltFor = nullptr;

} // namespace

HeadlessTarget::HeadlessTarget(int width, int height) : _width(width), _height(height) {
    _view = PlatformView::create(Rect(0, 0, static_cast<float>(width), static_cast<float>(height)));
    if (!_view) return;
    _view->retain();
    Configuration* configuration = Configuration::getInstance();
    configuration->setGLInfoProvider(DriverGLInfo::getInstance());
    configuration->gatherGPUInfo();
    buildPrograms();
}

void HeadlessTarget::buildPrograms() {
    // Programs built in another benchmark's context mean nothing in this one.
    GLProgramCache::getInstance()->reloadDefaultGLPrograms();
    s_programsBuiltFor = this;
    while (glGetError() != GL_NO_ERROR) {
    }
}

bool HeadlessTarget::use() {
    if (!_view || !_view->makeCurrent()) return false;
    if (s_programsBuiltFor != this) buildPrograms();
    GL::invalidateStateCache();
    Director* director = Director::getInstance();
    // Without them it draws nothing; a Director made since the last use has a renderer of its own.
    director->getRenderer()->initGLView();
    Mat4 projection;
    Mat4::createOrthographicOffCenter(0, static_cast<float>(_width), 0, static_cast<float>(_height), -1, 1,
                                      &projection);
    director->loadMatrix(MatrixStackType::PROJECTION, projection);
    director->setWinSize(Size(static_cast<float>(_width), static_cast<float>(_height)));
    glViewport(0, 0, _width, _height);
    glClearColor(0, 0, 0, 1);
    return true;
}

HeadlessTarget& frameTarget() {
    static HeadlessTarget made(kFrameWidth, kFrameHeight);
    return made;
}

} // namespace kite::bench
