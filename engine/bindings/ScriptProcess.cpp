#include "bindings/ScriptProcess.h"

#include "bindings/MozJS.h"
#include "bindings/ScriptingCore.h"

#include "base/Version.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace kite::script {

namespace {

bool g_started = false;
std::string g_testBuildId;

bool buildIdOp(JS::BuildIdCharVector* buildId) {
    const char* text = scriptBuildId();
    return buildId->append(text, std::strlen(text));
}

// Contexts still alive at exit go first: JS_ShutDown with a live context, or none at all,
// crashes in the engine's own static destructors.
void shutDownAtExit() {
    ScriptingCore::destroyInstanceAtExit();
    JS_ShutDown();
}

} // namespace

const char* scriptBuildId() {
    if (!g_testBuildId.empty()) return g_testBuildId.c_str();
    static const std::string id = std::string(engineVersion()) + "/mozjs-102/" + __DATE__ + " " + __TIME__;
    return id.c_str();
}

void setScriptBuildIdForTesting(const char* id) {
    g_testBuildId = id ? id : "";
}

bool ensureScriptEngineStarted() {
    if (g_started) return true;
    if (!JS_Init()) return false;
    JS::SetProcessBuildIdOp(buildIdOp);
    g_started = true;
    std::atexit(shutDownAtExit);
    return true;
}

} // namespace kite::script
