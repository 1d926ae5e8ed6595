#include "renderer/GLProgramStateCache.h"

namespace kite {

namespace {
GLProgramStateCache* s_sharedCache = nullptr;
} // namespace

GLProgramStateCache* GLProgramStateCache::getInstance() {
    if (!s_sharedCache) s_sharedCache = new GLProgramStateCache();
    return s_sharedCache;
}

void GLProgramStateCache::destroyInstance() {
    delete s_sharedCache;
    s_sharedCache = nullptr;
}

GLProgramStateCache::~GLProgramStateCache() {
    removeAllGLProgramState();
}

GLProgramState* GLProgramStateCache::getGLProgramState(GLProgram* program) {
    auto it = _states.find(program);
    if (it != _states.end()) return it->second;
    auto* state = new GLProgramState();
    state->init(program);
    _states.insert(program, state);
    state->release();
    return state;
}

void GLProgramStateCache::removeAllGLProgramState() {
    _states.clear();
}

} // namespace kite
