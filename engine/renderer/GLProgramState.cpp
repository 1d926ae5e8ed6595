/*
 * Stores uniform and attribute values for a program and sends them to GL when a draw applies the
 * state. Setters only record a value or a callback; apply then puts the program in use, sets the
 * built-in uniforms, and replays attributes and user uniforms in that order. The values point into
 * the program's own tables, so a changed link count or a newly set attribute triggers refresh
 * before the program is used.
 */
#include "renderer/GLProgramState.h"

#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"

namespace kite {

// UniformValue

void UniformValue::dropCallback() {
    _callback = nullptr;
    // The plain setters all come through here; otherwise apply would keep taking the callback
    // branch and ignore the new value.
    _useCallback = false;
}

void UniformValue::apply() {
    if (!_uniform || !_program) return;
    // Checked before the type switch, so a callback can also serve types the switch leaves out,
    // such as GL_INT_VEC2.
    if (_useCallback) {
        _callback(_program, _uniform);
        return;
    }
    const GLint location = _uniform->location;
    switch (_uniform->type) {
    case GL_INT:
        _program->setUniformLocationWith1i(location, _value.intValue);
        break;
    case GL_FLOAT:
        _program->setUniformLocationWith1f(location, _value.floatValue);
        break;
    case GL_FLOAT_VEC2:
        _program->setUniformLocationWith2f(location, _value.v2Value[0], _value.v2Value[1]);
        break;
    case GL_FLOAT_VEC3:
        _program->setUniformLocationWith3f(location, _value.v3Value[0], _value.v3Value[1], _value.v3Value[2]);
        break;
    case GL_FLOAT_VEC4:
        _program->setUniformLocationWith4f(location, _value.v4Value[0], _value.v4Value[1], _value.v4Value[2],
                                           _value.v4Value[3]);
        break;
    case GL_FLOAT_MAT4:
        _program->setUniformLocationWithMatrix4fv(location, _value.matrixValue, 1);
        break;
    case GL_SAMPLER_2D:
        if (!_textureSet) break;
        // The sampler uniform takes a unit number, not a texture name: with texture 7 on unit 2,
        // the uniform gets 2 and texture 7 is bound to unit 2.
        _program->setUniformLocationWith1i(location, static_cast<GLint>(_value.tex.textureUnit));
        GL::bindTexture2DN(_value.tex.textureUnit, _value.tex.textureId);
        break;
    default:
        break;
    }
}

void UniformValue::setCallback(const Callback& callback) {
    _callback = callback;
    _useCallback = true;
}

// Stores without checking the uniform's type, while apply picks the union member by that type.
// After setInt(1) on a GL_FLOAT uniform, apply would read the bit pattern 1 as a float, so the
// setter has to match the shader's declaration.
void UniformValue::setInt(int value) {
    dropCallback();
    _value.intValue = value;
}

void UniformValue::setFloat(float value) {
    dropCallback();
    _value.floatValue = value;
}

void UniformValue::setVec2(float x, float y) {
    dropCallback();
    _value.v2Value[0] = x;
    _value.v2Value[1] = y;
}

void UniformValue::setVec3(float x, float y, float z) {
    dropCallback();
    _value.v3Value[0] = x;
    _value.v3Value[1] = y;
    _value.v3Value[2] = z;
}

void UniformValue::setVec4(const Vec4& value) {
    dropCallback();
    _value.v4Value[0] = value.x;
    _value.v4Value[1] = value.y;
    _value.v4Value[2] = value.z;
    _value.v4Value[3] = value.w;
}

// Copies 16 floats, so the caller's array must hold that many but need not outlive the call.
void UniformValue::setMat4(const float* matrix) {
    dropCallback();
    for (int i = 0; i < 16; ++i) _value.matrixValue[i] = matrix[i];
}

// Keeps only the GL name, so the texture has to outlive the applies that use it.
void UniformValue::setTexture(GLuint textureId, GLuint textureUnit) {
    dropCallback();
    _value.tex.textureId = textureId;
    _value.tex.textureUnit = textureUnit;
    _textureSet = true;
}

// VertexAttribValue

void VertexAttribValue::apply() {
    if (!_enabled || !_attribute) return;
    if (_useCallback) {
        _callback(_attribute);
        return;
    }
    // The pointer is client memory that must last until the draw, or an offset if a buffer is
    // bound to GL_ARRAY_BUFFER; GL takes the buffer bound at this moment.
    glVertexAttribPointer(_attribute->index, _pointer.size, _pointer.type, _pointer.normalized,
                          _pointer.stride, _pointer.pointer);
}

void VertexAttribValue::setPointer(GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                   const GLvoid* pointer) {
    _callback = nullptr;
    _useCallback = false;
    _pointer.size = size;
    _pointer.type = type;
    _pointer.normalized = normalized;
    _pointer.stride = stride;
    _pointer.pointer = pointer;
    _enabled = true;
}

void VertexAttribValue::setCallback(const Callback& callback) {
    _callback = callback;
    _useCallback = true;
    _enabled = true;
}

// GLProgramState

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& key) {
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(key);
    return program ? GLProgramStateCache::getInstance()->getGLProgramState(program) : nullptr;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program) {
    return GLProgramStateCache::getInstance()->getGLProgramState(program);
}

GLProgramState::~GLProgramState() {
    if (_glprogram) _glprogram->release();
}

bool GLProgramState::init(GLProgram* program) {
    program->retain();
    _glprogram = program;
    for (auto& [name, attribute] : program->vertexAttribs())
        _attributes.emplace(name, VertexAttribValue(&attribute));
    for (auto& [name, uniform] : program->userUniforms()) {
        _uniforms.emplace(uniform.location, UniformValue(&uniform, program));
        _uniformsByName[name] = uniform.location;
    }
    _seenLinkCount = program->getLinkCount();
    return true;
}

// Looks everything up again by name, since a relink can move locations. The keys of _uniforms stay
// as init made them: a uniform first at location 3 and now at 5 is still filed under 3, while
// UniformValue::apply writes to 5. The attribute mask is rebuilt as well, so enabled attributes at
// indices 0 and 2 give 1 | 4 = 5.
void GLProgramState::refresh() {
    for (const auto& [name, location] : _uniformsByName) {
        auto it = _uniforms.find(location);
        if (it != _uniforms.end()) it->second.setUniform(_glprogram->getUniform(name));
    }
    _vertexAttribsFlags = 0;
    for (auto& [name, value] : _attributes) {
        VertexAttrib* attribute = _glprogram->getVertexAttrib(name);
        value.setVertexAttrib(attribute);
        if (value.isEnabled() && attribute) _vertexAttribsFlags |= 1u << attribute->index;
    }
    _seenLinkCount = _glprogram->getLinkCount();
    _uniformAttributeValueDirty = false;
}

void GLProgramState::apply(const Mat4& modelView) {
    applyGLProgram(modelView);
    applyAttributes(true);
    applyUniforms();
}

void GLProgramState::applyGLProgram(const Mat4& modelView) {
    if (_uniformAttributeValueDirty || _seenLinkCount != _glprogram->getLinkCount()) refresh();
    // Uniform writes act on the program in use, so this has to happen before applyUniforms.
    _glprogram->use();
    _glprogram->setUniformsForBuiltins(modelView);
}

void GLProgramState::applyAttributes(bool applyAttribFlags) {
    // With no attribute set through this state, the arrays the caller enabled are left alone.
    if (_vertexAttribsFlags == 0) return;
    if (applyAttribFlags) GL::enableVertexAttribs(_vertexAttribsFlags);
    for (auto& entry : _attributes) entry.second.apply();
}

void GLProgramState::applyUniforms() {
    for (auto& entry : _uniforms) entry.second.apply();
}

UniformValue* GLProgramState::getUniformValue(const std::string& name) {
    auto byName = _uniformsByName.find(name);
    if (byName == _uniformsByName.end()) return nullptr;
    auto it = _uniforms.find(byName->second);
    return it == _uniforms.end() ? nullptr : &it->second;
}

void GLProgramState::setUniformVec4(const std::string& name, const Vec4& value) {
    if (UniformValue* uniform = getUniformValue(name)) uniform->setVec4(value);
}

void GLProgramState::setUniformCallback(const std::string& name, const UniformValue::Callback& callback) {
    // Invoking an empty std::function throws, so one is refused here instead of failing later in
    // apply.
    if (!callback) return;
    if (UniformValue* uniform = getUniformValue(name)) uniform->setCallback(callback);
}

VertexAttribValue* GLProgramState::getVertexAttribValue(const std::string& name) {
    auto it = _attributes.find(name);
    return it == _attributes.end() ? nullptr : &it->second;
}

void GLProgramState::setVertexAttribPointer(const std::string& name, GLint size, GLenum type,
                                            GLboolean normalized, GLsizei stride, const GLvoid* pointer) {
    if (VertexAttribValue* value = getVertexAttribValue(name)) {
        value->setPointer(size, type, normalized, stride, pointer);
        // Makes the next applyGLProgram rebuild the attribute mask; without it a newly enabled
        // attribute would stay out of the flags.
        _uniformAttributeValueDirty = true;
    }
}

void GLProgramState::setVertexAttribCallback(const std::string& name,
                                             const VertexAttribValue::Callback& callback) {
    if (!callback) return;
    if (VertexAttribValue* value = getVertexAttribValue(name)) {
        value->setCallback(callback);
        _uniformAttributeValueDirty = true;
    }
}

} // namespace kite
