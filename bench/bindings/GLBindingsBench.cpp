// The script gl functions against the GL calls they stand for, in paired rounds by thread CPU time
// (PairedRounds.h): gl.uniform4f 10^6 times from a script loop against a bare native calling
// glUniform4f from the same loop, and gl.bufferData of 16 MiB against glBufferData of the same
// bytes from C++. Targets: at most 1.2 and 1.1 times.
#include "floors/ScriptLoops.h"
#include "harness/HeadlessTarget.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"

#include "bindings/manual/OpenGLManual.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"

#include <GLES2/gl2.h>
#include <js/ArrayBuffer.h>
#include <js/experimental/TypedData.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace gl_bindings_bench {

constexpr int kUniformCalls = 1000000;
constexpr int kBufferBytes = 16 << 20;
constexpr int kUploads = 4;

const char* const kScript = R"JS(
var glBench = { floor: { uniform4f: __glBench.uniform4f } };
function glBenchUniforms(g, n) { var l = glBench.location, i = 0; for (; i < n; ++i) g.uniform4f(l, 0.5, 0.25, i, 1); return i; }
function glBenchUploads(g, n) { var i = 0; for (; i < n; ++i) g.bufferData(0x8892, glBench.bytes, 0x88E8); return i; }
)JS";

// The floor of gl.uniform4f: numbers read as they are, then the one call.
bool bareUniform4f(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 5) return false;
    double v[5];
    for (unsigned i = 0; i < 5; ++i)
        if (!JS::ToNumber(cx, args[i], &v[i])) return false;
    glUniform4f(GLint(v[0]), GLfloat(v[1]), GLfloat(v[2]), GLfloat(v[3]), GLfloat(v[4]));
    args.rval().setUndefined();
    return true;
}

kite::bench::HeadlessTarget& target() {
    static kite::bench::HeadlessTarget made(64, 64);
    return made;
}

ScriptingCore* host() {
    static ScriptingCore* core = [] {
        ScriptingCore* instance = kite::bench::startScriptHost();
        if (!kite::bench::scriptValue("typeof gl === 'object'").isTrue()) {
            JSContext* cx = instance->getGlobalContext();
            JS::RootedObject global(cx, instance->getGlobalObject());
            JSAutoRealm realm(cx, global);
            register_all_opengl(cx, global);
        }
        static const JSFunctionSpec natives[] = {JS_FN("uniform4f", bareUniform4f, 5, 0), JS_FS_END};
        kite::bench::defineNatives("__glBench", natives);
        instance->executeString(kScript);
        return instance;
    }();
    return core;
}

void BM_ScriptUniform4fVsBareNative(benchmark::State& state) {
    if (!target().use()) return state.SkipWithError("no headless GL context");
    host();
    kite::GLProgram* program =
        kite::GLProgramCache::getInstance()->getGLProgram(kite::GLProgram::SHADER_NAME_POSITION_U_COLOR);
    if (!program) return state.SkipWithError("no built-in program");
    kite::GL::useProgram(program->getProgram());
    const GLint location = glGetUniformLocation(program->getProgram(), "u_color");
    if (location < 0) return state.SkipWithError("the program has no colour uniform");
    host()->executeString(("glBench.location = " + std::to_string(location) + ";").c_str());
    kite::bench::pairedScriptLoop(state, "glBenchUniforms", "gl", "glBench.floor", kUniformCalls);
    if (glGetError() != GL_NO_ERROR) state.SkipWithError("a uniform call failed");
}
BENCHMARK(BM_ScriptUniform4fVsBareNative)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

// glBench.bytes as a Uint8Array over bytes the caller owns, detached again before they go.
class ScriptViewOfBytes {
public:
    ScriptViewOfBytes(JSContext* cx, std::vector<unsigned char>& bytes) : _cx(cx), _buffer(cx) {
        JS::RootedObject global(cx, ScriptingCore::getInstance()->getGlobalObject());
        JSAutoRealm realm(cx, global);
        _buffer = JS::NewArrayBufferWithUserOwnedContents(cx, bytes.size(), bytes.data());
        JS::RootedObject view(cx, _buffer ? JS_NewUint8ArrayWithBuffer(cx, _buffer, 0, -1) : nullptr);
        JS::RootedValue bench(cx);
        _made = view && JS_GetProperty(cx, global, "glBench", &bench) && bench.isObject();
        if (_made) {
            JS::RootedObject benchObject(cx, &bench.toObject());
            _made = JS_DefineProperty(cx, benchObject, "bytes", view, JSPROP_ENUMERATE);
        }
        if (!_made) JS_ClearPendingException(cx);
    }
    ScriptViewOfBytes(const ScriptViewOfBytes&) = delete;
    ScriptViewOfBytes& operator=(const ScriptViewOfBytes&) = delete;
    ~ScriptViewOfBytes() {
        if (!_buffer) return;
        JS::RootedObject global(_cx, ScriptingCore::getInstance()->getGlobalObject());
        JSAutoRealm realm(_cx, global);
        if (!JS::DetachArrayBuffer(_cx, _buffer)) JS_ClearPendingException(_cx);
    }
    bool made() const { return _made; }

private:
    JSContext* _cx;
    JS::RootedObject _buffer;
    bool _made = false;
};

// Both sides upload the same bytes: the script's array views the floor's vector. The copy into the
// driver's storage runs some 10 % slower from a source at its address modulo 32 MiB, or a little
// below (the loads then match recent stores in the low 25 bits); an array made at start-up lay
// exactly 32 MiB below the storage, the vector 16 MiB.
// One round runs untimed first: the driver's first upload into the buffer faults its storage in.
void BM_ScriptBufferData16MiBVsCpp(benchmark::State& state) {
    if (!target().use()) return state.SkipWithError("no headless GL context");
    ScriptingCore* core = host();
    JSContext* cx = core->getGlobalContext();
    JS::RootedValue gl(cx, kite::bench::scriptValue("gl"));
    if (!gl.isObject()) return state.SkipWithError("no gl object");
    std::vector<unsigned char> bytes(kBufferBytes, 7);
    const ScriptViewOfBytes view(cx, bytes);
    if (!view.made()) return state.SkipWithError("no script view of the bytes");
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    kite::bench::PairedRounds rounds(
        [&] { return kite::bench::timedScriptCall(state, "glBenchUploads", gl, kUploads); },
        [&] {
            const double start = kite::bench::threadCpuSeconds();
            for (int i = 0; i < kUploads; ++i)
                glBufferData(GL_ARRAY_BUFFER, kBufferBytes, bytes.data(), GL_DYNAMIC_DRAW);
            return kite::bench::threadCpuSeconds() - start;
        });
    rounds.run(state, kUploads, 1);
    GLint size = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &buffer);
    if (size != kBufferBytes) state.SkipWithError("the script upload did not reach GL");
}
BENCHMARK(BM_ScriptBufferData16MiBVsCpp)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

const bool kGLBindingsTargets =
    kite::bench::addRatioTarget(
        {"BM_ScriptUniform4fVsBareNative/iterations:6/manual_time", "", 1.2, 0, true}) &&
    kite::bench::addRatioTarget(
        {"BM_ScriptBufferData16MiBVsCpp/iterations:10/manual_time", "", 1.1, 0, true});

} // namespace gl_bindings_bench
