#pragma once

#include "builder/ColouredNodeLoader.h"

namespace kite::builder {

// "CCLabelTTF": a label with a system font; colour, opacity, blend function, font name and
// size, text, alignments and dimensions.
class LabelTTFLoader : public ColouredNodeLoader<NodeLoader> {
public:
    static LabelTTFLoader* create();

protected:
    Node* createNode(Node* parent, KBReader* reader) override;
    void onHandlePropTypeFontTTF(Node* node, Node* parent, const char* propertyName, const char* fontTTF,
                                 KBReader* reader) override;
    void onHandlePropTypeText(Node* node, Node* parent, const char* propertyName, const char* text,
                              KBReader* reader) override;
    // A font size beyond what the text renderer takes is logged and not applied.
    void onHandlePropTypeFloatScale(Node* node, Node* parent, const char* propertyName, float floatScale,
                                    KBReader* reader) override;
    // Each alignment keeps the other one as it is.
    void onHandlePropTypeIntegerLabeled(Node* node, Node* parent, const char* propertyName,
                                        int integerLabeled, KBReader* reader) override;
    // Whole points toward zero; negative or not-a-number sizes give 0.
    void onHandlePropTypeSize(Node* node, Node* parent, const char* propertyName, const Size& size,
                              KBReader* reader) override;
};

} // namespace kite::builder
