/*
 * Gives test scripts a global `__hp` for watching script logging, counting references, handing out
 * component containers and sending keyboard input. The log path, the read offset and the list of
 * containers live in function-local statics shared by the functions. A script calls start, then
 * reports as often as it likes, then stop; start first releases whatever an earlier run left, so
 * it can be called again. Both start and stop go through releaseHolderProbe, which therefore drops
 * the containers too.
 */
#include "HolderProbe.h"

#include "ScriptHarness.h"

#include "base/IMEDispatcher.h"
#include "bindings/Conversions.h"
#include "bindings/Proxy.h"
#include "bindings/ScriptLog.h"
#include "bindings/ScriptReference.h"
#include "bindings/modules/core/ComponentContainerObject.h"
#include "core/ComponentContainer.h"
#include "core/Node.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace kite::test {
namespace {

// An empty path means that no log is being captured; releaseHolderProbe relies on this.
std::string& holderProbeFile() {
    static std::string path;
    return path;
}

// Byte offset in the log file up to which reports() has already handed out lines.
size_t& holderProbeReadUpTo() {
    static size_t offset = 0;
    return offset;
}

bool holderProbeStart(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    releaseHolderProbe();
    // The process id keeps test processes that run at the same time from sharing a file.
    holderProbeFile() = (std::filesystem::temp_directory_path() /
                         ("kite-holder-reports-" + std::to_string(::getpid()) + ".log"))
                            .string();
    // A leftover file would make old lines show up as new reports. Removing a file that does not
    // exist is no error.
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
    // Binary mode keeps the byte counts below in step with the file. Without a captured log the
    // path is empty, the open fails and the script gets an empty array.
    std::ifstream in(holderProbeFile(), std::ios::binary);
    in.seekg(static_cast<std::streamoff>(holderProbeReadUpTo()));
    std::string line;
    uint32_t count = 0;
    while (std::getline(in, line)) {
        // getline strips the newline, so one byte is added for it. For "ab\ncd\n" the offset goes
        // from 0 to 3 and then to 6, where the next call starts.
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

// containerOf(node): a container of the node's handed to scripts as the stand-in would be; the
// container and its stand-in are kept here, the node is not retained.
struct HolderProbeContainer {
    std::unique_ptr<ComponentContainer> container;
    // Made with its one reference, which this holds.
    bind::ComponentContainerObject* object;
};
std::vector<HolderProbeContainer>& holderProbeContainers() {
    static std::vector<HolderProbeContainer> containers;
    return containers;
}

bool holderProbeContainerOf(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // A missing or non-object argument leads to a null node and so to the script error below.
    js_proxy* proxy = args.get(0).isObject() ? jsb_get_js_proxy(&args.get(0).toObject()) : nullptr;
    auto* node = proxy ? dynamic_cast<Node*>(proxy->ptr) : nullptr;
    if (!node) {
        JS_ReportErrorUTF8(cx, "containerOf: a node please");
        return false;
    }
    auto container = std::make_unique<ComponentContainer>(node);
    auto* object = new bind::ComponentContainerObject(container.get(), node);
    // Stored before the script object is made, so both are released later even if that step yields
    // nothing and the script gets null.
    holderProbeContainers().push_back({std::move(container), object});
    js_proxy* made = js_get_or_create_proxy(cx, object);
    args.rval().set(made ? JS::ObjectValue(*made->obj) : JS::NullValue());
    return true;
}

// type(text), backspace(): what a keyboard would send to the attached text field.
bool holderProbeType(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string text;
    if (!jsval_to_std_string(cx, args.get(0), &text)) return false;
    // size() counts the bytes of the string, not its characters.
    IMEDispatcher::sharedDispatcher()->dispatchInsertText(text.c_str(), text.size());
    args.rval().setUndefined();
    return true;
}

bool holderProbeBackspace(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
    args.rval().setUndefined();
    return true;
}

} // namespace

void registerHolderProbe(JSContext* cx, JS::HandleObject global) {
    static const JSFunctionSpec functions[] = {JS_FN("start", holderProbeStart, 0, 0),
                                               JS_FN("reports", holderProbeReports, 0, 0),
                                               JS_FN("stop", holderProbeStop, 0, 0),
                                               JS_FN("references", holderProbeReferences, 0, 0),
                                               JS_FN("containerOf", holderProbeContainerOf, 1, 0),
                                               JS_FN("type", holderProbeType, 1, 0),
                                               JS_FN("backspace", holderProbeBackspace, 0, 0),
                                               JS_FS_END};
    defineTestObject(cx, global, "__hp", functions);
}

void releaseHolderProbe() {
    for (HolderProbeContainer& kept : holderProbeContainers()) kept.object->release();
    holderProbeContainers().clear();
    // Without a start since the last release, the log sink is left as it is.
    if (holderProbeFile().empty()) return;
    // The sink is detached before its file is removed, and clearing the path afterwards makes a
    // repeated call stop at the check above.
    script::configureScriptLogSink(nullptr);
    std::filesystem::remove(holderProbeFile());
    holderProbeFile().clear();
}

} // namespace kite::test
