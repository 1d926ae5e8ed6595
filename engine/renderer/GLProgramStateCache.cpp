/*
 * Creates a program's state on first request and returns the same object afterwards, until the
 * states are removed or the cache is destroyed.
 */
#include "renderer/GLProgramStateCache.h"

namespace kite {

namespace {
GLProgramStateCache* s_sharedStateCache = nullptr;
} // namespace

GLProgramStateCache* GLProgramStateCache::getInstance() {
    if (!s_sharedStateCache) s_sharedStateCache = new GLProgramStateCache();
    return s_sharedStateCache;
}

void GLProgramStateCache::destroyInstance() {
    delete s_sharedStateCache;
    s_sharedStateCache = nullptr;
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
    // Gives up the reference from new, leaving the map's own, so clearing the map frees a state
    // nobody else retained.
    state->release();
    return state;
}

void GLProgramStateCache::removeAllGLProgramState() {
    _states.clear();
}

} // namespace kite
