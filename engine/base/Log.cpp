#include "base/Log.h"

#include "base/StringUtils.h"

#include <cstdio>
#include <mutex>

namespace kite {

namespace {
std::mutex s_sinkMutex;
LogSink s_sink = nullptr;
void* s_sinkContext = nullptr;
} // namespace

void vlog(const char* format, va_list args) {
    // kMaxLogLength characters, the line feed and the terminator.
    char buffer[kMaxLogLength + 2];
    int length = vsnprintf(buffer, kMaxLogLength + 1, format, args);
    if (length < 0) length = 0;
    // A cut line ends at its last whole UTF-8 character.
    if (length > kMaxLogLength)
        length = static_cast<int>(StringUtils::wholeUTF8Length(buffer, kMaxLogLength));
    buffer[length] = '\n';
    buffer[length + 1] = '\0';

    // One formatted write, so lines of different threads never interleave.
    fprintf(stdout, "kite: %s", buffer);
    fflush(stdout);

    std::lock_guard<std::mutex> lock(s_sinkMutex);
    if (s_sink) s_sink(s_sinkContext, buffer);
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vlog(format, args);
    va_end(args);
}

void CCLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vlog(format, args);
    va_end(args);
}

void setLogSink(LogSink sink, void* context) {
    std::lock_guard<std::mutex> lock(s_sinkMutex);
    s_sink = sink;
    s_sinkContext = context;
}

} // namespace kite
