/*
 * Keeps script objects reachable through three maps keyed by raw pointer: erasing an entry
 * destroys its ScriptReference and so ends that keep. Members and user data are filed under the
 * library object's handle, but holds are filed under the node, so freeing a handle means searching
 * the holds for it.
 */
#include "bindings/chipmunk/CpKeep.h"

#include "bindings/HandleTable.h"
#include "bindings/ScriptReference.h"
#include "bindings/ScriptingCore.h"

#include "base/Ref.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace kite::cpbind {

namespace {

using Keep = std::unique_ptr<script::ScriptReference>;

Keep keep(JSObject* object, const char* name) {
    JS::Value value = JS::ObjectOrNullValue(object);
    return std::make_unique<script::ScriptReference>(JS::HandleValue::fromMarkedLocation(&value), name);
}

std::unordered_map<void*, std::vector<Keep>> g_members;
std::unordered_map<void*, Keep> g_userData;

struct Hold {
    void* handle;
    Keep object;
    std::function<void()> detach;
};
std::unordered_map<Ref*, Hold> g_holds;

void nativeRemoved(Ref* native, JSObject*) {
    g_holds.erase(native);
}

} // namespace

void rootMember(void* handle, JSObject* object) {
    if (!object) return;
    std::vector<Keep>& kept = g_members[handle];
    // Compares with the object each reference holds now, so rooting the same object twice leaves
    // one entry.
    for (const Keep& k : kept)
        if (k->get().isObject() && &k->get().toObject() == object) return;
    kept.push_back(keep(object, "cpMember"));
}

void rootLinkedMember(void* handle) {
    JSObject* owner = jsb_get_owning_jsobject_for_proxy(handle);
    rootMember(handle, owner ? owner : jsb_get_jsobject_for_proxy(handle));
}

void unrootMember(void* handle) {
    g_members.erase(handle);
}

bool memberRooted(void* handle) {
    return g_members.count(handle) != 0;
}

void setUserData(void* body, JSObject* object) {
    if (object)
        g_userData[body] = keep(object, "cpBody user data");
    else
        g_userData.erase(body);
}

JSObject* userData(void* body) {
    auto data = g_userData.find(body);
    if (data == g_userData.end()) return nullptr;
    const JS::Value value = data->second->get();
    return value.isObject() ? &value.toObject() : nullptr;
}

void holdFor(Ref* node, void* handle, std::function<void()> detach) {
    // The static initializer registers the removal hook once, on the first call; nativeRemoved()
    // then drops a node's hold without running its detach.
    static const bool hooked = (ScriptingCore::addNativeRemovalHook(nativeRemoved), true);
    (void)hooked;
    if (!handle) {
        g_holds.erase(node);
        return;
    }
    // The hold is recorded even when the handle has no script object, because forgetKeeps() still
    // needs its detach. An earlier hold of the node is replaced without being detached.
    g_holds[node] = Hold{handle, keep(jsb_get_jsobject_for_proxy(handle), "cpHeldByNode"), std::move(detach)};
}

void releaseHolds(Ref* node) {
    g_holds.erase(node);
}

void forgetKeeps(void* handle) {
    g_members.erase(handle);
    g_userData.erase(handle);
    // Callbacks are collected first and run after the loop, since one that calls holdFor() or
    // releaseHolds() would change the map being walked.
    std::vector<std::function<void()>> detaches;
    for (auto it = g_holds.begin(); it != g_holds.end();) {
        if (it->second.handle == handle) {
            detaches.push_back(std::move(it->second.detach));
            it = g_holds.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& detach : detaches)
        if (detach) detach();
}

void forgetAllKeeps() {
    g_members.clear();
    g_userData.clear();
    // Moving the map to a local lets callbacks touch g_holds without disturbing this iteration.
    auto holds = std::move(g_holds);
    g_holds.clear();
    for (auto& [node, hold] : holds)
        if (hold.detach) hold.detach();
}

} // namespace kite::cpbind
