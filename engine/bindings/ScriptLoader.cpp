#include "bindings/Bytecode.h"
#include "bindings/ErrorReporting.h"
#include "bindings/ScriptingCore.h"

#include "base/FileUtils.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/WritableArea.h"

namespace {

ScriptingCore::BytecodeAdmission& admission() {
    static ScriptingCore::BytecodeAdmission hook;
    return hook;
}

bool insideBundle(const std::string& fullPath) {
    const std::string bundle = kite::platform::absolutePath(kite::platform::folders().bundleRoot);
    const std::string path = kite::platform::absolutePath(fullPath);
    return !bundle.empty() && path.compare(0, bundle.size(), bundle) == 0;
}

// Shipped bytecode runs only from the read-only bundle, and only when the source of the same
// path does not resolve outside it (an updated source is never shadowed by stale bytecode);
// anything else needs the updater's admission.
bool bytecodeAdmitted(kite::FileUtils* files, const std::string& jscFull, const std::string& path) {
    if (admission() && admission()(jscFull)) return true;
    if (!insideBundle(jscFull)) return false;
    const std::string sourceFull = files->fullPathForFilename(path);
    return !files->isFileExist(sourceFull) || insideBundle(sourceFull);
}

JSScript* loadBytecode(JSContext* cx, const std::string& path) {
    kite::FileUtils* files = kite::FileUtils::getInstance();
    const std::string jscPath = kite::script::bytecodePathFor(path);
    const std::string jscFull = files->fullPathForFilename(jscPath);
    if (!files->isFileExist(jscFull) || !bytecodeAdmitted(files, jscFull, path)) return nullptr;
    kite::Data data = files->getDataFromFile(jscFull);
    if (data.isNull()) return nullptr;
    return kite::script::decodeBytecode(cx, data.getBytes(), static_cast<size_t>(data.getSize()),
                                        kite::platform::absolutePath(jscFull).c_str());
}

} // namespace

void ScriptingCore::setBytecodeAdmission(BytecodeAdmission hook) {
    admission() = std::move(hook);
}

void ScriptingCore::compileScript(const char* path, JSObject* globalObject, JSContext* cx,
                                  const char* operation) {
    if (!path) return;
    if (!cx) cx = _cx;
    if (!cx) return;
    JS::RootedObject global(cx, globalObject ? globalObject : getGlobalObject());
    JSAutoRealm realm(cx, global);
    kite::FileUtils* files = kite::FileUtils::getInstance();
    // Judged before anything opens it, found or not, so that a refused item looks the same
    // whether it exists or not.
    const std::string judged = files->fullPathForFilename(path);
    if (!kite::platform::checkReadablePath(judged, operation)) {
        // Worded as a file that cannot be opened; a native caller has the line.
        if (isScriptRunning()) JS_ReportErrorUTF8(cx, "can't open %s: refused", judged.c_str());
        return;
    }
    JS::RootedScript script(cx, loadBytecode(cx, path));
    if (!script) {
        kite::script::reportPendingException(cx);
        // The source is found as every reader finds its file; the lookup logs one found nowhere.
        const std::string full = files->findFile(path);
        if (full.empty()) {
            if (isScriptRunning()) JS_ReportErrorUTF8(cx, "can't open %s: No such file or directory", path);
            return;
        }
        JS::CompileOptions options(cx);
        options.setFileAndLine(full.c_str(), 1);
        script = JS::CompileUtf8Path(cx, options, full.c_str());
    }
    if (script) _scripts[path] = std::make_unique<JS::Heap<JSScript*>>(script);
    // A compile error stays pending for a calling script; native callers get it reported.
    if (!isScriptRunning()) kite::script::reportPendingException(cx);
}

bool ScriptingCore::runScriptFromHost(const char* path, JS::HandleObject global, JSContext* cx,
                                      const char* operation) {
    if (!path) return false;
    auto cached = _scripts.find(path);
    if (cached == _scripts.end()) {
        compileScript(path, global, cx, operation);
        cached = _scripts.find(path);
        if (cached == _scripts.end()) return false;
    }
    JSAutoRealm realm(cx, global);
    JS::RootedScript script(cx, cached->second->get());
    JS::RootedValue result(cx);
    bool ok;
    {
        ScriptEntry entry(this);
        ok = JS_ExecuteScript(cx, script, &result);
    }
    if (!ok) {
        kite::log("(evaluatedOK == JS_FALSE)");
        kite::script::reportPendingException(cx);
    }
    return ok;
}

bool ScriptingCore::runScript(const char* path, JSObject* globalObject, JSContext* cx) {
    if (!cx) cx = _cx;
    if (!cx) return false;
    JS::RootedObject global(cx, globalObject ? globalObject : getGlobalObject());
    return runScriptFromHost(path, global, cx);
}

void ScriptingCore::cleanScript(const char* path) {
    if (path) _scripts.erase(path);
}
