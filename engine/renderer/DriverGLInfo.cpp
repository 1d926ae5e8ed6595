#include "renderer/DriverGLInfo.h"

#include <GLES2/gl2.h>

namespace kite {

DriverGLInfo* DriverGLInfo::getInstance() {
    static DriverGLInfo instance;
    return &instance;
}

const char* DriverGLInfo::getString(unsigned name) {
    return reinterpret_cast<const char*>(glGetString(name));
}

int DriverGLInfo::getInteger(unsigned name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    if (glGetError() == GL_NO_ERROR) return value;
    // A driver keeps one flag per error kind; a few reads empty them all.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
    return 0;
}

} // namespace kite
