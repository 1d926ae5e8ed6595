#pragma once

#include <cstdint>

namespace kite::platform {

// A number for the GL context current on the calling thread: the same for as long as that
// context lives, never given to another context (not even one made later at the same address),
// 0 when none is current. GL object names mean something only in the context that made them;
// holders of such names keep this number beside them. Main thread only.
uint64_t currentGLContextId();

// Called just before a context is destroyed: its number is never given out again.
void forgetGLContext(void* context);

} // namespace kite::platform
