#include <GLES2/gl2.h>

// The packed format is an extension's: <GLES2/gl2.h> does not define it.
#ifdef GL_DEPTH24_STENCIL8_OES
int packed = GL_DEPTH24_STENCIL8_OES;
#endif
