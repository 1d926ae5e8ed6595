#pragma once

#include "builder/ColouredNodeLoader.h"

namespace kite::builder {

// "CCSprite": display frame, flip, colour, opacity and blend function.
class SpriteLoader : public ColouredNodeLoader<NodeLoader> {
public:
    static SpriteLoader* create();

protected:
    Node* createNode(Node* parent, KBReader* reader) override;
    // A null frame (one that did not load) leaves the sprite as it is.
    void onHandlePropTypeSpriteFrame(Node* node, Node* parent, const char* propertyName,
                                     SpriteFrame* spriteFrame, KBReader* reader) override;
    void onHandlePropTypeFlip(Node* node, Node* parent, const char* propertyName, const bool* flip,
                              KBReader* reader) override;
    KBDirectProperties directProperties() const override;
};

} // namespace kite::builder
