#pragma once

#include "base/Ref.h"
#include "base/WeakRef.h"

namespace kite {
class ComponentContainer;
class Node;
} // namespace kite

namespace kite::bind {

// What scripts would hold as a cc.ComponentContainer: the container has no reference count and
// dies with its node, so this stands for it and reaches it only while that node lives.
class ComponentContainerObject : public Ref {
public:
    ComponentContainerObject(ComponentContainer* container, Node* owner);
    // Null once the owner node has died.
    ComponentContainer* container() const;

private:
    ComponentContainer* _container;
    WeakRef<Ref> _owner;
};

} // namespace kite::bind
