/*
 * Makes a Sprite for a document node and applies the frame and flip properties to it. Each handler
 * takes one property name, and only on a node that is a Sprite; any other case goes on to
 * NodeLoader.
 */
#include "builder/SpriteLoader.h"

#include "2d/sprites/Sprite.h"
#include "base/CreateAutoreleased.h"
#include "builder/LoaderPropertyNames.h"

#include <typeinfo>

namespace kite::builder {

SpriteLoader* SpriteLoader::create() {
    return createAutoreleased<SpriteLoader>([](SpriteLoader*) { return true; });
}

Node* SpriteLoader::createNode(Node*, KBReader*) {
    return Sprite::create();
}

KBDirectProperties SpriteLoader::directProperties() const {
    // typeid compares the dynamic type, so an object of a derived class gets NONE although it
    // inherits this method.
    return typeid(*this) == typeid(SpriteLoader) ? KBDirectProperties::COLOURED : KBDirectProperties::NONE;
}

void SpriteLoader::onHandlePropTypeSpriteFrame(Node* node, Node* parent, const char* propertyName,
                                               SpriteFrame* spriteFrame, KBReader* reader) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (sprite && isPropertyName(propertyName, "displayFrame")) {
        // A null frame still counts as handled and is not passed to the base handler.
        if (spriteFrame) sprite->setSpriteFrame(spriteFrame);
    } else {
        NodeLoader::onHandlePropTypeSpriteFrame(node, parent, propertyName, spriteFrame, reader);
    }
}

void SpriteLoader::onHandlePropTypeFlip(Node* node, Node* parent, const char* propertyName, const bool* flip,
                                        KBReader* reader) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (sprite && isPropertyName(propertyName, "flip")) {
        // flip must point to two values, the horizontal one first.
        sprite->setFlippedX(flip[0]);
        sprite->setFlippedY(flip[1]);
    } else {
        NodeLoader::onHandlePropTypeFlip(node, parent, propertyName, flip, reader);
    }
}

} // namespace kite::builder
