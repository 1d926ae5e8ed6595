/*
 * Keeps listed nodes in order through weak references, with a second list holding all but the
 * root. Dead nodes are skipped on reading, so nodes() can return fewer than size() counts.
 */
#include "builder/KBDocumentNodes.h"

namespace kite::builder {

void KBDocumentNodes::add(Node* node, Node* root) {
    if (!node) return;
    _order.emplace_back(node);
    if (node != root) _held.pushBack(node);
}

void KBDocumentNodes::rootChanged(Node* root) {
    if (root && _held.contains(root)) _held.eraseObject(root, true);
}

Vector<Node*> KBDocumentNodes::nodes() const {
    Vector<Node*> live;
    for (const WeakRef<Node>& node : _order) {
        if (Node* alive = node.get()) live.pushBack(alive);
    }
    return live;
}

void KBDocumentNodes::clear() {
    _order.clear();
    _held.clear();
}

} // namespace kite::builder
