/*
 * Applies the enabled state, the callback and the sprite frames of menu items. A handler claims a
 * property only if the node has the expected item class and the name matches; otherwise the base
 * class gets it. The callback is set up while the record is read but runs later, so it holds its
 * own copies of what it needs.
 */
#include "builder/MenuItemLoader.h"

#include "actions/menus/MenuItemSprite.h"
#include "base/CreateAutoreleased.h"
#include "base/WeakRef.h"
#include "builder/LoaderPropertyNames.h"

namespace kite::builder {

void MenuItemLoader::onHandlePropTypeCheck(Node* node, Node* parent, const char* propertyName, bool check,
                                           KBReader* reader) {
    auto* item = dynamic_cast<MenuItem*>(node);
    if (item && isPropertyName(propertyName, "isEnabled")) {
        item->setEnabled(check);
    } else {
        NodeLoader::onHandlePropTypeCheck(node, parent, propertyName, check, reader);
    }
}

void MenuItemLoader::onHandlePropTypeBlock(Node* node, Node* parent, const char* propertyName,
                                           BlockData* blockData, KBReader* reader) {
    auto* item = dynamic_cast<MenuItem*>(node);
    if (!item || !isPropertyName(propertyName, "block")) {
        NodeLoader::onHandlePropTypeBlock(node, parent, propertyName, blockData, reader);
        return;
    }
    // An unresolved selector leaves the item's callback as it was, with nothing logged, since the
    // name itself was recognised.
    if (!blockData || !blockData->selMenuHandler || !blockData->target) return;
    // Target and handler are copied out because the lambda outlives this call, while blockData
    // need not.
    const WeakRef<Ref> target(blockData->target);
    const KBMenuHandler handler = blockData->selMenuHandler;
    item->setCallback([target, handler](Ref* sender) {
        // If the target has been destroyed since, activating the item does nothing.
        if (Ref* alive = target.get()) (alive->*handler)(sender);
    });
}

MenuItemImageLoader* MenuItemImageLoader::create() {
    return createAutoreleased<MenuItemImageLoader>([](MenuItemImageLoader*) { return true; });
}

Node* MenuItemImageLoader::createNode(Node*, KBReader*) {
    return MenuItemImage::create();
}

void MenuItemImageLoader::onHandlePropTypeSpriteFrame(Node* node, Node* parent, const char* propertyName,
                                                      SpriteFrame* spriteFrame, KBReader* reader) {
    auto* item = dynamic_cast<MenuItemImage*>(node);
    // Null means that no name matched. Choosing the setter apart from calling it lets a recognised
    // name with a null frame be skipped quietly instead of being logged as unexpected.
    void (MenuItemImage::*setter)(SpriteFrame*) = nullptr;
    if (item && isPropertyName(propertyName, "normalSpriteFrame"))
        setter = &MenuItemImage::setNormalSpriteFrame;
    else if (item && isPropertyName(propertyName, "selectedSpriteFrame"))
        setter = &MenuItemImage::setSelectedSpriteFrame;
    else if (item && isPropertyName(propertyName, "disabledSpriteFrame"))
        setter = &MenuItemImage::setDisabledSpriteFrame;
    if (!setter) {
        MenuItemLoader::onHandlePropTypeSpriteFrame(node, parent, propertyName, spriteFrame, reader);
        return;
    }
    if (spriteFrame) (item->*setter)(spriteFrame);
}

} // namespace kite::builder
