#pragma once

#include "builder/NodeLoader.h"

namespace kite::builder {

// "KBFile": the placeholder of an embedded document; its "kbFile" property is the document.
class KBFileLoader : public NodeLoader {
public:
    static KBFileLoader* create();

protected:
    Node* createNode(Node* parent, KBReader* reader) override;
    // Only a placeholder takes "kbFile" (a null root included); on any other node, the extra
    // properties' embedded root among them, the name is unexpected.
    void onHandlePropTypeKBFile(Node* node, Node* parent, const char* propertyName, Node* kbFileNode,
                                KBReader* reader) override;
    KBDirectProperties directProperties() const override;
};

} // namespace kite::builder
