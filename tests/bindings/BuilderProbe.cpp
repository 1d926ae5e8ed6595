/*
 * Builds small builder documents in memory, writes them out for scripts to load, and drives
 * callback proxies from C++ through the `__kb` object. `write` picks a document factory by name,
 * serialises its result and returns the file's path. The proxy functions share one lookup that
 * raises a script error for a wrong argument, and `fire` relies on the callback name that an
 * earlier `resolve` left in the proxy. Sequences made for scripts stay in a shared list until
 * releaseBuilderProbe() empties it.
 */
#include "BuilderProbe.h"

#include "ScriptHarness.h"
#include "kit/KbiWriter.h"

#include "bindings/Conversions.h"
#include "bindings/Proxy.h"
#include "bindings/manual/KBScriptCallbackProxy.h"
#include "bindings/manual/NativeOf.h"

#include "base/FileUtils.h"
#include "base/Vector.h"
#include "builder/KBSequence.h"

#include <fstream>
#include <functional>
#include <map>
#include <memory>

namespace kite::test {
namespace {

using F = KbiField;

// Holds a reference to each native made here, so a script object linked to one does not outlive it
// before the list is cleared. Being local to the function, the list is built on first use.
Vector<Ref*>& builderProbeNatives() {
    static Vector<Ref*> natives;
    return natives;
}

// Sets just the three common parts; other fields keep KbiNode's defaults and callers fill them in
// afterwards, as the controlled document does with its outlet. Nodes are held by value, so a tree
// is built from the leaves up, and a child changed after it was passed in does not change its
// parent.
KbiNode builderProbeNode(const std::string& className, std::vector<KbiProperty> properties,
                         std::vector<KbiNode> children = {}) {
    KbiNode node;
    node.className = className;
    node.properties = std::move(properties);
    node.children = std::move(children);
    return node;
}

// A callback proxy as root holding a menu with an image item at (32, 32) whose block calls
// "onTap:" on the document root.
KbiDocument builderProbeMenu() {
    // The last argument of the block selects its target: 1 is the document root here, while the
    // controlled document uses 2 for the owner.
    KbiDocument document;
    KbiNode item = builderProbeNode("CCMenuItemImage",
                                    {kbi::spriteFrame("normalSpriteFrame", "", "data/digits.png"),
                                     kbi::position("position", 32, 32), kbi::block("block", "onTap:", 1)});
    KbiNode menu = builderProbeNode("CCMenu", {kbi::position("position", 0, 0)}, {item});
    document.root = builderProbeNode("", {kbi::size("contentSize", 64, 64)}, {menu});
    return document;
}

// Two sequences: "move" (0.5 s, then "turn") and "turn" (0.25 s), rotating the root.
KbiDocument builderProbeTimeline() {
    KbiDocument document;
    // Each entry gives duration, name, id and the id of the sequence that follows. "move" (0)
    // chains to "turn" (1), whose -1 ends the chain.
    document.sequences.push_back({0.5f, "move", 0, 1, {}, {}});
    document.sequences.push_back({0.25f, "turn", 1, -1, {}, {}});
    KbiAnimatedSequence move;
    move.sequenceId = 0;
    // Each keyframe starts with its time and ends with its value. "move" turns from 0 to 90
    // degrees in 0.5 s and "turn" goes on from 90 to 180 in 0.25 s, so the chain has no jump where
    // the two meet and ends after 0.75 s.
    move.properties = {{"rotation", 5, {{0, 1, 0, {F::f(0)}}, {0.5f, 1, 0, {F::f(90)}}}}};
    KbiAnimatedSequence turn;
    turn.sequenceId = 1;
    turn.properties = {{"rotation", 5, {{0, 1, 0, {F::f(90)}}, {0.25f, 1, 0, {F::f(180)}}}}};
    document.root = builderProbeNode("CCNode", {kbi::degrees("rotation", 0)});
    document.root.animated = {move, turn};
    return document;
}

// A script-controlled document: a controller name, an outlet of the root, a callback of the owner
// and a callback keyframe.
KbiDocument builderProbeControlled() {
    KbiDocument document;
    document.jsControlled = true;
    // The callback key sits at 0.5 s, halfway through the one-second sequence, and targets the
    // document root (1), unlike the menu item's block below, which targets the owner (2).
    document.sequences.push_back({1, "intro", 0, -1, {{0.5f, "onKey", 1}}, {}});
    KbiNode outlet = builderProbeNode("CCNode", {});
    outlet.assignmentType = 1;
    outlet.memberName = "outlet";
    KbiNode item = builderProbeNode("CCMenuItemImage", {kbi::block("block", "onOwner", 2)});
    KbiNode menu = builderProbeNode("CCMenu", {}, {item});
    document.root = builderProbeNode("CCNode", {}, {outlet, menu});
    document.root.jsController = "Ctrl";
    return document;
}

// Makes a flat tree whose node count includes the root, hence the loop from 1: 50 gives a root and
// 49 children. Children are laid out in rows of 100, so number 123 sits at (23, 1). A count of 1
// or less gives the root alone.
KbiDocument builderProbeNodes(int nodes) {
    KbiDocument document;
    document.root = builderProbeNode("CCNode", {kbi::position("position", 1, 2)});
    for (int i = 1; i < nodes; ++i)
        document.root.children.push_back(
            builderProbeNode("CCNode", {kbi::position("position", float(i % 100), float(i / 100))}));
    return document;
}

// Maps the kinds `write` accepts to factories, not finished documents, so a document is built
// afresh for each call.
const std::map<std::string, std::function<KbiDocument()>>& builderProbeDocuments() {
    static const std::map<std::string, std::function<KbiDocument()>> documents = {
        {"menu", builderProbeMenu},
        {"timeline", builderProbeTimeline},
        {"controlled", builderProbeControlled},
        {"nodes", [] { return builderProbeNodes(50); }},
    };
    return documents;
}

// write(kind): the document's path in the writable folder; write(name, bytes) writes the bytes.
bool builderProbeWrite(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string kind;
    if (!jsval_to_std_string(cx, args.get(0), &kind)) return false;
    std::vector<uint8_t> bytes;
    // With a second argument the first is just a file name and is not looked up, so a script can
    // write arbitrary, even malformed, bytes. Values are cut to eight bits: 256 becomes 0 and -1
    // becomes 255.
    if (argc >= 2) {
        std::vector<int> values;
        if (!jsval_to_std_vector_int(cx, args[1], &values)) return false;
        for (int v : values) bytes.push_back(uint8_t(v));
    } else {
        auto at = builderProbeDocuments().find(kind);
        if (at == builderProbeDocuments().end()) {
            JS_ReportErrorUTF8(cx, "no document %s", kind.c_str());
            return false;
        }
        bytes = at->second().bytes();
    }
    const std::string path = FileUtils::getInstance()->getWritablePath() + kind + ".kbi";
    // The temporary stream closes at the end of this statement, so the file is flushed before the
    // script gets its path. A file of the same name is replaced.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    args.rval().set(std_string_to_jsval(cx, path));
    return true;
}

// On null a script error is already pending, so callers must return false at once without further
// script calls.
KBScriptCallbackProxy* builderProbeProxy(JSContext* cx, JS::HandleValue value) {
    auto* proxy = script::nativeOf<KBScriptCallbackProxy>(value);
    if (!proxy) JS_ReportErrorUTF8(cx, "not a callback proxy");
    return proxy;
}

// setOwner(proxy, owner).
bool builderProbeSetOwner(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    KBScriptCallbackProxy* proxy = builderProbeProxy(cx, args.get(0));
    if (!proxy) return false;
    proxy->setOwner(args.get(1));
    args.rval().setUndefined();
    return true;
}

// resolve(proxy, name, control): the handler's call stored, then the name kept.
bool builderProbeResolve(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    KBScriptCallbackProxy* proxy = builderProbeProxy(cx, args.get(0));
    std::string name;
    // The null test comes first so that no conversion runs while the proxy lookup's error is
    // pending.
    if (!proxy || !jsval_to_std_string(cx, args.get(1), &name)) return false;
    const bool control = JS::ToBoolean(args.get(2));
    bool answered = control ? proxy->onResolveControlSelector(proxy, name.c_str()) != nullptr
                            : proxy->onResolveMenuItemSelector(proxy, name.c_str()) != nullptr;
    // The name is read back from the proxy after the call, which shows what it kept and not merely
    // what was passed in. Null means the resolver gave no handler.
    args.rval().set(answered ? std_string_to_jsval(cx, proxy->callbackName) : JS::NullValue());
    return true;
}

// fire(proxy, control): a handler the proxy gave out, as a menu item or a control calls it.
bool builderProbeFire(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    KBScriptCallbackProxy* proxy = builderProbeProxy(cx, args.get(0));
    if (!proxy) return false;
    // Menu items and controls use handlers with different signatures, so each is resolved and
    // called in its own branch. The proxy stands in as the sender. A `resolve` that returned a
    // name, with the same control flag, must come first.
    if (JS::ToBoolean(args.get(1))) {
        auto handler = proxy->onResolveControlSelector(proxy, proxy->callbackName.c_str());
        (proxy->*handler)(proxy, extension::Control::EventType::TOUCH_DOWN);
    } else {
        auto handler = proxy->onResolveMenuItemSelector(proxy, proxy->callbackName.c_str());
        (proxy->*handler)(proxy);
    }
    args.rval().setUndefined();
    return true;
}

// assign(proxy): what the proxy answers a member variable.
bool builderProbeAssign(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    KBScriptCallbackProxy* proxy = builderProbeProxy(cx, args.get(0));
    if (!proxy) return false;
    args.rval().setBoolean(proxy->onAssignMemberVariable(proxy, "member", nullptr));
    return true;
}

// cloneOwner(proxy): the owner of a clone.
bool builderProbeCloneOwner(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    KBScriptCallbackProxy* proxy = builderProbeProxy(cx, args.get(0));
    if (!proxy) return false;
    // The clone lives only for this call, so its owner is copied into the return value before the
    // unique_ptr destroys it.
    std::unique_ptr<KBScriptCallbackProxy> clone(static_cast<KBScriptCallbackProxy*>(proxy->cloneResolver()));
    args.rval().set(clone->getOwner());
    return true;
}

// sequence(name, id, duration): a sequence linked to a new plain object.
bool builderProbeSequence(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string name;
    int32_t id = 0;
    double duration = 0;
    if (!jsval_to_std_string(cx, args.get(0), &name) || !jsval_to_int32(cx, args.get(1), &id) ||
        !JS::ToNumber(cx, args.get(2), &duration))
        return false;
    auto* sequence = new builder::KBSequence();
    sequence->setName(name.c_str());
    sequence->setSequenceId(id);
    sequence->setDuration(float(duration));
    // The list takes its own reference before the creation reference is released; in the opposite
    // order the sequence would be destroyed before it was stored.
    builderProbeNatives().pushBack(sequence);
    sequence->release();
    JS::RootedObject object(cx, JS_NewPlainObject(cx));
    if (!object) return false;
    // This link is what lets native lookups find the sequence from the plain object.
    jsb_new_proxy(sequence, object, "builder::KBSequence");
    args.rval().setObject(*object);
    return true;
}

// Works on objects linked to a Ref of whatever class, and answers -1 instead of raising an error
// when there is no native behind the value.
bool builderProbeRefCount(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Ref* native = script::nativeOf<Ref>(args.get(0));
    args.rval().setInt32(native ? int32_t(native->getReferenceCount()) : -1);
    (void)cx;
    return true;
}

} // namespace

// Gives the same bytes as the "nodes" kind, for a chosen size and without a file. Building the
// string from a range keeps the zero bytes, which a C string would stop at.
std::string builderProbeNodesDocument(int nodes) {
    const std::vector<uint8_t> bytes = builderProbeNodes(nodes).bytes();
    return std::string(bytes.begin(), bytes.end());
}

void registerBuilderProbe(JSContext* cx, JS::HandleObject global) {
    static const JSFunctionSpec functions[] = {JS_FN("write", builderProbeWrite, 2, 0),
                                               JS_FN("setOwner", builderProbeSetOwner, 2, 0),
                                               JS_FN("resolve", builderProbeResolve, 3, 0),
                                               JS_FN("fire", builderProbeFire, 2, 0),
                                               JS_FN("assign", builderProbeAssign, 1, 0),
                                               JS_FN("cloneOwner", builderProbeCloneOwner, 1, 0),
                                               JS_FN("sequence", builderProbeSequence, 3, 0),
                                               JS_FN("refCount", builderProbeRefCount, 1, 0),
                                               JS_FS_END};
    defineTestObject(cx, global, "__kb", functions);
}

// Drops the list's references, which destroys the sequences that nothing else retains.
void releaseBuilderProbe() {
    builderProbeNatives().clear();
}

} // namespace kite::test
