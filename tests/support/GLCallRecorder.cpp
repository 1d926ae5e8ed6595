// Built into each test executable as object code (not through the static support library), so
// its gl* and eglGetProcAddress definitions stand in for the driver's everywhere in the test.
#include "support/GLCallRecorder.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <type_traits>

#include "support/GLCallRecorder.inc"

namespace kite::test {

namespace {

std::atomic<GLCallRecorder*> s_active{nullptr};

} // namespace

GLCallRecorder::GLCallRecorder() : _previous(s_active.exchange(this)) {}

GLCallRecorder::~GLCallRecorder() {
    s_active.store(_previous);
}

GLCallRecorder* GLCallRecorder::active() {
    return s_active.load(std::memory_order_relaxed);
}

std::vector<std::string> GLCallRecorder::names() const {
    std::vector<std::string> result;
    result.reserve(_calls.size());
    for (const GLCall& call : _calls) result.push_back(call.name);
    return result;
}

int GLCallRecorder::count(std::string_view name) const {
    int result = 0;
    for (const GLCall& call : _calls) result += call.name == name ? 1 : 0;
    return result;
}

std::vector<GLCall> GLCallRecorder::callsNamed(std::string_view name) const {
    std::vector<GLCall> result;
    for (const GLCall& call : _calls)
        if (call.name == name) result.push_back(call);
    return result;
}

const GLCall* GLCallRecorder::last(std::string_view name) const {
    for (auto it = _calls.rbegin(); it != _calls.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

std::string GLCallRecorder::format() const {
    std::ostringstream out;
    out << _calls.size() << " GL call(s):\n";
    for (std::size_t i = 0; i < _calls.size(); ++i) out << "  " << i << ": " << _calls[i].toString() << '\n';
    return out.str();
}

std::string GLCall::toString() const {
    std::ostringstream out;
    out << name << '(';
    const char* separator = "";
    for (int64_t arg : args) {
        out << separator << arg;
        separator = ", ";
    }
    if (!floats.empty()) out << (args.empty() ? "" : "; ");
    separator = "";
    for (float value : floats) {
        out << separator << value;
        separator = ", ";
    }
    out << ')';
    return out.str();
}

} // namespace kite::test

namespace {

using kite::test::GLCall;
using kite::test::GLCallRecorder;
using AnyFunction = __eglMustCastToProperFunctionPointerType;

// The driver's own definition of a symbol: the next one after this executable, or the one in the
// library itself when the linker dropped it as unneeded (every call now lands here first).
void* realSymbol(const char* name, const char* library) {
    if (void* symbol = dlsym(RTLD_NEXT, name)) return symbol;
    if (void* handle = dlopen(library, RTLD_NOW | RTLD_GLOBAL))
        if (void* symbol = dlsym(handle, name)) return symbol;
    std::fprintf(stderr, "GLCallRecorder: no driver definition of %s\n", name);
    std::abort();
}

template <class T>
void capture(GLCall& call, T value) {
    if constexpr (std::is_floating_point_v<T>)
        call.floats.push_back(static_cast<float>(value));
    else if constexpr (std::is_pointer_v<T>)
        call.args.push_back(static_cast<int64_t>(reinterpret_cast<std::intptr_t>(value)));
    else
        call.args.push_back(static_cast<int64_t>(value));
}

// Records the call when a recorder is active, then makes it.
template <class R, class... Params, class... Args>
R forward(const char* name, R(GL_APIENTRY* real)(Params...), Args... args) {
    if (GLCallRecorder* recorder = GLCallRecorder::active()) {
        GLCall call{name, {}, {}};
        (capture<Params>(call, args), ...);
        recorder->record(std::move(call));
    }
    return real(args...);
}

} // namespace

// Parameter lists p1..pN for the types of a table entry.
#define KITE_GL_COUNT(...) KITE_GL_COUNT_N(__VA_ARGS__ __VA_OPT__(, ) 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define KITE_GL_COUNT_N(_1, _2, _3, _4, _5, _6, _7, _8, _9, n, ...) n
#define KITE_GL_CAT(a, b) KITE_GL_CAT_(a, b)
#define KITE_GL_CAT_(a, b) a##b
#define KITE_GL_PARAMS(...) KITE_GL_CAT(KITE_GL_PARAMS_, KITE_GL_COUNT(__VA_ARGS__))(__VA_ARGS__)
#define KITE_GL_PARAMS_0()
#define KITE_GL_PARAMS_1(a) a p1
#define KITE_GL_PARAMS_2(a, b) a p1, b p2
#define KITE_GL_PARAMS_3(a, b, c) a p1, b p2, c p3
#define KITE_GL_PARAMS_4(a, b, c, d) a p1, b p2, c p3, d p4
#define KITE_GL_PARAMS_5(a, b, c, d, e) a p1, b p2, c p3, d p4, e p5
#define KITE_GL_PARAMS_6(a, b, c, d, e, f) a p1, b p2, c p3, d p4, e p5, f p6
#define KITE_GL_PARAMS_7(a, b, c, d, e, f, g) a p1, b p2, c p3, d p4, e p5, f p6, g p7
#define KITE_GL_PARAMS_8(a, b, c, d, e, f, g, h) a p1, b p2, c p3, d p4, e p5, f p6, g p7, h p8
#define KITE_GL_PARAMS_9(a, b, c, d, e, f, g, h, i) a p1, b p2, c p3, d p4, e p5, f p6, g p7, h p8, i p9
// The matching argument list, with a leading comma when there are any.
#define KITE_GL_ARGS(...) KITE_GL_CAT(KITE_GL_ARGS_, KITE_GL_COUNT(__VA_ARGS__))
#define KITE_GL_ARGS_0
#define KITE_GL_ARGS_1 , p1
#define KITE_GL_ARGS_2 KITE_GL_ARGS_1, p2
#define KITE_GL_ARGS_3 KITE_GL_ARGS_2, p3
#define KITE_GL_ARGS_4 KITE_GL_ARGS_3, p4
#define KITE_GL_ARGS_5 KITE_GL_ARGS_4, p5
#define KITE_GL_ARGS_6 KITE_GL_ARGS_5, p6
#define KITE_GL_ARGS_7 KITE_GL_ARGS_6, p7
#define KITE_GL_ARGS_8 KITE_GL_ARGS_7, p8
#define KITE_GL_ARGS_9 KITE_GL_ARGS_8, p9

// A core entry point: the driver's definition is looked up on first use.
#define KITE_GL_DEFINE_CORE(ret, name, ...)                                                                  \
    extern "C" GL_APICALL ret GL_APIENTRY name(KITE_GL_PARAMS(__VA_ARGS__)) {                                \
        static const auto real = reinterpret_cast<decltype(&::name)>(realSymbol(#name, "libGLESv2.so.2"));   \
        return forward(#name, real KITE_GL_ARGS(__VA_ARGS__));                                               \
    }
KITE_GL_CORE_FUNCTIONS(KITE_GL_DEFINE_CORE)

namespace {

// An extension function: handed out by eglGetProcAddress in place of the driver's, which is
// kept then.
#define KITE_GL_DEFINE_EXTENSION(ret, name, ...)                                                             \
    AnyFunction real_##name = nullptr;                                                                       \
    ret GL_APIENTRY hook_##name(KITE_GL_PARAMS(__VA_ARGS__)) {                                               \
        return forward(#name, reinterpret_cast<ret(GL_APIENTRY*)(__VA_ARGS__)>(real_##name)                  \
                                  KITE_GL_ARGS(__VA_ARGS__));                                                \
    }
KITE_GL_EXTENSION_FUNCTIONS(KITE_GL_DEFINE_EXTENSION)

struct Hook {
    const char* name;
    AnyFunction hook;
    // Where the driver's function goes; null for core entry points, which find their own.
    AnyFunction* real;
};

#define KITE_GL_CORE_HOOK(ret, name, ...) {#name, reinterpret_cast<AnyFunction>(&::name), nullptr},
#define KITE_GL_EXTENSION_HOOK(ret, name, ...)                                                               \
    {#name, reinterpret_cast<AnyFunction>(&hook_##name), &real_##name},
const Hook kHooks[] = {KITE_GL_CORE_FUNCTIONS(KITE_GL_CORE_HOOK)
                           KITE_GL_EXTENSION_FUNCTIONS(KITE_GL_EXTENSION_HOOK)};

} // namespace

extern "C" EGLAPI AnyFunction EGLAPIENTRY eglGetProcAddress(const char* procname) {
    static const auto real =
        reinterpret_cast<decltype(&::eglGetProcAddress)>(realSymbol("eglGetProcAddress", "libEGL.so.1"));
    const AnyFunction function = real(procname);
    if (!function || !procname) return function;
    for (const Hook& hook : kHooks) {
        if (std::strcmp(hook.name, procname) != 0) continue;
        if (hook.real) *hook.real = function;
        return hook.hook;
    }
    return function;
}
