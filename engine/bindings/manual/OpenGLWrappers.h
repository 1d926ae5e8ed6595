/*
 * Turns script calls into GL calls without writing a binding by hand for each function. A GL
 * function or an adapter is given to thunk as a template argument; Signature takes its parameter
 * list apart and builds one Arg converter per parameter. The thunk checks the argument count, lets
 * each converter read its script value, passes what the converters hold to the function, and turns
 * the result into a script value. The converters live on the stack for the length of the call, so
 * buffers handed on by reference are valid only until it returns.
 */
#pragma once

#include "bindings/Conversions.h"
#include "bindings/ErrorReporting.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

// The one-to-one gl functions: one thunk over each function's signature converts every argument
// by its GL type, then makes the one call. Functions whose script arguments differ from GL's, or
// whose buffers need a size check, go through the adapters of namespace kite::glcall.
namespace kite::glcall {

// A log name fixed at compile time ("JSB_glActiveTexture").
template <size_t N>
struct Name {
    // N counts the terminating zero, which is copied too, so value can be used as a C string:
    // "JSB_glActiveTexture" gives N = 20 for 19 letters. The array is public because a class used
    // as a template argument may have no private members.
    constexpr Name(const char (&text)[N]) {
        for (size_t i = 0; i < N; ++i) value[i] = text[i];
    }
    char value[N];
};

// Script buffers: any ArrayBufferView (bytes), or Float32 / Int32 data (elements).
struct Bytes {
    // The buffer data needs the context to be built. That is why every Arg has a constructor
    // taking a JSContext*, even those that ignore it: the thunk can then build all of them alike.
    explicit Bytes(JSContext* cx) : data(cx) {}
    JSBTypedData data;
    GLsizei count = 0;
};
struct Floats : Bytes {
    using Bytes::Bytes;
};
struct Ints : Bytes {
    using Bytes::Bytes;
};

// Left undefined on purpose of the lookup: a function with a parameter type that has no
// specialization fails to compile instead of being converted in some unsuitable way.
template <class T>
struct Arg;
template <>
struct Arg<GLuint> {
    explicit Arg(JSContext*) {}
    bool read(JSContext* cx, JS::HandleValue v) { return jsval_to_uint32(cx, v, &value); }
    GLuint get() { return value; }
    uint32_t value = 0;
};
template <>
struct Arg<GLint> {
    explicit Arg(JSContext*) {}
    // Serves GLsizei as well, which is the same int type.
    bool read(JSContext* cx, JS::HandleValue v) { return jsval_to_int32(cx, v, &value); }
    GLint get() { return value; }
    int32_t value = 0;
};
template <>
struct Arg<GLfloat> {
    explicit Arg(JSContext*) {}
    // Numbers are taken directly; other values go through JS::ToNumber, which may run script. The
    // string "1.5" reads as 1.5, while undefined becomes NaN and is refused.
    bool read(JSContext* cx, JS::HandleValue v) {
        double number = 0;
        if (v.isNumber())
            number = v.toNumber();
        else if (!JS::ToNumber(cx, v, &number))
            return false;
        value = float(number);
        return !std::isnan(number);
    }
    GLfloat get() { return value; }
    float value = 0;
};
template <>
struct Arg<GLboolean> {
    explicit Arg(JSContext*) {}
    bool read(JSContext* cx, JS::HandleValue v) { return jsval_to_ushort(cx, v, &value); }
    // GL receives the low byte of the 16 bits read: 1 stays 1, and 257 becomes 1 too.
    GLboolean get() { return GLboolean(value & 0xFF); }
    uint16_t value = 0;
};
template <>
struct Arg<const GLchar*> {
    explicit Arg(JSContext*) {}
    bool read(JSContext* cx, JS::HandleValue v) { return jsval_to_charptr(cx, v, &value); }
    const GLchar* get() { return value; }
    const char* value = nullptr;
};
template <>
struct Arg<Bytes> {
    explicit Arg(JSContext* cx) : value(cx) {}
    bool read(JSContext* cx, JS::HandleValue v) {
        return JSB_get_arraybufferview_dataptr(cx, v, &value.count, &value.data);
    }
    Bytes& get() { return value; }
    Bytes value;
};
// Type is the element type the script array must be read as. Floats and Ints are separate structs,
// not aliases of Bytes, so that an adapter's parameter type alone selects the right reader.
template <class T, js::Scalar::Type Type>
struct TypedArg {
    explicit TypedArg(JSContext* cx) : value(cx) {}
    bool read(JSContext* cx, JS::HandleValue v) {
        return JSB_jsval_typedarray_to_dataptr(cx, v, &value.count, &value.data, Type);
    }
    T& get() { return value; }
    T value;
};
template <>
struct Arg<Floats> : TypedArg<Floats, js::Scalar::Float32> {
    using TypedArg::TypedArg;
};
template <>
struct Arg<Ints> : TypedArg<Ints, js::Scalar::Int32> {
    using TypedArg::TypedArg;
};

// A GLboolean reaches script as the number 0 or 1, not as a script boolean. GLuint has its own
// branch because values above 2147483647 do not fit the int32 that the last branch stores.
template <class R>
bool setResult(JSContext* cx, JS::MutableHandleValue out, R result) {
    if constexpr (std::is_same_v<R, GLboolean>)
        out.setInt32(result ? 1 : 0);
    else if constexpr (std::is_same_v<R, GLuint>)
        out.set(uint32_to_jsval(cx, result));
    else
        out.setInt32(result);
    return true;
}

constexpr const char* kFile = "frameworks/js-bindings/bindings/manual/jsb_opengl_functions";

// After calls that change what the engine's GL state cache remembers.
void forgetCachedState();

template <class F>
struct Signature;
// References are stripped before Arg is chosen, so an adapter's Bytes& selects Arg<Bytes>. In
// const GLchar* the const belongs to the characters, not to the pointer, so it survives and
// selects the string reader.
template <class R, class... A>
struct Signature<R (*)(A...)> {
    using Result = R;
    using Args = std::tuple<Arg<std::remove_cvref_t<A>>...>;
    static constexpr unsigned count = sizeof...(A);
};

// An adapter returning bool reports false as a failed argument check.
template <auto F, Name LogName, bool Forget>
bool thunk(JSContext* cx, unsigned argc, JS::Value* vp) {
    using S = Signature<decltype(F)>;
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // The count must match exactly: missing arguments are not filled in and extra ones are not
    // ignored.
    if (argc != S::count)
        return script::reportBindingError(cx, kFile, __LINE__, LogName.value, "Invalid number of arguments");
    return [&]<size_t... I>(std::index_sequence<I...>) {
        // The comma expression repeats cx once per parameter, giving each converter its own
        // constructor argument.
        typename S::Args converted(((void)I, cx)...);
        // In the fold below, read stands left of "&& ok", so every argument is converted even
        // after one has failed, and the comma operator keeps them in order, first to last.
        bool ok = true;
        ((ok = std::get<I>(converted).read(cx, args[I]) && ok), ...);
        if (!ok)
            return script::reportBindingError(cx, kFile, __LINE__, LogName.value,
                                              "Error processing arguments");
        using R = typename S::Result;
        if constexpr (std::is_void_v<R>) {
            F(std::get<I>(converted).get()...);
            args.rval().setUndefined();
        } else if constexpr (std::is_same_v<R, bool>) {
            // Only adapters return bool. GL's own yes or no results are GLboolean, a different
            // type, and take the branch below as values for the script.
            if (!F(std::get<I>(converted).get()...))
                return script::reportBindingError(cx, kFile, __LINE__, LogName.value,
                                                  "Error processing arguments");
            args.rval().setUndefined();
        } else {
            setResult(cx, args.rval(), F(std::get<I>(converted).get()...));
        }
        // Reached only once the call was made; the failure returns above skip it.
        if constexpr (Forget) forgetCachedState();
        return true;
    }
    (std::make_index_sequence<S::count>());
}

// Adapters: script arguments as the wrapper takes them; false when a buffer is too short or a
// pointer argument would not point into a buffer.
bool bufferData(GLenum target, Bytes& data, GLenum usage);
bool bufferSubData(GLenum target, GLint offset, Bytes& data);
bool compressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLint width, GLint height,
                          GLint border, GLint imageSize, Bytes& data);
bool compressedTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint width,
                             GLint height, GLenum format, GLint imageSize, Bytes& data);
bool texImage2D(GLenum target, GLint level, GLint internalformat, GLint width, GLint height, GLint border,
                GLenum format, GLenum type, Bytes& pixels);
bool texSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint width, GLint height,
                   GLenum format, GLenum type, Bytes& pixels);
bool readPixels(GLint x, GLint y, GLint width, GLint height, GLenum format, GLenum type, Bytes& pixels);
bool drawArrays(GLenum mode, GLint first, GLint count);
bool drawElements(GLenum mode, GLint count, GLenum type, Bytes& indices);
bool vertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLint stride,
                         GLint offset);
template <int N>
bool uniformfv(GLint location, GLint count, Floats& values);
template <int N>
bool uniformiv(GLint location, GLint count, Ints& values);
template <int N>
bool uniformMatrixfv(GLint location, GLboolean transpose, Floats& values);
template <int N>
bool vertexAttribfv(GLuint index, Floats& values);

} // namespace kite::glcall
