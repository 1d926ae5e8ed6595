/*
 * Defines packed when the extension header provides the packed depth-stencil format.
 */
#include <GLES2/gl2ext.h>

#ifdef GL_DEPTH24_STENCIL8_OES
int packed = GL_DEPTH24_STENCIL8_OES;
#endif
