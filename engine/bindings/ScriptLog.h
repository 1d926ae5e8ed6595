#pragma once

#include <cstdio>

// Formats into the host's one log buffer (16,384 characters at most). The text goes nowhere
// unless the script log sink is on.
void js_log(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace kite::script {

// The opt-in sink of js_log texts and script exception stacks: KITE_JS_LOG=stderr, stdout or
// a file name; when the variable is unset, `fallback` (null: off). Later calls reconfigure.
void configureScriptLogSink(const char* fallback);
// Writes a text to the sink, with a line feed when it has none; nothing when off.
void writeScriptLog(const char* text);
bool scriptLogSinkOn();
// Frees the log buffer; the next js_log makes a new one.
void freeScriptLogBuffer();
// The last text formatted by js_log ("" before the first); tests read it.
const char* lastScriptLogText();

} // namespace kite::script
