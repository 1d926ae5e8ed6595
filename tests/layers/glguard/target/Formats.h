#pragma once

#include <EGL/egl.h>
#include <GLES2/gl2ext.h>

// Defined here when no GL header does.
#define GL_TARGET_OWN_FORMAT 1
