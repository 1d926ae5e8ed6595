#pragma once

#include "bindings/MozJS.h"
#include "bindings/ScriptReference.h"
#include "bindings/manual/CallbackWrapper.h"

#include "2d/layers/Layer.h"
#include "builder/KBOwnerProtocols.h"
#include "builder/LayerLoader.h"

#include <memory>
#include <string>

// A layer that answers a document's callbacks and member variables when it is the document's
// root or owner: every menu-item and control callback bound to it calls the function of that
// name (the last name resolved, colons removed) on its script owner; member variables are
// accepted and dropped. The owner is traced while the proxy holds it; with no object as owner
// the handlers call nothing.
class KBScriptCallbackProxy : public kite::Layer,
                              public kite::builder::KBSelectorResolver,
                              public kite::builder::KBMemberVariableAssigner {
public:
    // Initialised as a layer and autoreleased; null when that fails.
    static KBScriptCallbackProxy* create();

    kite::builder::KBMenuHandler onResolveMenuItemSelector(kite::Ref* target,
                                                           const char* selectorName) override;
    kite::extension::Control::Handler onResolveControlSelector(kite::Ref* target,
                                                               const char* selectorName) override;
    bool onAssignMemberVariable(kite::Ref* target, const char* memberVariableName, kite::Node* node) override;
    // A new proxy with this one's owner, neither initialised nor autoreleased: the caller owns it.
    virtual kite::builder::KBSelectorResolver* cloneResolver();

    void menuItemHandler(kite::Ref* sender);
    void controlHandler(kite::Ref* sender, kite::extension::Control::EventType event);

    void setOwner(JS::HandleValue owner);
    JS::Value getOwner() const { return _owner ? _owner->get() : JS::UndefinedValue(); }
    const std::string& getCallbackName() const { return callbackName; }

    // Removes every ":" of the name.
    static std::string stripSelectorColons(const char* name);

    std::string callbackName;

private:
    void callOwner();

    std::unique_ptr<kite::script::ScriptReference> _owner;
};

// The node loader of the empty class name: layers made as callback proxies.
class JSLayerLoader : public kite::builder::LayerLoader {
public:
    static JSLayerLoader* loader();

protected:
    kite::Node* createNode(kite::Node* parent, kite::builder::KBReader* reader) override;
};

// Calls a script function with its this value when a sequence of the manager completes.
class JSKBAnimationWrapper : public JSCallbackWrapper {
public:
    void animationCompleteCallback();
};
