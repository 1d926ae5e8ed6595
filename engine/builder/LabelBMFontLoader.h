#pragma once

#include "builder/ColouredNodeLoader.h"

namespace kite::builder {

// "CCLabelBMFont": a label with a bitmap font; colour, opacity, blend function, font file and
// text.
class LabelBMFontLoader : public ColouredNodeLoader<NodeLoader> {
public:
    static LabelBMFontLoader* create();

protected:
    Node* createNode(Node* parent, KBReader* reader) override;
    // The file arrives with the root path in front; an empty one is not applied.
    void onHandlePropTypeFntFile(Node* node, Node* parent, const char* propertyName, const char* fntFile,
                                 KBReader* reader) override;
    void onHandlePropTypeText(Node* node, Node* parent, const char* propertyName, const char* text,
                              KBReader* reader) override;
};

} // namespace kite::builder
