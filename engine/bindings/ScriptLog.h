#pragma once

#include <cstdio>

// Formats into the host's one log buffer (16,384 bytes at most; a longer text is cut after its
// last whole UTF-8 character within them). The text goes nowhere unless the script log sink is on.
void js_log(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace kite::script {

// The opt-in sink of js_log texts and script exception stacks: KITE_JS_LOG=stderr or stdout (in
// any case) or a file name, appended to; a file that cannot be opened is said in one line on
// stderr and the log goes to stderr. When the variable is unset or empty, `fallback` (null: off).
// Later calls reconfigure.
void configureScriptLogSink(const char* fallback);
// Writes a text to the sink, with a line feed when it has none; nothing when off.
void writeScriptLog(const char* text);
bool scriptLogSinkOn();
// Frees the log buffer; the next js_log makes a new one.
void freeScriptLogBuffer();
// The last text formatted by js_log ("" before the first); tests read it.
const char* lastScriptLogText();

} // namespace kite::script
