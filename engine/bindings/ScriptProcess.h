#pragma once

namespace kite::script {

// The script engine's process-wide start: JS_Init once, the build id used to refuse other
// builds' bytecode, and JS_ShutDown once at exit, after the last context. Every context
// (host, runner, tests, tools) is made after this returned true.
bool ensureScriptEngineStarted();

// The text that stamps bytecode: engine version, script engine version and build stamp.
const char* scriptBuildId();
// Tests stand in another build's id (null restores ours).
void setScriptBuildIdForTesting(const char* id);

} // namespace kite::script
