#pragma once

#include "base/Ref.h"
#include "base/Value.h"
#include "extension/Control.h"

namespace kite {
class Node;
}

namespace kite::builder {

class NodeLoader;

// Member callbacks that documents bind by selector name; null means not resolved.
using KBMenuHandler = void (Ref::*)(Ref* sender);
using KBCallFuncHandler = void (Ref::*)(Node* sender);
// The completion callback of a timeline manager.
using KBCompletedHandler = void (Ref::*)();

// Receives a document's outlets and custom properties.
class KBMemberVariableAssigner {
public:
    virtual ~KBMemberVariableAssigner() = default;
    // True when the member was assigned.
    virtual bool onAssignMemberVariable(Ref* target, const char* memberVariableName, Node* node) = 0;
    virtual bool onAssignCustomProperty(Ref* target, const char* propertyName, const Value& value) {
        (void)target;
        (void)propertyName;
        (void)value;
        return false;
    }
};

// Turns a document's selector names into member callbacks of a target.
class KBSelectorResolver {
public:
    virtual ~KBSelectorResolver() = default;
    virtual KBMenuHandler onResolveMenuItemSelector(Ref* target, const char* selectorName) = 0;
    virtual KBCallFuncHandler onResolveCallFuncSelector(Ref* target, const char* selectorName) {
        (void)target;
        (void)selectorName;
        return nullptr;
    }
    virtual extension::Control::Handler onResolveControlSelector(Ref* target, const char* selectorName) = 0;
};

// Hears of each node the reader has finished loading.
class NodeLoaderListener {
public:
    virtual ~NodeLoaderListener() = default;
    virtual void onNodeLoaded(Node* node, NodeLoader* loader) = 0;
};

} // namespace kite::builder
