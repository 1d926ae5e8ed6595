/*
 * Checks that GLCallRecorder logs GL calls while still passing them to the driver. The newest
 * living recorder collects the name, integer arguments and float arguments of a call, and the
 * tests then query that log. Calls come straight from the test, through pointers from
 * eglGetProcAddress, and from the engine's own GL wrappers. Those wrappers remember GL state, so
 * tests that look for engine calls invalidate that memory first. The last tests cover
 * CapabilityOverride, which forces a capability for the length of a scope.
 */
#include "support/GLCallRecorder.h"

#include "GLInteger.h"
#include "base/Configuration.h"
#include "renderer/GLStateCache.h"
#include "support/CapabilityOverride.h"
#include "support/HeadlessGL.h"

#include <EGL/egl.h>
#include <GLES2/gl2ext.h>

#include <gmock/gmock.h>

#include <cstring>

namespace kite::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Names = std::vector<std::string>;

// Fixed names need no glGen call: in GLES 2, binding an unused name creates the object.
constexpr GLuint kTexture = 5;
constexpr GLuint kBuffer = 7;
constexpr GLuint kIndexBuffer = 8;

// Gives false when glGetString returns null, as it may without a current context.
bool hasExtension(const char* name) {
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions && std::strstr(extensions, name);
}

template <class Function>
Function procAddress(const char* name) {
    return reinterpret_cast<Function>(eglGetProcAddress(name));
}

class GLCallRecorderTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // GL keeps errors until they are read. Draining them here stops a later glGetError check
        // from reporting a call made before the test.
        while (glGetError() != GL_NO_ERROR) {
        }
        // Indices for glDrawElements, which reads them from the buffer.
        const GLushort indices[16] = {};
        // The binding has to last until the draws: with an element buffer bound, glDrawElements
        // takes its pointer argument as a byte offset.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, kIndexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
        // GLES 2 leaves draws without a program undefined.
        _program = linkTrivialProgram();
        glUseProgram(_program);
    }
    // Undoes what the tests leave bound or enabled. GL ignores unused names in the delete calls,
    // so tests that never created the texture or the buffer need no special case.
    void TearDown() override {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        const GLuint buffers[] = {kBuffer, kIndexBuffer};
        glDeleteBuffers(2, buffers);
        glDeleteTextures(1, &kTexture);
        glDisable(GL_BLEND);
        glViewport(0, 0, 16, 16);
        glUseProgram(0);
        glDeleteProgram(_program);
        // The raw GL calls above bypass the engine's wrappers, whose remembered state may no
        // longer match the context.
        GL::invalidateStateCache();
    }
    GLuint _program = 0;
};

// One call each, and what the recorder must have made of it.
struct RecordedCall {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*call)();
    // Integers, enums and pointers are expected here and floats in the next field, so the order
    // between the two groups is not kept: glUniform2f(3, 1.0f, 0.5f) gives {3} and {1.0f, 0.5f}.
    std::vector<int64_t> args;
    std::vector<float> floats;
};

// The rows run in order in one context and build on each other: glBufferData needs the buffer
// bound by the row before it, and the draws must precede the final glUseProgram(0). glDrawElements
// reads six 2-byte indices from offset 12, which are bytes 12 to 23 of the 32 in the index buffer.
// A null pointer is expected as 0, and location -1, which GL ignores, must keep its sign.
const RecordedCall kRecordedCalls[] = {
    {"glViewport", [] { glViewport(1, 2, 30, 40); }, {1, 2, 30, 40}, {}},
    {"glClear", [] { glClear(GL_COLOR_BUFFER_BIT); }, {GL_COLOR_BUFFER_BIT}, {}},
    {"glEnable", [] { glEnable(GL_BLEND); }, {GL_BLEND}, {}},
    {"glDisable", [] { glDisable(GL_SCISSOR_TEST); }, {GL_SCISSOR_TEST}, {}},
    {"glBlendFunc",
     [] { glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); },
     {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
     {}},
    {"glBindTexture", [] { glBindTexture(GL_TEXTURE_2D, kTexture); }, {GL_TEXTURE_2D, kTexture}, {}},
    {"glBindBuffer", [] { glBindBuffer(GL_ARRAY_BUFFER, kBuffer); }, {GL_ARRAY_BUFFER, kBuffer}, {}},
    {"glBufferData",
     [] { glBufferData(GL_ARRAY_BUFFER, 64, nullptr, GL_DYNAMIC_DRAW); },
     {GL_ARRAY_BUFFER, 64, 0, GL_DYNAMIC_DRAW},
     {}},
    {"glDrawArrays", [] { glDrawArrays(GL_TRIANGLES, 0, 3); }, {GL_TRIANGLES, 0, 3}, {}},
    {"glDrawElements",
     [] { glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(12)); },
     {GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, 12},
     {}},
    {"glUniform1i", [] { glUniform1i(-1, 9); }, {-1, 9}, {}},
    {"glUniform2f", [] { glUniform2f(3, 1.0f, 0.5f); }, {3}, {1.0f, 0.5f}},
    {"glClearColor", [] { glClearColor(0.25f, 0.5f, 0.75f, 1.0f); }, {}, {0.25f, 0.5f, 0.75f, 1.0f}},
    {"glUseProgram", [] { glUseProgram(0); }, {0}, {}},
};

TEST_F(GLCallRecorderTest, RecordsEachCallWithItsArguments) {
    for (const RecordedCall& expected : kRecordedCalls) {
        SCOPED_TRACE(expected.name);
        // A fresh recorder for each row means the log holds just that row's call.
        GLCallRecorder gl;
        expected.call();
        ASSERT_EQ(gl.calls().size(), 1u) << gl.format();
        EXPECT_EQ(gl.calls()[0].name, expected.name);
        EXPECT_EQ(gl.calls()[0].args, expected.args);
        EXPECT_EQ(gl.calls()[0].floats, expected.floats);
    }
}

// Results and effects come from the driver: the pixels change and errors come back.
TEST_F(GLCallRecorderTest, ForwardsCallsAndResultsToTheDriver) {
    GLCallRecorder gl;
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    GLubyte pixel[4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_THAT(pixel, ElementsAre(0, 255, 0, 255));
    // The bad enum makes the driver raise an error, and reading it back shows that both the call
    // and the result got through. The glGetError is recorded as well, so it appears in the list of
    // names below.
    glEnable(0xFFFF);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
    const GLuint shader = glCreateShader(GL_VERTEX_SHADER);
    EXPECT_NE(shader, 0u);
    EXPECT_EQ(glIsShader(shader), GL_TRUE);
    glDeleteShader(shader);
    EXPECT_THAT(gl.names(), ElementsAre("glClearColor", "glClear", "glReadPixels", "glEnable", "glGetError",
                                        "glCreateShader", "glIsShader", "glDeleteShader"));
    EXPECT_EQ(gl.last("glDeleteShader")->args, std::vector<int64_t>{shader});
}

TEST_F(GLCallRecorderTest, KeepsOrderCountsAndClears) {
    GLCallRecorder gl;
    glBindTexture(GL_TEXTURE_2D, kTexture);
    glDrawArrays(GL_TRIANGLE_STRIP, 2, 4);
    glBindTexture(GL_TEXTURE_2D, 0);

    EXPECT_THAT(gl.names(), ElementsAre("glBindTexture", "glDrawArrays", "glBindTexture"));
    EXPECT_EQ(gl.count("glBindTexture"), 2);
    EXPECT_EQ(gl.count("glDrawElements"), 0);
    ASSERT_EQ(gl.callsNamed("glBindTexture").size(), 2u);
    EXPECT_EQ(gl.callsNamed("glBindTexture")[0].args[1], kTexture);
    // The newest match is returned, here the unbinding call; a name that was not recorded gives
    // null.
    EXPECT_EQ(gl.last("glBindTexture")->args[1], 0);
    EXPECT_EQ(gl.last("glClear"), nullptr);
    // Lines are numbered from 0, so the second call is 1. Enums print as numbers, and
    // GL_TRIANGLE_STRIP is 5.
    EXPECT_THAT(gl.format(), HasSubstr("1: glDrawArrays(5, 2, 4)\n"));

    gl.clear();
    EXPECT_TRUE(gl.calls().empty());
    // Clearing empties the log but leaves the recorder active.
    glDisable(GL_BLEND);
    EXPECT_THAT(gl.names(), ElementsAre("glDisable"));
}

// Recorders nest like a stack: inner takes over from outer, and the end of its scope makes outer
// active again. The glDisable therefore stays out of outer's log, and the glViewport made while no
// recorder exists lands in none.
TEST_F(GLCallRecorderTest, RecordsOnlyIntoTheRecorderActiveAtTheTime) {
    EXPECT_EQ(GLCallRecorder::active(), nullptr);
    {
        GLCallRecorder outer;
        glEnable(GL_BLEND);
        {
            GLCallRecorder inner;
            EXPECT_EQ(GLCallRecorder::active(), &inner);
            glDisable(GL_BLEND);
            EXPECT_THAT(inner.names(), ElementsAre("glDisable"));
        }
        EXPECT_EQ(GLCallRecorder::active(), &outer);
        glBlendFunc(GL_ONE, GL_ZERO);
        EXPECT_THAT(outer.names(), ElementsAre("glEnable", "glBlendFunc"));
    }
    EXPECT_EQ(GLCallRecorder::active(), nullptr);
    glViewport(0, 0, 8, 8);
    GLCallRecorder later;
    EXPECT_TRUE(later.calls().empty());
}

TEST_F(GLCallRecorderTest, RecordsExtensionFunctionsFetchedWithEglGetProcAddress) {
    if (!hasExtension("GL_OES_vertex_array_object")) GTEST_SKIP() << "no GL_OES_vertex_array_object";
    // The pointers are fetched before the recorder exists, yet their calls must be logged: what
    // matters is the recorder active at the time of the call.
    const auto gen = procAddress<PFNGLGENVERTEXARRAYSOESPROC>("glGenVertexArraysOES");
    const auto bind = procAddress<PFNGLBINDVERTEXARRAYOESPROC>("glBindVertexArrayOES");
    const auto remove = procAddress<PFNGLDELETEVERTEXARRAYSOESPROC>("glDeleteVertexArraysOES");
    ASSERT_TRUE(gen && bind && remove);

    GLCallRecorder gl;
    GLuint vao = 0;
    gen(1, &vao);
    bind(vao);
    // This helper calls glGetIntegerv, which is why that name is in the expected list.
    EXPECT_EQ(getInteger(GL_VERTEX_ARRAY_BINDING_OES), static_cast<GLint>(vao));
    bind(0);
    remove(1, &vao);

    EXPECT_THAT(gl.names(), ElementsAre("glGenVertexArraysOES", "glBindVertexArrayOES", "glGetIntegerv",
                                        "glBindVertexArrayOES", "glDeleteVertexArraysOES"));
    EXPECT_EQ(gl.callsNamed("glBindVertexArrayOES")[0].args, std::vector<int64_t>{vao});
    // Comes after the check of the names, since this call would be recorded too.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLCallRecorderTest, RecordsBufferMappingAndCoreFunctionsFetchedByName) {
    if (!hasExtension("GL_OES_mapbuffer")) GTEST_SKIP() << "no GL_OES_mapbuffer";
    const auto map = procAddress<PFNGLMAPBUFFEROESPROC>("glMapBufferOES");
    const auto unmap = procAddress<PFNGLUNMAPBUFFEROESPROC>("glUnmapBufferOES");
    const auto bufferData = procAddress<PFNGLBUFFERDATAPROC>("glBufferData");
    ASSERT_TRUE(map && unmap && bufferData);
    // Bound before the recorder starts, so the bind is absent from the expected names.
    glBindBuffer(GL_ARRAY_BUFFER, kBuffer);

    GLCallRecorder gl;
    // Mapping needs a data store, so this call comes first. Its 16 bytes are also the whole range
    // that the memset may fill.
    bufferData(GL_ARRAY_BUFFER, 16, nullptr, GL_STREAM_DRAW);
    void* data = map(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES);
    ASSERT_NE(data, nullptr);
    std::memset(data, 0x5A, 16);
    EXPECT_EQ(unmap(GL_ARRAY_BUFFER), GL_TRUE);

    EXPECT_THAT(gl.names(), ElementsAre("glBufferData", "glMapBufferOES", "glUnmapBufferOES"));
    EXPECT_EQ(gl.last("glMapBufferOES")->args, (std::vector<int64_t>{GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES}));
}

// The engine's own calls, made from its libraries, land in the recorder too.
TEST_F(GLCallRecorderTest, RecordsTheEnginesCalls) {
    // Without this the wrappers could skip a call whose state they believe is already set, and
    // there would be nothing to find in the log.
    GL::invalidateStateCache();
    GLCallRecorder gl;
    GL::bindTexture2DN(1, kTexture);
    GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(gl.last("glActiveTexture")->args, std::vector<int64_t>{GL_TEXTURE1});
    EXPECT_EQ(gl.last("glBindTexture")->args, (std::vector<int64_t>{GL_TEXTURE_2D, kTexture}));
    EXPECT_EQ(gl.last("glBlendFunc")->args, (std::vector<int64_t>{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}));
    // Kept after the checks, because they look at the last call of each name.
    GL::bindTexture2DN(0, 0);
}

TEST_F(GLCallRecorderTest, CapabilityOverrideSteersTheEngineAndRestores) {
    if (!hasExtension("GL_OES_vertex_array_object")) GTEST_SKIP() << "no GL_OES_vertex_array_object";
    const auto gen = procAddress<PFNGLGENVERTEXARRAYSOESPROC>("glGenVertexArraysOES");
    GLuint vao = 0;
    gen(1, &vao);
    for (const bool vaoOn : {false, true}) {
        SCOPED_TRACE(vaoOn);
        CapabilityOverride forced{GLCapability::VAO, vaoOn};
        // Remembered bindings from the round before must not hide a call. With VAO on, binding vao
        // and then 0 makes two driver calls; with it off there are none.
        GL::invalidateStateCache();
        GLCallRecorder gl;
        GL::bindVAO(vao);
        GL::bindVAO(0);
        EXPECT_EQ(gl.count("glBindVertexArrayOES"), vaoOn ? 2 : 0) << gl.format();
    }
    procAddress<PFNGLDELETEVERTEXARRAYSOESPROC>("glDeleteVertexArraysOES")(1, &vao);
}

// Each override must put back the value it found, not the driver's own. If the driver supports
// VAO, the readings go false, true, false, true as outer starts, inner starts, inner ends and
// outer ends. Negating the driver's value makes the first override of each capability a real
// change on any driver.
TEST(CapabilityOverrideTest, NestedOverridesRestoreInTurn) {
    Configuration* configuration = Configuration::getInstance();
    const bool driverVao = configuration->supportsShareableVAO();
    const bool driverMap = configuration->supportsMapBuffer();
    {
        CapabilityOverride outer{GLCapability::VAO, !driverVao};
        EXPECT_EQ(configuration->supportsShareableVAO(), !driverVao);
        {
            CapabilityOverride map{GLCapability::MAP_BUFFER, !driverMap};
            CapabilityOverride inner{GLCapability::VAO, driverVao};
            EXPECT_EQ(configuration->supportsShareableVAO(), driverVao);
            EXPECT_EQ(configuration->supportsMapBuffer(), !driverMap);
        }
        EXPECT_EQ(configuration->supportsShareableVAO(), !driverVao);
        EXPECT_EQ(configuration->supportsMapBuffer(), driverMap);
    }
    EXPECT_EQ(configuration->supportsShareableVAO(), driverVao);
    EXPECT_EQ(configuration->supportsMapBuffer(), driverMap);
}

} // namespace
} // namespace kite::test
