#include "bindings/manual/extension/ExtensionManual.h"

#include "bindings/ScriptingCore.h"
#include "bindings/manual/ManualHelpers.h"
#include "bindings/table/ClassBuilder.h"

#include "base/Log.h"
#include "base/WeakRef.h"
#include "update/AssetsManager.h"
#include "update/Manifest.h"

#include <unordered_map>
#include <utility>

namespace {

// The references scripts took with retain and have not given back, by native. A release
// beyond them would free what another owner holds (a manifest under its manager).
struct ScriptHeld {
    kite::WeakRef<kite::Ref> native;
    unsigned count = 0;
};

std::unordered_map<kite::Ref*, ScriptHeld>& scriptHeld() {
    static auto* held = new std::unordered_map<kite::Ref*, ScriptHeld>();
    return *held;
}

// The world that took them is gone: so are its references.
void releaseScriptHeld() {
    auto taken = std::move(scriptHeld());
    scriptHeld().clear();
    for (auto& entry : taken)
        if (kite::Ref* native = entry.second.native.get())
            for (unsigned i = 0; i < entry.second.count; ++i) native->release();
}

ScriptHeld& heldFor(kite::Ref* native) {
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        ScriptingCore::addTeardownHook(&releaseScriptHeld);
    }
    ScriptHeld& held = scriptHeld()[native];
    if (!held.native.get()) held = ScriptHeld{kite::WeakRef<kite::Ref>(native), 0};
    return held;
}

template <class T>
T* countedNative(JSContext* cx, const JS::CallArgs& args) {
    T* native = kite::manual::thisNative<T>(cx, args);
    if (!native) JS_ReportErrorUTF8(cx, "Invalid Native Object.");
    return native;
}

template <class T>
bool scriptRetain(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    T* native = countedNative<T>(cx, args);
    if (!native) return false;
    native->retain();
    ++heldFor(native).count;
    args.rval().setUndefined();
    return true;
}

// The reference goes at the end of the frame, so that code running on the native (a listener
// of its events) finishes first.
template <class T>
bool scriptRelease(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    T* native = countedNative<T>(cx, args);
    if (!native) return false;
    args.rval().setUndefined();
    auto at = scriptHeld().find(native);
    if (at == scriptHeld().end() || !at->second.native.get() || at->second.count == 0) {
        kite::log("release: the script holds no reference of its own to give back");
        return true;
    }
    if (--at->second.count == 0) scriptHeld().erase(at);
    native->autorelease();
    return true;
}

} // namespace

namespace kite::manual {

bool defineAssetsRetainRelease(JSContext* cx, JS::HandleObject) {
    JS::RootedObject manager(cx, bind::prototypeOf<extension::AssetsManager>());
    JS::RootedObject manifest(cx, bind::prototypeOf<extension::Manifest>());
    return manager && manifest &&
           bind::defineTableFunction(cx, manager, "retain", &scriptRetain<extension::AssetsManager>, 0) &&
           bind::defineTableFunction(cx, manager, "release", &scriptRelease<extension::AssetsManager>, 0) &&
           bind::defineTableFunction(cx, manifest, "retain", &scriptRetain<extension::Manifest>, 0) &&
           bind::defineTableFunction(cx, manifest, "release", &scriptRelease<extension::Manifest>, 0);
}

} // namespace kite::manual

void register_all_kite_extension_manual(JSContext* cx, JS::HandleObject global) {
    using Part = bool (*)(JSContext*, JS::HandleObject);
    // One line per file of hand-written functions.
    const Part parts[] = {
        &kite::manual::defineAssetsRetainRelease,
        &kite::manual::defineExtensionDelegates,
        &kite::manual::defineControlTargets,
        &kite::manual::defineRemoteImage,
    };
    for (Part part : parts)
        if (!part(cx, global)) return;
}
