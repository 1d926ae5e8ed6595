#pragma once

#include "base/Map.h"

#include <string>

namespace kite {

class Component;
class Node;

// The components of one node, stored by name. Owned by the node; the map is made on the
// first add, so a node without components carries none.
class ComponentContainer {
public:
    // The owner is not retained.
    explicit ComponentContainer(Node* owner);
    ComponentContainer(const ComponentContainer&) = delete;
    ComponentContainer& operator=(const ComponentContainer&) = delete;
    // Releases every component.
    virtual ~ComponentContainer();

    // Null when no component has that name.
    virtual Component* get(const std::string& name) const;
    // False, changing nothing, when the name is taken. Otherwise the component gets the
    // owner, is stored (retained) and enters at once, whether or not the owner is running.
    virtual bool add(Component* component);
    // False when absent; otherwise the component exits, loses its owner and is released.
    virtual bool remove(const std::string& name);
    // Every component exits and is released, and the owner's per-frame update stops.
    // Nothing without components.
    virtual void removeAll();
    // Updates every component, enabled or not, with the owner kept alive meanwhile.
    virtual void visit(float delta);

    bool isEmpty() const;

protected:
    Map<std::string, Component*>* _components = nullptr;
    Node* _owner = nullptr;
};

} // namespace kite
