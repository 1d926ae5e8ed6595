#pragma once

#include "builder/NodeLoader.h"

namespace kite::builder {

// "CCScrollView": view size (from "contentSize"), clipping, bouncing, the container from an
// embedded document, scale and direction.
class ScrollViewLoader : public NodeLoader {
public:
    static ScrollViewLoader* create();

protected:
    Node* createNode(Node* parent, KBReader* reader) override;
    void onHandlePropTypeSize(Node* node, Node* parent, const char* propertyName, const Size& size,
                              KBReader* reader) override;
    void onHandlePropTypeCheck(Node* node, Node* parent, const char* propertyName, bool check,
                               KBReader* reader) override;
    // A document that did not load changes nothing.
    void onHandlePropTypeKBFile(Node* node, Node* parent, const char* propertyName, Node* kbFileNode,
                                KBReader* reader) override;
    void onHandlePropTypeFloat(Node* node, Node* parent, const char* propertyName, float value,
                               KBReader* reader) override;
    void onHandlePropTypeIntegerLabeled(Node* node, Node* parent, const char* propertyName,
                                        int integerLabeled, KBReader* reader) override;
};

} // namespace kite::builder
