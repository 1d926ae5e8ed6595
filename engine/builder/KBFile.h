#pragma once

#include "core/Node.h"

namespace kite::builder {

// The placeholder of an embedded document; holds the embedded root until the reader moves the
// placeholder's place in the tree to it.
class KBFile : public Node {
public:
    static KBFile* create();

    KBFile() = default;
    ~KBFile() override;

    Node* getKBFileNode() const { return _kbFileNode; }
    // Retains the new node, then releases the old one.
    void setKBFileNode(Node* node);

private:
    Node* _kbFileNode = nullptr;
};

} // namespace kite::builder
