#include "ScriptRun.h"

#include "Demo.h"
#include "RunOptions.h"

#include "base/Folders.h"
#include "base/ScriptEngineManager.h"
#include "bindings/Bytecode.h"
#include "bindings/ScriptBindings.h"
#include "bindings/ScriptLog.h"
#include "bindings/ScriptingCore.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/Scene.h"

#include <cstdio>
#include <filesystem>

namespace kite::cli {

int runScriptFile(const RunOptions& options) {
    const std::filesystem::path script = std::filesystem::absolute(options.script);
    if (!std::filesystem::is_regular_file(script)) {
        std::fprintf(stderr, "kite: no script %s\n", options.script.c_str());
        return 1;
    }
    platform::setFolders("", script.parent_path().string() + "/");
    // The script log is on for the runner, unless KITE_JS_LOG says otherwise.
    script::configureScriptLogSink("stderr");

    bool scriptOk = false;
    // Errors in callbacks (schedules, listeners, actions) are reported as they happen and fail
    // the run as a failed script does.
    const unsigned long errorsBefore = ScriptingCore::reportedErrorCount();
    const int status = runScene(
        options,
        [&](Director* director) {
            ScriptingCore* host = ScriptingCore::getInstance();
            ScriptEngineManager::getInstance()->setScriptEngine(host);
            script::addAllRegisterCallbacks(host);
            host->start();
            // A restart asked for by a script happens between frames, in native code.
            director->getEventDispatcher()->addCustomEventListener(
                Director::EVENT_AFTER_DRAW, [host](EventCustom*) { host->runPendingRestart(); });
            scriptOk = host->getGlobalContext() && host->runScript(script.filename().c_str());
            // The script's own scene is drawn; an empty one only when it started none.
            if (!director->hasScenes()) director->runWithScene(Scene::create());
            return true;
        },
        "run");
    ScriptEngineManager::getInstance()->removeScriptEngine();
    if (status != 0) return status;
    if (!scriptOk) {
        std::fprintf(stderr, "kite: %s failed\n", options.script.c_str());
        return 1;
    }
    const unsigned long errors = ScriptingCore::reportedErrorCount() - errorsBefore;
    if (errors == 0) return 0;
    std::fprintf(stderr, "kite: %s: %lu script error(s) reported during the run\n", options.script.c_str(),
                 errors);
    return 1;
}

int compileBytecode(const std::string& in, const std::string& out) {
    ScriptingCore* host = ScriptingCore::getInstance();
    host->start();
    std::string error;
    const bool ok =
        host->getGlobalContext() && script::writeBytecodeFile(host->getGlobalContext(), in, out, &error);
    delete host;
    if (!ok) std::fprintf(stderr, "kite: jsc: %s\n", error.empty() ? "no script engine" : error.c_str());
    return ok ? 0 : 1;
}

} // namespace kite::cli
