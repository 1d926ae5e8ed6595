#pragma once

#include "builder/NodeLoader.h"

namespace kite::builder {

// The properties of every menu item: "isEnabled" and the "block" callback. Makes no node itself.
class MenuItemLoader : public NodeLoader {
protected:
    MenuItemLoader() = default;

    void onHandlePropTypeCheck(Node* node, Node* parent, const char* propertyName, bool check,
                               KBReader* reader) override;
    // The callback calls the handler on the target while the target lives; the target is not
    // kept alive by the item.
    void onHandlePropTypeBlock(Node* node, Node* parent, const char* propertyName, BlockData* blockData,
                               KBReader* reader) override;
};

// "CCMenuItemImage": the normal, selected and disabled sprite frames.
class MenuItemImageLoader : public MenuItemLoader {
public:
    static MenuItemImageLoader* create();

protected:
    Node* createNode(Node* parent, KBReader* reader) override;
    void onHandlePropTypeSpriteFrame(Node* node, Node* parent, const char* propertyName,
                                     SpriteFrame* spriteFrame, KBReader* reader) override;
};

} // namespace kite::builder
