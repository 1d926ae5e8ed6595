#pragma once

#include <cstdarg>

namespace kite {

// Longest text of one log line; longer text is cut.
constexpr int kMaxLogLength = 16380;

// Writes "kite: " + the formatted text + "\n" to standard output and flushes it; safe from
// any thread. The text (with its line feed) is then offered to the installed log sink.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void vlog(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
// A second name for log.
void CCLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Receives every log line after it was written; the Director's console installs one.
// The sink is called with a lock held, from whatever thread logged. Null removes it.
using LogSink = void (*)(void* context, const char* text);
void setLogSink(LogSink sink, void* context);

} // namespace kite
