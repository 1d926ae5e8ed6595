#pragma once

#include "bindings/ScriptingCore.h"

#include <string>
#include <vector>

namespace kite::test {

// Boots the real script host (installed as the engine's script engine) on a fresh world, with
// the test-only objects __t (harness), __conv (each conversion) and __p (proxy probes), steps a
// headless Director between frames and captures the "kite:" log lines.
//
// What a script cannot check itself, and C++ tests do: runScript's result for a script that
// throws or does not compile, the exact standard output, the world being rebuilt after
// __restartVM, and sanitizer cleanliness of teardown.
class ScriptHarness {
public:
    ScriptHarness();
    // Releases the probe natives and tears the world down.
    ~ScriptHarness();
    ScriptHarness(const ScriptHarness&) = delete;
    ScriptHarness& operator=(const ScriptHarness&) = delete;

    static ScriptingCore* host();
    JSContext* cx() const { return host()->getGlobalContext(); }

    // Runs a script file, then frames until every __t.after callback ran (at most maxFrames).
    // False when the script failed or any check failed; *report lists what happened.
    bool runFile(const std::string& path, std::string* report, int maxFrames = 600);
    // The same with a pause between frames, for scripts that wait on other threads.
    bool runFile(const std::string& path, std::string* report, int maxFrames, int pauseMicroseconds);
    // Evaluates text in the global; false when it threw (reported and cleared).
    bool evaluate(const std::string& text, JS::MutableHandleValue result);

    // One headless frame.
    void stepFrame();

    // The "kite:" lines logged since the harness started or since the last call.
    std::vector<std::string> takeLogLines();
};

// Registration callbacks of the test-only objects (once per process).
void registerHarnessObjects(JSContext* cx, JS::HandleObject global);
void registerConversionProbe(JSContext* cx, JS::HandleObject global);
void registerProxyProbe(JSContext* cx, JS::HandleObject global);
void registerValueProbe(JSContext* cx, JS::HandleObject global);
void registerManualProbe(JSContext* cx, JS::HandleObject global);
void registerFileProbe(JSContext* cx, JS::HandleObject global);
void registerSceneProbe(JSContext* cx, JS::HandleObject global);
// Defines global[name] as a new plain object holding the functions.
bool defineTestObject(JSContext* cx, JS::HandleObject global, const char* name,
                      const JSFunctionSpec* functions);
// Releases every probe native.
void releaseProbeNatives();

// The harness state that natives report into.
struct HarnessState {
    std::vector<std::string> failures;
    std::vector<std::string> printed;
    std::vector<std::string> logLines;
    int frame = 0;
};
HarnessState& harnessState();
// Runs the __t.after callbacks due at the current frame; the number still waiting.
size_t runDueCallbacks();
void dropCallbacks();

} // namespace kite::test
