#pragma once

#include "builder/ColouredNodeLoader.h"

namespace kite::builder {

// "CCScale9Sprite", anchored at (0, 0): sprite frame, colour, opacity, preferred size and the
// four insets. Its blend function and content size are accepted and ignored (the preferred
// size sizes it).
class Scale9SpriteLoader : public ColouredNodeLoader<NodeLoader> {
public:
    static Scale9SpriteLoader* create();

protected:
    Node* createNode(Node* parent, KBReader* reader) override;
    // A null frame leaves the sprite as it is.
    void onHandlePropTypeSpriteFrame(Node* node, Node* parent, const char* propertyName,
                                     SpriteFrame* spriteFrame, KBReader* reader) override;
    void onHandlePropTypeBlendFunc(Node* node, Node* parent, const char* propertyName,
                                   const BlendFunc& blendFunc, KBReader* reader) override;
    void onHandlePropTypeSize(Node* node, Node* parent, const char* propertyName, const Size& size,
                              KBReader* reader) override;
    void onHandlePropTypeFloat(Node* node, Node* parent, const char* propertyName, float value,
                               KBReader* reader) override;
};

} // namespace kite::builder
