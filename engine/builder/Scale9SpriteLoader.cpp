/*
 * Builds nine-slice sprites and feeds them their frame, preferred size and insets from a document.
 * Handlers match on the property name and pass what they don't know to NodeLoader, naming it
 * explicitly, which bypasses the ColouredNodeLoader layer in between. Two properties are
 * deliberately swallowed here, so that they don't reach the base handlers.
 */
#include "builder/Scale9SpriteLoader.h"

#include "2d/nodes/Scale9Sprite.h"
#include "base/CreateAutoreleased.h"

namespace kite::builder {

using extension::Scale9Sprite;

Scale9SpriteLoader* Scale9SpriteLoader::create() {
    return createAutoreleased<Scale9SpriteLoader>([](Scale9SpriteLoader*) { return true; });
}

Node* Scale9SpriteLoader::createNode(Node*, KBReader*) {
    Scale9Sprite* sprite = Scale9Sprite::create();
    // The anchor is set at creation, before the node is handed back to receive properties. A
    // failed create skips this and returns null to the caller.
    if (sprite) sprite->setAnchorPoint(Vec2::ZERO);
    return sprite;
}

void Scale9SpriteLoader::onHandlePropTypeSpriteFrame(Node* node, Node* parent, const char* propertyName,
                                                     SpriteFrame* spriteFrame, KBReader* reader) {
    auto* sprite = dynamic_cast<Scale9Sprite*>(node);
    if (sprite && isPropertyName(propertyName, "spriteFrame")) {
        // The null test is nested, not joined to the condition above, so a missing frame ends here
        // and is not passed to the base handler.
        if (spriteFrame) sprite->setSpriteFrame(spriteFrame);
    } else {
        NodeLoader::onHandlePropTypeSpriteFrame(node, parent, propertyName, spriteFrame, reader);
    }
}

void Scale9SpriteLoader::onHandlePropTypeBlendFunc(Node* node, Node* parent, const char* propertyName,
                                                   const BlendFunc& blendFunc, KBReader* reader) {
    // The name is tested without looking at the node's type, so blendFunc stops here for any node.
    if (!isPropertyName(propertyName, "blendFunc"))
        NodeLoader::onHandlePropTypeBlendFunc(node, parent, propertyName, blendFunc, reader);
}

void Scale9SpriteLoader::onHandlePropTypeSize(Node* node, Node* parent, const char* propertyName,
                                              const Size& size, KBReader* reader) {
    auto* sprite = dynamic_cast<Scale9Sprite*>(node);
    // Caught by an empty branch because the final else would otherwise hand contentSize to
    // NodeLoader.
    if (isPropertyName(propertyName, "contentSize")) {
        // The preferred size sizes the sprite.
    } else if (sprite && isPropertyName(propertyName, "preferedSize")) {
        // The property name is matched with this one-r spelling, so correcting the string would
        // stop it matching documents that use it.
        sprite->setPreferredSize(size);
    } else {
        NodeLoader::onHandlePropTypeSize(node, parent, propertyName, size, reader);
    }
}

void Scale9SpriteLoader::onHandlePropTypeFloat(Node* node, Node* parent, const char* propertyName,
                                               float value, KBReader* reader) {
    auto* sprite = dynamic_cast<Scale9Sprite*>(node);
    // Stays null when the node is not a Scale9Sprite or the name is not an inset, which leaves a
    // single fallback at the end. For example, "insetTop" with 12 selects setInsetTop, which is
    // then called with 12.
    void (Scale9Sprite::*setter)(float) = nullptr;
    if (sprite && isPropertyName(propertyName, "insetLeft"))
        setter = &Scale9Sprite::setInsetLeft;
    else if (sprite && isPropertyName(propertyName, "insetTop"))
        setter = &Scale9Sprite::setInsetTop;
    else if (sprite && isPropertyName(propertyName, "insetRight"))
        setter = &Scale9Sprite::setInsetRight;
    else if (sprite && isPropertyName(propertyName, "insetBottom"))
        setter = &Scale9Sprite::setInsetBottom;
    // A non-null setter implies a non-null sprite, since each branch that assigns one tests sprite
    // first.
    if (setter)
        (sprite->*setter)(value);
    else
        NodeLoader::onHandlePropTypeFloat(node, parent, propertyName, value, reader);
}

} // namespace kite::builder
