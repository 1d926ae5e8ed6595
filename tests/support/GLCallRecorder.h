#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kite::test {

// One GL call as the engine made it.
struct GLCall {
    std::string name;
    // The integer, enum, boolean and pointer arguments in declaration order; a pointer is kept as
    // its address, so a buffer offset passed as a pointer (glDrawElements, glVertexAttribPointer)
    // reads as the offset. Example: glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, 0) has
    // args {GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, 0}; glUniform2f(3, 1.0f, 0.5f) has args {3}.
    std::vector<int64_t> args;
    // The float arguments in declaration order (glUniform2f(3, 1.0f, 0.5f) has floats {1, 0.5}).
    std::vector<float> floats;

    // "glDrawElements(4, 6, 5123, 0)", all in decimal; floats follow the integers after a ";".
    std::string toString() const;
};

// Records every GL call of the test executable (core entry points, and extension functions
// fetched with eglGetProcAddress) while it lives. One recorder at a time: a second one made while
// another is active takes over until it is destroyed, then the first records again.
// GL is used from the main thread only; recording is not meant for other threads.
//
//     GLCallRecorder gl;
//     renderer->render();
//     EXPECT_EQ(gl.count("glDrawElements"), 1) << gl.format();
//     EXPECT_EQ(gl.last("glDrawElements")->args[1], 6);
class GLCallRecorder {
public:
    GLCallRecorder();
    ~GLCallRecorder();
    GLCallRecorder(const GLCallRecorder&) = delete;
    GLCallRecorder& operator=(const GLCallRecorder&) = delete;

    // The recorded calls, oldest first.
    const std::vector<GLCall>& calls() const { return _calls; }
    // Just the names, oldest first.
    std::vector<std::string> names() const;
    // How many calls of that name were recorded.
    int count(std::string_view name) const;
    // The calls of that name, oldest first.
    std::vector<GLCall> callsNamed(std::string_view name) const;
    // The latest call of that name, or null when there was none.
    const GLCall* last(std::string_view name) const;
    // Forgets what was recorded; recording goes on.
    void clear() { _calls.clear(); }
    // The log, one call per line and numbered, for failure messages.
    std::string format() const;

    // The recorder taking calls now, or null.
    static GLCallRecorder* active();
    // Adds a call to the active recorder; used by the interposed entry points.
    void record(GLCall call) { _calls.push_back(std::move(call)); }

private:
    std::vector<GLCall> _calls;
    GLCallRecorder* _previous = nullptr;
};

} // namespace kite::test
