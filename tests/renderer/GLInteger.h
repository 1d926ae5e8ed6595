#pragma once

#include <GLES2/gl2.h>

namespace kite::test {

// The current value of an integer GL state, -1 when the query writes none.
inline GLint getInteger(GLenum name) {
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

} // namespace kite::test
