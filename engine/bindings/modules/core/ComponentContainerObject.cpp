/*
 * Pairs a raw container pointer with a weak reference to its owner and checks the owner at each
 * access.
 */
#include "bindings/modules/core/ComponentContainerObject.h"

#include "core/ComponentContainer.h"
#include "core/Node.h"

namespace kite::bind {

// Both pointers must belong together: the container has to be the one owned by this node, since
// the node's life is the only thing checked later.
ComponentContainerObject::ComponentContainerObject(ComponentContainer* container, Node* owner)
    : _container(container), _owner(owner) {}

// _container is never cleared, so after the node's death it dangles; callers must fetch it here
// anew each time and test for null.
ComponentContainer* ComponentContainerObject::container() const {
    return _owner ? _container : nullptr;
}

} // namespace kite::bind
