#include "HolderProbe.h"

#include "ScriptHarness.h"

#include "bindings/ScriptLog.h"
#include "bindings/ScriptReference.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace kite::test {
namespace {

std::string& holderProbeFile() {
    static std::string path;
    return path;
}

size_t& holderProbeReadUpTo() {
    static size_t offset = 0;
    return offset;
}

bool holderProbeStart(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    releaseHolderProbe();
    holderProbeFile() = (std::filesystem::temp_directory_path() /
                         ("kite-holder-reports-" + std::to_string(::getpid()) + ".log"))
                            .string();
    std::filesystem::remove(holderProbeFile());
    holderProbeReadUpTo() = 0;
    script::configureScriptLogSink(holderProbeFile().c_str());
    args.rval().setUndefined();
    return true;
}

bool holderProbeReports(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedObject lines(cx, JS::NewArrayObject(cx, 0));
    if (!lines) return false;
    std::ifstream in(holderProbeFile(), std::ios::binary);
    in.seekg(static_cast<std::streamoff>(holderProbeReadUpTo()));
    std::string line;
    uint32_t count = 0;
    while (std::getline(in, line)) {
        holderProbeReadUpTo() += line.size() + 1;
        JS::RootedValue text(cx, JS::StringValue(JS_NewStringCopyN(cx, line.data(), line.size())));
        if (!JS_SetElement(cx, lines, count++, text)) return false;
    }
    args.rval().setObject(*lines);
    return true;
}

bool holderProbeStop(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    releaseHolderProbe();
    args.rval().setUndefined();
    return true;
}

// references(): how many script references native code holds (two per live function wrapper).
bool holderProbeReferences(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setNumber(static_cast<double>(script::ScriptReference::count()));
    return true;
}

} // namespace

void registerHolderProbe(JSContext* cx, JS::HandleObject global) {
    static const JSFunctionSpec functions[] = {
        JS_FN("start", holderProbeStart, 0, 0), JS_FN("reports", holderProbeReports, 0, 0),
        JS_FN("stop", holderProbeStop, 0, 0), JS_FN("references", holderProbeReferences, 0, 0), JS_FS_END};
    defineTestObject(cx, global, "__hp", functions);
}

void releaseHolderProbe() {
    if (holderProbeFile().empty()) return;
    script::configureScriptLogSink(nullptr);
    std::filesystem::remove(holderProbeFile());
    holderProbeFile().clear();
}

} // namespace kite::test
