/*
 * Numbers EGL contexts from 1 as each is first seen current; 0 means none is current.
 */
#include "platform/GLContextIdentity.h"

#include <EGL/egl.h>

#include <algorithm>
#include <vector>

namespace kite::platform {

namespace {

struct KnownContext {
    EGLContext context;
    uint64_t id;
};

// Few contexts live at once: a list serves.
std::vector<KnownContext> s_known;
uint64_t s_lastId = 0;

} // namespace

uint64_t currentGLContextId() {
    EGLContext context = eglGetCurrentContext();
    if (context == EGL_NO_CONTEXT) return 0;
    for (const KnownContext& known : s_known)
        if (known.context == context) return known.id;
    s_known.push_back({context, ++s_lastId});
    return s_lastId;
}

// Must run when a context is destroyed: EGL may reuse the handle, and the newcomer needs a new id,
// which the ever-rising counter gives.
void forgetGLContext(void* context) {
    s_known.erase(std::remove_if(s_known.begin(), s_known.end(),
                                 [context](const KnownContext& known) { return known.context == context; }),
                  s_known.end());
}

} // namespace kite::platform
