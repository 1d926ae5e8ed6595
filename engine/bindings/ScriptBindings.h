#pragma once

class ScriptingCore;

namespace kite::script {

// Adds the registration callback of every script binding built into the engine, after the
// host's own default classes (always first). Call once, before ScriptingCore::start.
void addAllRegisterCallbacks(ScriptingCore* core);

} // namespace kite::script
