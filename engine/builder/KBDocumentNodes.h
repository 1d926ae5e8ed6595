#pragma once

#include <vector>

#include "base/Vector.h"
#include "base/WeakRef.h"
#include "core/Node.h"

namespace kite::builder {

// The nodes of a document's outlet or callback list, in order. Each is held, but the document's
// own root only weakly: the root holds its animation manager (its user object), and a root held
// back by its manager would keep both alive for ever.
class KBDocumentNodes {
public:
    void add(Node* node, Node* root);
    // The manager's root changed: a listed node that is now the root is no longer held.
    void rootChanged(Node* root);
    // The listed nodes that are alive, in order.
    Vector<Node*> nodes() const;
    size_t size() const { return _order.size(); }
    void clear();

private:
    std::vector<WeakRef<Node>> _order;
    Vector<Node*> _held;
};

} // namespace kite::builder
