/*
 * Formats script log texts into one lazily made buffer and passes them on to an optional sink.
 * js_log fills the buffer and hands it to writeScriptLog, which does nothing until
 * configureScriptLogSink has chosen a stream. The text stays in the buffer until the next js_log
 * or freeScriptLogBuffer, so it can be read back with the sink off. Buffer and sink are plain
 * globals without a lock.
 */
#include "bindings/ScriptLog.h"

#include "base/StringUtils.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace kite::script {

namespace {

// 16,384 bytes of text and one for the terminating zero.
constexpr size_t kLogBufferSize = 16385;
char* g_buffer = nullptr;
std::FILE* g_sink = nullptr;
// True just for a stream opened here, so that closeSink does not close the process's own stderr or
// stdout.
bool g_sinkOwned = false;

void closeSink() {
    if (g_sink && g_sinkOwned) std::fclose(g_sink);
    g_sink = nullptr;
    g_sinkOwned = false;
}

} // namespace

void configureScriptLogSink(const char* fallback) {
    closeSink();
    const char* target = std::getenv("KITE_JS_LOG");
    if (!target || !*target) target = fallback;
    if (!target || !*target) return;
    if (strcasecmp(target, "stderr") == 0) {
        g_sink = stderr;
    } else if (strcasecmp(target, "stdout") == 0) {
        g_sink = stdout;
    } else {
        g_sink = std::fopen(target, "a");
        g_sinkOwned = g_sink != nullptr;
        if (!g_sink) {
            std::fprintf(stderr, "kite: cannot open the script log %s: %s; it goes to stderr\n", target,
                         std::strerror(errno));
            // Not marked as owned, so a later reconfiguration leaves stderr open.
            g_sink = stderr;
        }
    }
}

bool scriptLogSinkOn() {
    return g_sink != nullptr;
}

void writeScriptLog(const char* text) {
    if (!g_sink || !text) return;
    const size_t length = std::strlen(text);
    std::fwrite(text, 1, length, g_sink);
    // The test for length 0 comes first because there is no last character to look at; an empty
    // text is written as a bare line feed.
    if (length == 0 || text[length - 1] != '\n') std::fputc('\n', g_sink);
    // Flushed per text, so that what was logged before a crash is not lost in the stream's buffer.
    std::fflush(g_sink);
}

void freeScriptLogBuffer() {
    std::free(g_buffer);
    g_buffer = nullptr;
}

const char* lastScriptLogText() {
    return g_buffer ? g_buffer : "";
}

} // namespace kite::script

void js_log(const char* format, ...) {
    using namespace kite::script;
    if (!g_buffer) g_buffer = static_cast<char*>(std::calloc(kLogBufferSize, 1));
    if (!g_buffer) return;
    va_list args;
    va_start(args, format);
    // vsnprintf returns the length the whole text would have had: 16,384 just fits, while 16,385
    // or more means it was cut.
    const int length = std::vsnprintf(g_buffer, kLogBufferSize, format, args);
    va_end(args);
    g_buffer[kLogBufferSize - 1] = '\0';
    // A cut text ends at its last whole character.
    if (length >= static_cast<int>(kLogBufferSize))
        g_buffer[kite::StringUtils::wholeUTF8Length(g_buffer, kLogBufferSize - 1)] = '\0';
    writeScriptLog(g_buffer);
}
