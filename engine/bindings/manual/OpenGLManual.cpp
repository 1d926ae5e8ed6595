/*
 * Natives that scripts call for the GL functions which need more than a plain forward: results
 * returned through pointers, texts whose length must be asked first, and values whose size depends
 * on a type. A native checks its argument count, converts the arguments, calls GL and puts the
 * result into args.rval(). The steps they share sit in the unnamed namespace, partly as templates
 * that take the GL function as a parameter and the caller's name and line for the error report.
 * GL's own errors are not read here, so a rejected query shows as the starting value of its output
 * variable.
 */
#include "bindings/manual/OpenGLManual.h"

#include "bindings/ArrayWriter.h"
#include "bindings/Conversions.h"
#include "bindings/ErrorReporting.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kOpenGLFile = "frameworks/js-bindings/bindings/manual/jsb_opengl_manual";

// Callers hand in their own __func__ and __LINE__, while the file name is fixed. The result is
// returned straight on as the native's own result.
bool report(JSContext* cx, const char* function, int line, const char* message) {
    return kite::script::reportBindingError(cx, kOpenGLFile, line, function, message);
}

// The exact count, then each argument as an unsigned GL value of its own. Messages may carry
// the function's name ("JSB_glGetUniformfv: ...").
template <unsigned N>
bool readNames(JSContext* cx, const JS::CallArgs& args, const char* function, int line, GLuint (&out)[N],
               bool namedMessages = false) {
    const std::string prefix = namedMessages ? std::string(function) + ": " : std::string();
    if (args.length() != N)
        return report(cx, function, line, (prefix + "Invalid number of arguments").c_str());
    bool ok = true;
    // The conversion stands left of && so that the remaining arguments are still converted after
    // one has failed; a single report then covers them all.
    for (unsigned i = 0; i < N; ++i) ok = jsval_to_uint(cx, args[i], &out[i]) && ok;
    if (!ok) return report(cx, function, line, (prefix + "Error processing arguments").c_str());
    return true;
}

// A macro, because __func__ and __LINE__ must expand inside the calling native. It expects a
// variable named cx in scope, and the array passed as `out` sets how many arguments are required.
#define READ_NAMES(args, out, ...) readNames(cx, (args), __func__, __LINE__, (out), ##__VA_ARGS__)

// Makes one GL object and returns its name as a number. The GL function is a template parameter,
// so one body serves every object kind.
template <void (*Generate)(GLsizei, GLuint*)>
bool generateOne(JSContext* cx, unsigned argc, JS::Value* vp, const char* function, int line) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 0) return report(cx, function, line, "Invalid number of arguments");
    // 0 is not a name GL gives out, so a script that receives 0 knows that nothing was generated.
    GLuint name = 0;
    Generate(1, &name);
    args.rval().setInt32(int32_t(name));
    return true;
}

// Deletes the one object named by the single argument. GL silently ignores 0 and names it does not
// know, so deleting twice raises no error here.
template <void (*Delete)(GLsizei, const GLuint*)>
bool deleteOne(JSContext* cx, unsigned argc, JS::Value* vp, const char* function, int line) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    GLuint name[1];
    if (!readNames(cx, args, function, line, name)) return false;
    Delete(1, &name[0]);
    args.rval().setUndefined();
    return true;
}

// This and the forwarders below have exactly the signatures that the template parameters of
// generateOne and deleteOne ask for.
void genBuffers(GLsizei n, GLuint* names) {
    glGenBuffers(n, names);
}
void genFramebuffers(GLsizei n, GLuint* names) {
    glGenFramebuffers(n, names);
}
void genRenderbuffers(GLsizei n, GLuint* names) {
    glGenRenderbuffers(n, names);
}
void genTextures(GLsizei n, GLuint* names) {
    glGenTextures(n, names);
}
void deleteBuffers(GLsizei n, const GLuint* names) {
    glDeleteBuffers(n, names);
}
void deleteFramebuffers(GLsizei n, const GLuint* names) {
    glDeleteFramebuffers(n, names);
}
void deleteRenderbuffers(GLsizei n, const GLuint* names) {
    glDeleteRenderbuffers(n, names);
}
void deleteTextures(GLsizei n, const GLuint* names) {
    glDeleteTextures(n, names);
}

// A text of `length` bytes (its terminator included), fetched by fetch(buffer size, buffer).
template <class Fetch>
JS::Value fetchText(JSContext* cx, GLint length, Fetch&& fetch) {
    // GL reports length 0 when there is no text, and the callers' variable also stays 0 when the
    // query is rejected. Both cases give an empty string without calling fetch.
    if (length <= 0) return JS_GetEmptyStringValue(cx);
    // One byte more than fetch is told about. For "hello" GL reports 6: the vector holds 7 bytes,
    // fetch may write 6 of them, and the last stays a terminator.
    std::vector<char> text(size_t(length) + 1, '\0');
    fetch(GLsizei(length), text.data());
    text.back() = '\0';
    // A reported length of 1 is a lone terminator, so the text can still be empty here.
    return std::strlen(text.data()) ? c_string_to_jsval(cx, text.data()) : JS_GetEmptyStringValue(cx);
}

// {size, type, name}; a definition that fails leaves its pending error.
bool activeVariable(JSContext* cx, JS::MutableHandleValue out, GLint size, GLenum type, const char* name) {
    // Rooted, like the value below, because each property definition may run the garbage
    // collector.
    JS::RootedObject object(cx, JS_NewPlainObject(cx));
    if (!object) return false;
    // Scripts can list and assign these properties but not delete them.
    constexpr unsigned attributes = JSPROP_ENUMERATE | JSPROP_PERMANENT;
    JS::RootedValue value(cx, JS::Int32Value(size));
    if (!JS_DefineProperty(cx, object, "size", value, attributes)) return false;
    value.setInt32(int32_t(type));
    if (!JS_DefineProperty(cx, object, "type", value, attributes)) return false;
    value = c_string_to_jsval(cx, name);
    // A failed name conversion falls back to an empty string, so `name` does not reach the script
    // as null.
    if (value.isNull()) value = JS_GetEmptyStringValue(cx);
    if (!JS_DefineProperty(cx, object, "name", value, attributes)) return false;
    // Set last, so the caller's return value is touched only when all three properties exist.
    out.setObject(*object);
    return true;
}

// Shared by attributes and uniforms. The first argument is the program, the second the index of
// the variable; maxLengthName has to belong to the same kind of variable as Query, since it sizes
// the name buffer.
template <void (*Query)(GLuint, GLuint, GLsizei, GLsizei*, GLint*, GLenum*, GLchar*)>
bool queryActive(JSContext* cx, unsigned argc, JS::Value* vp, GLenum maxLengthName, const char* function,
                 int line) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    GLuint in[2];
    if (!readNames(cx, args, function, line, in)) return false;
    GLint maxLength = 0;
    glGetProgramiv(in[0], maxLengthName, &maxLength);
    // GL's maximum already counts the terminator: a longest name of "u_color" is reported as 8,
    // giving 9 bytes. If the program is rejected, maxLength stays 0 and the buffer still has one
    // byte.
    std::vector<GLchar> name(size_t(std::max(maxLength, 0)) + 1, '\0');
    GLsizei length = 0;
    // These survive when GL rejects the query, for example for an index out of range. The script
    // then gets size -1, type -1 and an empty name, not an exception.
    GLint size = -1;
    GLenum type = GLenum(-1);
    Query(in[0], in[1], GLsizei(name.size()), &length, &size, &type, name.data());
    name.back() = '\0';
    return activeVariable(cx, args.rval(), size, type, name.data());
}

void activeAttrib(GLuint p, GLuint i, GLsizei n, GLsizei* l, GLint* s, GLenum* t, GLchar* name) {
    glGetActiveAttrib(p, i, n, l, s, t, name);
}
void activeUniform(GLuint p, GLuint i, GLsizei n, GLsizei* l, GLint* s, GLenum* t, GLchar* name) {
    glGetActiveUniform(p, i, n, l, s, t, name);
}

// The type of the active uniform (or array element) at `location`; false when none is there.
bool uniformTypeAt(GLuint program, GLint location, GLenum* type) {
    // GL ES 2 cannot be asked for the type behind a location, so this walks all active uniforms,
    // asks for the location of each name and compares. The cost grows with the number of uniforms
    // and array elements.
    GLint count = 0, maxLength = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
    std::vector<GLchar> name(size_t(std::max(maxLength, 0)) + 1, '\0');
    for (GLint i = 0; i < count; ++i) {
        GLint size = 0;
        GLenum found = 0;
        glGetActiveUniform(program, GLuint(i), GLsizei(name.size()), nullptr, &size, &found, name.data());
        name.back() = '\0';
        std::string base(name.data());
        // GL reports an array as "weights[0]". Cutting the suffix leaves "weights", from which the
        // loop below builds "weights[0]", "weights[1]" and so on.
        if (base.size() > 3 && base.compare(base.size() - 3, 3, "[0]") == 0) base.resize(base.size() - 3);
        // A size left at 0 still gets one try under the plain name.
        for (GLint element = 0; element < std::max(size, 1); ++element) {
            const std::string elementName = size > 1 ? base + "[" + std::to_string(element) + "]" : base;
            if (glGetUniformLocation(program, elementName.c_str()) == location) {
                *type = found;
                return true;
            }
        }
    }
    return false;
}

// Number of floats glGetUniformfv writes for a type, such as 9 for a 3 x 3 matrix. 0 marks a type
// that JSB_glGetUniformfv refuses, which includes samplers and booleans.
int floatCount(GLenum type) {
    switch (type) {
    case GL_FLOAT:
        return 1;
    case GL_FLOAT_VEC2:
        return 2;
    case GL_FLOAT_VEC3:
        return 3;
    case GL_FLOAT_VEC4:
        return 4;
    case GL_FLOAT_MAT2:
        return 4;
    case GL_FLOAT_MAT3:
        return 9;
    case GL_FLOAT_MAT4:
        return 16;
    default:
        return 0;
    }
}

bool isIntType(GLenum type) {
    return type == GL_INT || type == GL_INT_VEC2 || type == GL_INT_VEC3 || type == GL_INT_VEC4;
}

} // namespace

bool JSB_glGetSupportedExtensions(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 0) return report(cx, __func__, __LINE__, "Invalid number of arguments");
    // Created before the text is examined, so a null from glGetString gives the script an empty
    // array.
    JS::RootedObject array(cx, JS::NewArrayObject(cx, 0));
    if (!array) return report(cx, __func__, __LINE__, "Error creating JS Object");
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (extensions) {
        // A space, a comma or the end closes a piece; the character after a separator never
        // separates; a separator at the very end adds nothing.
        const std::string text(extensions);
        std::vector<std::string> pieces;
        size_t start = 0;
        // Runs one step past the last character so that the end closes the final piece. "a b"
        // gives "a" and "b"; "a  b" with two spaces gives "a" and " b", because the second space
        // is skipped as a separator and stays in the next piece.
        for (size_t i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != ' ' && text[i] != ',') continue;
            pieces.push_back(text.substr(start, i - start));
            start = i + 1;
            ++i;
        }
        uint32_t index = 0;
        JS::RootedValue piece(cx);
        for (const std::string& name : pieces) {
            // A leading separator produces an empty first piece, which is turned into an empty
            // string directly.
            piece = name.empty() ? JS_GetEmptyStringValue(cx) : c_string_to_jsval(cx, name.c_str());
            if (!JS_SetElement(cx, array, index++, piece)) return false;
        }
    }
    args.rval().setObject(*array);
    return true;
}

// The small natives from here on take __func__ and __LINE__ themselves, so a report names the
// native the script called, not the shared template.
bool JSB_glDeleteBuffers(JSContext* cx, unsigned argc, JS::Value* vp) {
    return deleteOne<deleteBuffers>(cx, argc, vp, __func__, __LINE__);
}
bool JSB_glDeleteFramebuffers(JSContext* cx, unsigned argc, JS::Value* vp) {
    return deleteOne<deleteFramebuffers>(cx, argc, vp, __func__, __LINE__);
}
bool JSB_glDeleteRenderbuffers(JSContext* cx, unsigned argc, JS::Value* vp) {
    return deleteOne<deleteRenderbuffers>(cx, argc, vp, __func__, __LINE__);
}
bool JSB_glDeleteTextures(JSContext* cx, unsigned argc, JS::Value* vp) {
    return deleteOne<deleteTextures>(cx, argc, vp, __func__, __LINE__);
}
bool JSB_glGenBuffers(JSContext* cx, unsigned argc, JS::Value* vp) {
    return generateOne<genBuffers>(cx, argc, vp, __func__, __LINE__);
}
bool JSB_glGenFramebuffers(JSContext* cx, unsigned argc, JS::Value* vp) {
    return generateOne<genFramebuffers>(cx, argc, vp, __func__, __LINE__);
}
bool JSB_glGenRenderbuffers(JSContext* cx, unsigned argc, JS::Value* vp) {
    return generateOne<genRenderbuffers>(cx, argc, vp, __func__, __LINE__);
}
bool JSB_glGenTextures(JSContext* cx, unsigned argc, JS::Value* vp) {
    return generateOne<genTextures>(cx, argc, vp, __func__, __LINE__);
}

bool JSB_glGetActiveAttrib(JSContext* cx, unsigned argc, JS::Value* vp) {
    return queryActive<activeAttrib>(cx, argc, vp, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, __func__, __LINE__);
}
bool JSB_glGetActiveUniform(JSContext* cx, unsigned argc, JS::Value* vp) {
    return queryActive<activeUniform>(cx, argc, vp, GL_ACTIVE_UNIFORM_MAX_LENGTH, __func__, __LINE__);
}

bool JSB_glGetAttachedShaders(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    GLuint program[1];
    if (!READ_NAMES(args, program)) return false;
    GLint count = 0;
    glGetProgramiv(program[0], GL_ATTACHED_SHADERS, &count);
    std::vector<GLuint> shaders(size_t(std::max(count, 0)), 0);
    // data() of an empty vector may be null, so GL is not called when no shader is attached.
    if (!shaders.empty()) glGetAttachedShaders(program[0], GLsizei(shaders.size()), nullptr, shaders.data());
    JS::RootedObject array(cx, JS::NewArrayObject(cx, shaders.size()));
    if (!array) return report(cx, __func__, __LINE__, "Error creating JS Object");
    for (size_t i = 0; i < shaders.size(); ++i)
        if (!JS_SetElement(cx, array, uint32_t(i), int32_t(shaders[i]))) return false;
    args.rval().setObject(*array);
    return true;
}

bool JSB_glGetProgramInfoLog(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    GLuint program[1];
    if (!READ_NAMES(args, program)) return false;
    GLint length = 0;
    glGetProgramiv(program[0], GL_INFO_LOG_LENGTH, &length);
    // The lambda runs inside fetchText, so capturing `program` by reference is sound.
    args.rval().set(fetchText(cx, length, [&](GLsizei size, GLchar* text) {
        glGetProgramInfoLog(program[0], size, nullptr, text);
    }));
    return true;
}

bool JSB_glGetProgramiv(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    GLuint in[2];
    if (!READ_NAMES(args, in)) return false;
    // Stays 0 when GL rejects the program or the parameter name; getError tells that apart from a
    // real 0.
    GLint value = 0;
    glGetProgramiv(in[0], in[1], &value);
    // Flags such as GL_LINK_STATUS reach the script as the numbers 0 and 1, not as booleans.
    args.rval().setInt32(value);
    return true;
}

bool JSB_glGetShaderInfoLog(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    GLuint shader[1];
    if (!READ_NAMES(args, shader)) return false;
    GLint length = 0;
    glGetShaderiv(shader[0], GL_INFO_LOG_LENGTH, &length);
    args.rval().set(fetchText(
        cx, length, [&](GLsizei size, GLchar* text) { glGetShaderInfoLog(shader[0], size, nullptr, text); }));
    return true;
}

bool JSB_glGetShaderSource(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    GLuint shader[1];
    if (!READ_NAMES(args, shader)) return false;
    GLint length = 0;
    // This length counts the terminator, as fetchText expects.
    glGetShaderiv(shader[0], GL_SHADER_SOURCE_LENGTH, &length);
    args.rval().set(fetchText(
        cx, length, [&](GLsizei size, GLchar* text) { glGetShaderSource(shader[0], size, nullptr, text); }));
    return true;
}

bool JSB_glGetShaderiv(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    GLuint in[2];
    if (!READ_NAMES(args, in)) return false;
    GLint value = 0;
    glGetShaderiv(in[0], in[1], &value);
    args.rval().setInt32(value);
    return true;
}

bool JSB_glGetTexParameterfv(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    GLuint in[2];
    if (!READ_NAMES(args, in, true)) return false;
    // The core ES 2 texture parameters hold one value each, so a single float is enough room. An
    // enum value comes back as a number too: GL_LINEAR as 9729.
    GLfloat value = 0;
    glGetTexParameterfv(in[0], in[1], &value);
    // A JS value may hold only the canonical NaN, since other NaN bit patterns can be taken for
    // tagged values.
    args.rval().setDouble(JS::CanonicalizeNaN(double(value)));
    return true;
}

bool JSB_glGetUniformfv(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    GLuint in[2];
    if (!READ_NAMES(args, in, true)) return false;
    const GLuint program = in[0];
    // Locations are signed in GL but were read as unsigned; the cast turns 0xFFFFFFFF back into
    // -1.
    const GLint location = GLint(in[1]);
    GLenum type = 0;
    // The type must be known first, because glGetUniformfv does not say how many values it wrote.
    const bool found = uniformTypeAt(program, location, &type);
    // Room for the largest value, a 4 x 4 matrix.
    if (found && isIntType(type)) {
        GLint values[16] = {};
        glGetUniformiv(program, location, values);
        JS::RootedObject array(cx, JS_NewInt32Array(cx, 1));
        if (!array) return false;
        JS::AutoCheckCannotGC nogc;
        bool shared = false;
        JS_GetInt32ArrayData(array, &shared, nogc)[0] = values[0];
        args.rval().setObject(*array);
        return true;
    }
    // A location without a uniform and a type without a float count end in the same error.
    const int count = found ? floatCount(type) : 0;
    if (count == 0) return report(cx, __func__, __LINE__, "JSB_glGetUniformfv: Uniform Type not supported");
    GLfloat values[16] = {};
    glGetUniformfv(program, location, values);
    JS::RootedObject array(cx, JS_NewFloat32Array(cx, size_t(count)));
    if (!array) return false;
    {
        // The collector may move a typed array's storage, so the raw pointer is used only within
        // this block. A vec3 copies 3 floats, 12 bytes.
        JS::AutoCheckCannotGC nogc;
        bool shared = false;
        std::memcpy(JS_GetFloat32ArrayData(array, &shared, nogc), values, sizeof(GLfloat) * size_t(count));
    }
    args.rval().setObject(*array);
    return true;
}

bool JSB_glShaderSource(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 2) return report(cx, __func__, __LINE__, "Invalid number of arguments");
    GLuint shader = 0;
    const char* source = nullptr;
    const bool ok = jsval_to_uint(cx, args[0], &shader);
    // The text is converted before `ok` is tested, so both arguments are processed even when the
    // first one failed.
    if (!jsval_to_charptr(cx, args[1], &source) || !ok)
        return report(cx, __func__, __LINE__, "Error processing arguments");
    // Null lengths make GL read up to the terminator. GL copies the text during the call, so the
    // pointer need not outlive it.
    glShaderSource(shader, 1, &source, nullptr);
    args.rval().setUndefined();
    return true;
}
