#pragma once

#include "base/Map.h"
#include "renderer/GLProgramState.h"

namespace kite {

class GLProgram;

// Keeps one program state per program, so every holder of a program shares its values.
class GLProgramStateCache {
public:
    static GLProgramStateCache* getInstance();
    static void destroyInstance();

    GLProgramStateCache() = default;
    ~GLProgramStateCache();

    // The stored state, or a new one that only the cache holds; the caller gets no reference.
    GLProgramState* getGLProgramState(GLProgram* program);
    void removeAllGLProgramState();

private:
    Map<GLProgram*, GLProgramState*> _states;
};

} // namespace kite
