/*
 * Runs script callbacks for widget events and keeps the wrappers behind them alive. An event
 * enters the script realm, has its sender turned into a script object and calls the stored
 * function with it. Wrappers are held in one table by native and key, where keepListener retains
 * them. They leave it when another takes their key, when their native is removed or found dead, or
 * when the world is torn down.
 */
#include "bindings/manual/StudioEventListener.h"

#include "bindings/ErrorReporting.h"
#include "bindings/Proxy.h"
#include "bindings/ScriptingCore.h"

#include "base/WeakRef.h"
#include "ui/KeepAlive.h"

#include <map>
#include <string_view>
#include <unordered_map>

namespace {

// The wrappers kept for one widget, by key. The weak reference tells a dead widget's entry from
// a new widget at the same address.
struct KeptListeners {
    kite::WeakRef<kite::Ref> widget;
    // The keys are views that do not own their text, so callers must pass strings that outlive the
    // entry, such as literals.
    std::map<std::string_view, kite::Ref*> byKey;

    KeptListeners() = default;
    // The destructor gives back one reference per wrapper; a copied entry would give it back
    // twice.
    KeptListeners(const KeptListeners&) = delete;
    KeptListeners& operator=(const KeptListeners&) = delete;
    ~KeptListeners() {
        for (auto& entry : byKey) entry.second->release();
    }
};

// Never destroyed: a world torn down in an exit handler still empties it.
std::unordered_map<kite::Ref*, KeptListeners>& keptListeners() {
    static auto* kept = new std::unordered_map<kite::Ref*, KeptListeners>();
    return *kept;
}

// Takes the entry out before its wrappers go, so that nothing they run meets it half erased.
void dropKeptListeners(std::unordered_map<kite::Ref*, KeptListeners>::iterator at) {
    auto node = keptListeners().extract(at);
    (void)node;
}

void dropListenersOfDeadWidgets() {
    auto& kept = keptListeners();
    for (auto at = kept.begin(); at != kept.end();) {
        // Taken first, because dropping the entry invalidates its own iterator.
        auto next = std::next(at);
        if (!at->second.widget.get()) dropKeptListeners(at);
        at = next;
    }
}

void dropListenersOfRemovedWidget(kite::Ref* native, JSObject*) {
    auto& kept = keptListeners();
    auto at = kept.find(native);
    if (at != kept.end()) dropKeptListeners(at);
}

void dropAllListeners() {
    auto taken = std::move(keptListeners());
    // A moved-from map is valid but its contents are unspecified, hence the clear. The wrappers
    // are released after it, when the local map goes.
    keptListeners().clear();
}

void installListenerHooks() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    ScriptingCore::addTeardownHook(&dropAllListeners);
    ScriptingCore::addNativeRemovalHook(&dropListenersOfRemovedWidget);
}

} // namespace

void JSStudioEventListenerWrapper::eventCallbackFunc(kite::Ref* sender, int eventType) {
    // An event can still arrive after the scripting core is gone; it is dropped without creating a
    // new core.
    if (!ScriptingCore::hasInstance()) return;
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    JSObject* global = core->getGlobalObject();
    if (!cx || !global) return;
    const kite::ui::KeepAlive keepSelf(this);
    const kite::ui::KeepAlive keepSender(sender);
    mozilla::Maybe<JSAutoRealm> realm;
    // The realm is entered only when the context is not already in the global's.
    if (JS::GetCurrentRealmOrNull(cx) != JS::GetObjectRealmOrNull(global)) realm.emplace(cx, global);
    js_proxy* proxy = sender ? js_get_or_create_proxy(cx, sender) : nullptr;
    JS::RootedValueArray<2> args(cx);
    args[0].set(proxy ? JS::ObjectOrNullValue(proxy->obj) : JS::NullValue());
    args[1].setInt32(eventType);
    JS::RootedValue function(cx, getJSCallbackFunc());
    if (function.isUndefined()) return;
    const JS::Value thisValue = getJSCallbackThis();
    JS::RootedObject self(cx, thisValue.isObject() ? &thisValue.toObject() : nullptr);
    JS::RootedValue ignored(cx);
    bool ok;
    {
        ScriptingCore::ScriptEntry entry(core);
        ok = JS_CallFunctionValue(cx, self, function, args, &ignored);
    }
    if (!ok) kite::script::reportPendingException(cx);
}

namespace kite::script {

void keepWidgetListener(Ref* widget, const char* key, JSStudioEventListenerWrapper* wrapper) {
    keepListener(widget, key, wrapper);
}

// Sweeping dead natives first means that an entry found at this address belongs to the living one,
// so its wrappers are not mixed with a predecessor's.
void keepListener(Ref* widget, const char* key, Ref* wrapper) {
    installListenerHooks();
    dropListenersOfDeadWidgets();
    KeptListeners& kept = keptListeners()[widget];
    if (!kept.widget.get()) kept.widget.reset(widget);
    // Retained before the old one is released, so keeping the same wrapper again under its key
    // cannot destroy it. The slot is also switched first, so code run by that release finds the
    // new wrapper.
    wrapper->retain();
    Ref*& slot = kept.byKey[key];
    Ref* old = slot;
    slot = wrapper;
    if (old) old->release();
}

// Entries of dead natives that no sweep has reached yet are not counted.
size_t widgetListenerCount() {
    size_t count = 0;
    for (const auto& entry : keptListeners())
        if (entry.second.widget.get()) count += entry.second.byKey.size();
    return count;
}

} // namespace kite::script
