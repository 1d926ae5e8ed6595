/*
 * Routes the callbacks of a builder document to functions on a script owner object. Resolving a
 * selector stores its stripped name in callbackName and returns one fixed handler, and when that
 * handler fires callOwner looks up the owner and calls the function of that name. Menu and control
 * selectors share the one name field, so the name resolved last is the one called by both
 * handlers. The loader makes such proxies as nodes, and the animation wrapper makes a similar
 * guarded call for a completed sequence.
 */
#include "bindings/manual/KBScriptCallbackProxy.h"

#include "bindings/ScriptingCore.h"

#include "base/CreateAutoreleased.h"
#include "ui/KeepAlive.h"

KBScriptCallbackProxy* KBScriptCallbackProxy::create() {
    return kite::createAutoreleased<KBScriptCallbackProxy>(
        [](KBScriptCallbackProxy* proxy) { return proxy->init(); });
}

// A null name gives an empty text. The search repeats until no colon is left, so "onPlay:with:"
// becomes "onPlaywith".
std::string KBScriptCallbackProxy::stripSelectorColons(const char* name) {
    std::string stripped = name ? name : "";
    for (size_t at = stripped.find(':'); at != std::string::npos; at = stripped.find(':'))
        stripped.erase(at, 1);
    return stripped;
}

kite::builder::KBMenuHandler KBScriptCallbackProxy::onResolveMenuItemSelector(kite::Ref*,
                                                                              const char* selectorName) {
    callbackName = stripSelectorColons(selectorName);
    return static_cast<kite::builder::KBMenuHandler>(&KBScriptCallbackProxy::menuItemHandler);
}

kite::extension::Control::Handler KBScriptCallbackProxy::onResolveControlSelector(kite::Ref*,
                                                                                  const char* selectorName) {
    callbackName = stripSelectorColons(selectorName);
    return static_cast<kite::extension::Control::Handler>(&KBScriptCallbackProxy::controlHandler);
}

bool KBScriptCallbackProxy::onAssignMemberVariable(kite::Ref*, const char*, kite::Node*) {
    return true;
}

kite::builder::KBSelectorResolver* KBScriptCallbackProxy::cloneResolver() {
    auto* clone = new KBScriptCallbackProxy();
    JS::Value owner = getOwner();
    // Rooting the owner needs a live context, so without one the clone has no owner. callbackName
    // is not copied: the clone's stays empty until it resolves a selector itself.
    if (ScriptingCore::hasInstance() && ScriptingCore::getInstance()->getGlobalContext()) {
        JS::RootedValue held(ScriptingCore::getInstance()->getGlobalContext(), owner);
        clone->setOwner(held);
    }
    return clone;
}

void KBScriptCallbackProxy::setOwner(JS::HandleValue owner) {
    // The new reference is built before the old one is released, so setting the same owner again
    // never leaves it unheld.
    _owner = std::make_unique<kite::script::ScriptReference>(owner, "KBScriptCallbackProxy_owner");
}

void KBScriptCallbackProxy::menuItemHandler(kite::Ref*) {
    callOwner();
}

void KBScriptCallbackProxy::controlHandler(kite::Ref*, kite::extension::Control::EventType) {
    callOwner();
}

void KBScriptCallbackProxy::callOwner() {
    if (!ScriptingCore::hasInstance()) return;
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    if (!cx || !getOwner().isObject()) return;
    // The owner's function may drop this proxy or set a new owner.
    const kite::ui::KeepAlive keep(this);
    JS::RootedValue owner(cx, getOwner());
    // A copy, because the called function may cause another selector to be resolved, which would
    // overwrite callbackName while its characters are in use.
    const std::string name = callbackName;
    core->executeFunctionWithOwner(owner, name.c_str(), 0, nullptr);
}

JSLayerLoader* JSLayerLoader::loader() {
    return kite::createAutoreleased<JSLayerLoader>([](JSLayerLoader*) { return true; });
}

kite::Node* JSLayerLoader::createNode(kite::Node*, kite::builder::KBReader*) {
    return KBScriptCallbackProxy::create();
}

void JSKBAnimationWrapper::animationCompleteCallback() {
    if (!ScriptingCore::hasInstance()) return;
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    if (!cx) return;
    JS::RootedValue function(cx, getJSCallbackFunc());
    JS::RootedValue target(cx, getJSCallbackThis());
    // Either value left undefined means there is nothing to call; a null target passes and is
    // called as no this.
    if (function.isUndefined() || target.isUndefined()) return;
    // A function that sets a new completion callback releases this wrapper.
    const kite::ui::KeepAlive keep(this);
    // A target that is no object is called as no this.
    if (!target.isObject()) target.setNull();
    core->executeJSFunctionWithThisObj(target, function);
}
