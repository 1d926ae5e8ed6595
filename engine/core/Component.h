#pragma once

#include "base/Ref.h"
#include "base/WeakRef.h"

#include <string>

namespace kite {

class Node;

// A component's owner: read as a Node*, null once the node has died.
class ComponentOwner {
public:
    ComponentOwner& operator=(Node* node);
    operator Node*() const;
    Node* operator->() const { return *this; }

private:
    WeakRef<Ref> _node;
    Node* _object = nullptr;
};

// Behaviour attached to a node by name. The owner's component container drives it: onEnter
// when added, update every frame of the owner's update, onExit when removed. Components of
// a script-extended class forward these to the script engine.
class Component : public Ref {
public:
    // Constructed and initialised, autoreleased; null when init fails.
    static Component* create();

    Component();
    ~Component() override;

    virtual bool init();
    virtual void onEnter();
    virtual void onExit();
    virtual void update(float delta);
    // Reads nothing; true.
    virtual bool serialize(void* data);
    // Stored only: nothing in the engine consults it.
    virtual bool isEnabled() const;
    virtual void setEnabled(bool enabled);

    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    // The node the component is attached to, or null (also once that node died); not retained.
    Node* getOwner() const { return _owner; }
    void setOwner(Node* owner) { _owner = owner; }

protected:
    ComponentOwner _owner;
    std::string _name;
    bool _enabled = true;
    // The installed script engine's type at construction, 0 without an engine.
    int _scriptType = 0;
};

} // namespace kite
