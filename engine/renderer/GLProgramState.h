/*
 * Holds the inputs of a draw apart from the draw itself: a uniform value, an attribute source, and
 * the state that groups them for one program. Callers set values by name on the state, and these
 * stay in force over later applies until they are set again. The state creates the value objects
 * in init and repoints them after a relink, so the small classes never look anything up
 * themselves. The calls that reach GL need a current context.
 */
#pragma once

#include "base/Ref.h"
#include "math/Mat4.h"
#include "math/Vec4.h"

#include <GLES2/gl2.h>

#include <functional>
#include <string>
#include <unordered_map>

namespace kite {

class GLProgram;
struct Uniform;
struct VertexAttrib;

// The value one user uniform gets at each apply.
class UniformValue {
public:
    using Callback = std::function<void(GLProgram*, Uniform*)>;

    UniformValue() = default;
    // Neither pointer is retained; the GLProgramState that makes the value holds the reference to
    // the program.
    UniformValue(Uniform* uniform, GLProgram* program) : _uniform(uniform), _program(program) {}

    void apply();
    void setCallback(const Callback& callback);
    void setInt(int value);
    void setFloat(float value);
    void setVec2(float x, float y);
    void setVec3(float x, float y, float z);
    void setVec4(const Vec4& value);
    void setMat4(const float* matrix);
    void setTexture(GLuint textureId, GLuint textureUnit);

    Uniform* getUniform() const { return _uniform; }
    // Swaps the target and keeps the stored value or callback, which is how values survive a
    // relink.
    void setUniform(Uniform* uniform) { _uniform = uniform; }
    bool usesCallback() const { return _useCallback; }

private:
    void dropCallback();

    Uniform* _uniform = nullptr;
    GLProgram* _program = nullptr;
    bool _useCallback = false;
    // A sampler that no one gave a texture is left alone: binding texture 0 on unit 0 would
    // take away the texture the draw just bound there.
    bool _textureSet = false;
    // One slot for all types: a setter overwrites what an earlier one stored, and the uniform's
    // type decides which member apply reads.
    union {
        int intValue;
        float floatValue;
        float v2Value[2];
        float v3Value[3];
        float v4Value[4];
        float matrixValue[16];
        struct {
            GLuint textureId;
            GLuint textureUnit;
        } tex;
    } _value = {};
    Callback _callback;
};

// The array pointer or callback one vertex attribute gets at each apply.
class VertexAttribValue {
public:
    using Callback = std::function<void(VertexAttrib*)>;

    VertexAttribValue() = default;
    explicit VertexAttribValue(VertexAttrib* attribute) : _attribute(attribute) {}

    void apply();
    void setPointer(GLint size, GLenum type, GLboolean normalized, GLsizei stride, const GLvoid* pointer);
    void setCallback(const Callback& callback);

    VertexAttrib* getVertexAttrib() const { return _attribute; }
    void setVertexAttrib(VertexAttrib* attribute) { _attribute = attribute; }
    bool isEnabled() const { return _enabled; }

private:
    VertexAttrib* _attribute = nullptr;
    bool _useCallback = false;
    // Turned on by the first setPointer or setCallback and not turned off again; until then apply
    // skips the attribute.
    bool _enabled = false;
    struct {
        GLint size = 0;
        GLenum type = 0;
        GLboolean normalized = GL_FALSE;
        GLsizei stride = 0;
        const GLvoid* pointer = nullptr;
    } _pointer;
    Callback _callback;
};

// A program together with the values of its user uniforms and attributes; one per program,
// shared through GLProgramStateCache.
class GLProgramState : public Ref {
public:
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& key);
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);

    GLProgramState() = default;
    ~GLProgramState() override;

    bool init(GLProgram* program);
    void apply(const Mat4& modelView);
    void applyGLProgram(const Mat4& modelView);
    // Uses the mask that applyGLProgram brings up to date, so call that first after setting an
    // attribute. Pass false to set the pointers without changing which arrays are enabled.
    void applyAttributes(bool applyAttribFlags = true);
    void applyUniforms();

    // Null for an unknown name. The pointer stays valid as long as the state, since entries are
    // added only in init.
    UniformValue* getUniformValue(const std::string& name);
    void setUniformVec4(const std::string& name, const Vec4& value);
    void setUniformCallback(const std::string& name, const UniformValue::Callback& callback);
    // Attribute values by name; set one with setVertexAttribPointer or setVertexAttribCallback.
    VertexAttribValue* getVertexAttribValue(const std::string& name);
    void setVertexAttribPointer(const std::string& name, GLint size, GLenum type, GLboolean normalized,
                                GLsizei stride, const GLvoid* pointer);
    void setVertexAttribCallback(const std::string& name, const VertexAttribValue::Callback& callback);

    size_t getUniformCount() const { return _uniforms.size(); }
    GLuint getVertexAttribsFlags() const { return _vertexAttribsFlags; }
    GLProgram* getGLProgram() const { return _glprogram; }

private:
    void refresh();

    // Starts true so that the first applyGLProgram computes the attribute mask, which init leaves
    // at 0.
    bool _uniformAttributeValueDirty = true;
    std::unordered_map<std::string, GLint> _uniformsByName;
    std::unordered_map<GLint, UniformValue> _uniforms;
    std::unordered_map<std::string, VertexAttribValue> _attributes;
    GLuint _vertexAttribsFlags = 0;
    // Retained in init and released in the destructor; the unretained pointers inside the values
    // depend on it.
    GLProgram* _glprogram = nullptr;
    // Link count at the last refresh; when the program's count differs, the stored Uniform and
    // VertexAttrib pointers may be stale.
    unsigned _seenLinkCount = 0;
};

} // namespace kite
