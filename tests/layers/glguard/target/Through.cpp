#include "target/Formats.h"

#if defined(GL_DEPTH24_STENCIL8_OES) && GL_TARGET_OWN_FORMAT
int packed = GL_DEPTH24_STENCIL8_OES;
#elif !defined(EGL_VERSION_1_0) // a comment naming GL_NOT_A_GUARD
int packed = 0;
#endif
