/*
 * Adapters between script arguments and the GL functions that take memory or an offset. Before
 * calling GL, an adapter compares the memory it was given with what GL will read or write, or
 * makes sure that a buffer is bound; it returns false, without calling GL, when that does not
 * hold. The memory is reached through use(), which passes the pointer to a lambda that makes the
 * GL call. The checks depend on current GL state such as pixel alignment and bound buffers, so
 * they are made afresh on each call.
 */
#include "bindings/manual/OpenGLWrappers.h"

#include "renderer/GLStateForget.h"

#include <cstdint>

namespace kite::glcall {

namespace {

GLint integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Bytes per pixel of a format and type GL knows; 0 for others.
int64_t pixelBytes(GLenum format, GLenum type) {
    // The packed types hold a whole pixel in 2 bytes, so the format does not enter into it.
    switch (type) {
    case GL_UNSIGNED_SHORT_5_6_5:
    case GL_UNSIGNED_SHORT_4_4_4_4:
    case GL_UNSIGNED_SHORT_5_5_5_1:
        return 2;
    default:
        break;
    }
    // For the other types the size is bytes per component times components: GL_RGB with
    // GL_UNSIGNED_BYTE gives 3, GL_RGBA with GL_FLOAT gives 16.
    int64_t component = 0;
    switch (type) {
    case GL_UNSIGNED_BYTE:
        component = 1;
        break;
    case GL_UNSIGNED_SHORT:
    case 0x8D61:
        component = 2;
        break; // HALF_FLOAT_OES
    case GL_UNSIGNED_INT:
    case GL_FLOAT:
        component = 4;
        break;
    default:
        return 0;
    }
    switch (format) {
    case GL_ALPHA:
    case GL_LUMINANCE:
    case GL_DEPTH_COMPONENT:
        return component;
    case GL_LUMINANCE_ALPHA:
        return 2 * component;
    case GL_RGB:
        return 3 * component;
    case GL_RGBA:
    case 0x80E1:
        return 4 * component; // BGRA_EXT
    default:
        return 0;
    }
}

// The bytes GL reads or writes for a pixel rectangle: every row but the last padded to the
// alignment of the given pixel-store parameter.
bool pixelsFit(GLint width, GLint height, GLenum format, GLenum type, GLenum alignmentName,
               const Bytes& pixels) {
    const int64_t bytes = pixelBytes(format, type);
    if (width < 0 || height < 0 || bytes == 0) return false;
    // An empty rectangle touches no memory, so any array will do, but its format and type must
    // still be known ones.
    if (width == 0 || height == 0) return true;
    // At least 1, because it is a divisor below and integer() yields 0 if the query writes
    // nothing.
    const int64_t alignment = std::max<GLint>(1, integer(alignmentName));
    const int64_t row = int64_t(width) * bytes;
    // Rounds a row up to the alignment. Five GL_RGB byte pixels take 15 bytes, padded to 16 at
    // alignment 4; three such rows need 16 * 2 + 15 = 47 bytes.
    const int64_t padded = (row + alignment - 1) / alignment * alignment;
    return padded * (height - 1) + row <= pixels.count;
}

// An enabled attribute without a buffer would read through a pointer the engine left behind.
bool attributesHaveBuffers() {
    const GLint attributes = integer(GL_MAX_VERTEX_ATTRIBS);
    for (GLint i = 0; i < attributes; ++i) {
        GLint enabled = 0, buffer = 0;
        glGetVertexAttribiv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        // A disabled attribute supplies a constant value and needs no buffer.
        if (!enabled) continue;
        // This is the buffer recorded for the attribute by glVertexAttribPointer, not the one
        // bound to GL_ARRAY_BUFFER now.
        glGetVertexAttribiv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        if (buffer == 0) return false;
    }
    return true;
}

// Size of one index; 0 makes drawElements refuse the type.
int64_t indexBytes(GLenum type) {
    switch (type) {
    case GL_UNSIGNED_BYTE:
        return 1;
    case GL_UNSIGNED_SHORT:
        return 2;
    case GL_UNSIGNED_INT:
        return 4;
    default:
        return 0;
    }
}

} // namespace

void forgetCachedState() {
    GL::forgetScriptChangedState();
}

bool bufferData(GLenum target, Bytes& data, GLenum usage) {
    // The size comes from the array itself. GL copies the bytes during the call, so the pointer is
    // needed only inside the lambda.
    data.data.use([&](void* p) { glBufferData(target, data.count, p, usage); });
    return true;
}

bool bufferSubData(GLenum target, GLint offset, Bytes& data) {
    data.data.use([&](void* p) { glBufferSubData(target, GLintptr(offset), data.count, p); });
    return true;
}

bool compressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLint width, GLint height,
                          GLint border, GLint imageSize, Bytes& data) {
    // GL reads imageSize bytes, so this may not exceed the array. Whether it suits the format and
    // dimensions is for GL to judge.
    if (imageSize < 0 || imageSize > data.count) return false;
    data.data.use([&](void* p) {
        glCompressedTexImage2D(target, level, internalformat, width, height, border, imageSize, p);
    });
    return true;
}

bool compressedTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint width,
                             GLint height, GLenum format, GLint imageSize, Bytes& data) {
    if (imageSize < 0 || imageSize > data.count) return false;
    data.data.use([&](void* p) {
        glCompressedTexSubImage2D(target, level, xoffset, yoffset, width, height, format, imageSize, p);
    });
    return true;
}

bool texImage2D(GLenum target, GLint level, GLint internalformat, GLint width, GLint height, GLint border,
                GLenum format, GLenum type, Bytes& pixels) {
    // Uploads use the unpack alignment; readPixels, which writes into the array, uses the pack
    // alignment.
    if (!pixelsFit(width, height, format, type, GL_UNPACK_ALIGNMENT, pixels)) return false;
    pixels.data.use([&](void* p) {
        glTexImage2D(target, level, internalformat, width, height, border, format, type, p);
    });
    return true;
}

bool texSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint width, GLint height,
                   GLenum format, GLenum type, Bytes& pixels) {
    if (!pixelsFit(width, height, format, type, GL_UNPACK_ALIGNMENT, pixels)) return false;
    pixels.data.use(
        [&](void* p) { glTexSubImage2D(target, level, xoffset, yoffset, width, height, format, type, p); });
    return true;
}

bool readPixels(GLint x, GLint y, GLint width, GLint height, GLenum format, GLenum type, Bytes& pixels) {
    if (!pixelsFit(width, height, format, type, GL_PACK_ALIGNMENT, pixels)) return false;
    pixels.data.use([&](void* p) { glReadPixels(x, y, width, height, format, type, p); });
    return true;
}

bool drawArrays(GLenum mode, GLint first, GLint count) {
    if (!attributesHaveBuffers()) return false;
    glDrawArrays(mode, first, count);
    return true;
}

bool drawElements(GLenum mode, GLint count, GLenum type, Bytes& indices) {
    const int64_t bytes = indexBytes(type);
    // Six GL_UNSIGNED_SHORT indices need 12 bytes.
    if (count < 0 || bytes == 0 || int64_t(count) * bytes > indices.count) return false;
    // With an element-array buffer bound GL would take the pointer as an offset.
    if (integer(GL_ELEMENT_ARRAY_BUFFER_BINDING) != 0 || !attributesHaveBuffers()) return false;
    indices.data.use([&](void* p) { glDrawElements(mode, count, type, p); });
    return true;
}

bool vertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLint stride,
                         GLint offset) {
    // GL takes the last argument as a byte offset while an array buffer is bound, but as a memory
    // address when none is.
    if (integer(GL_ARRAY_BUFFER_BINDING) == 0) return false;
    glVertexAttribPointer(index, size, type, normalized, stride,
                          reinterpret_cast<const void*>(static_cast<intptr_t>(offset)));
    return true;
}

namespace {

template <int N, class T, class Call>
bool withValues(GLint count, T& values, int64_t perItem, Call call) {
    // Counts elements, not bytes: two items of uniform3fv need 6 floats. The product is formed in
    // 64 bits so that a large count cannot wrap.
    if (count < 0 || int64_t(count) * perItem > values.count) return false;
    values.data.use(call);
    return true;
}

using FloatVector = void (*)(GLint, GLsizei, const GLfloat*);
using IntVector = void (*)(GLint, GLsizei, const GLint*);
using Matrix = void (*)(GLint, GLsizei, GLboolean, const GLfloat*);
using Attribute = void (*)(GLuint, const GLfloat*);
// Indexed by N - 1, so the entries must stay in order of size.
constexpr FloatVector kFloatVectors[] = {glUniform1fv, glUniform2fv, glUniform3fv, glUniform4fv};
constexpr IntVector kIntVectors[] = {glUniform1iv, glUniform2iv, glUniform3iv, glUniform4iv};
// Matrices start at 2 x 2, hence the index N - 2.
constexpr Matrix kMatrices[] = {glUniformMatrix2fv, glUniformMatrix3fv, glUniformMatrix4fv};
constexpr Attribute kAttributes[] = {glVertexAttrib1fv, glVertexAttrib2fv, glVertexAttrib3fv,
                                     glVertexAttrib4fv};

} // namespace

template <int N>
bool uniformfv(GLint location, GLint count, Floats& values) {
    return withValues<N>(count, values, N, [&](void* p) {
        kFloatVectors[N - 1](location, count, static_cast<const GLfloat*>(p));
    });
}

template <int N>
bool uniformiv(GLint location, GLint count, Ints& values) {
    return withValues<N>(count, values, N,
                         [&](void* p) { kIntVectors[N - 1](location, count, static_cast<const GLint*>(p)); });
}

template <int N>
bool uniformMatrixfv(GLint location, GLboolean transpose, Floats& values) {
    // Passes exactly one matrix, so N = 3 needs 9 floats; further values are ignored.
    return withValues<N>(1, values, N * N, [&](void* p) {
        kMatrices[N - 2](location, 1, transpose, static_cast<const GLfloat*>(p));
    });
}

template <int N>
bool vertexAttribfv(GLuint index, Floats& values) {
    return withValues<N>(1, values, N,
                         [&](void* p) { kAttributes[N - 1](index, static_cast<const GLfloat*>(p)); });
}

// The template bodies are visible only in this file, so each size used elsewhere has to be
// instantiated here. A further size also needs an entry in the function tables above.
template bool uniformfv<1>(GLint, GLint, Floats&);
template bool uniformfv<2>(GLint, GLint, Floats&);
template bool uniformfv<3>(GLint, GLint, Floats&);
template bool uniformfv<4>(GLint, GLint, Floats&);
template bool uniformiv<1>(GLint, GLint, Ints&);
template bool uniformiv<2>(GLint, GLint, Ints&);
template bool uniformiv<3>(GLint, GLint, Ints&);
template bool uniformiv<4>(GLint, GLint, Ints&);
template bool uniformMatrixfv<2>(GLint, GLboolean, Floats&);
template bool uniformMatrixfv<3>(GLint, GLboolean, Floats&);
template bool uniformMatrixfv<4>(GLint, GLboolean, Floats&);
template bool vertexAttribfv<1>(GLuint, Floats&);
template bool vertexAttribfv<2>(GLuint, Floats&);
template bool vertexAttribfv<3>(GLuint, Floats&);
template bool vertexAttribfv<4>(GLuint, Floats&);

} // namespace kite::glcall
