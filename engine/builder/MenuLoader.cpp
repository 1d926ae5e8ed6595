/*
 * Creates menus and resets their size after creation, so that a menu stays at zero until a
 * "contentSize" property sets it.
 */
#include "builder/MenuLoader.h"

#include "actions/menus/Menu.h"
#include "base/CreateAutoreleased.h"

namespace kite::builder {

MenuLoader* MenuLoader::create() {
    return createAutoreleased<MenuLoader>([](MenuLoader*) { return true; });
}

Node* MenuLoader::createNode(Node*, KBReader*) {
    Menu* menu = Menu::create();
    if (menu) menu->setContentSize(Size::ZERO);
    return menu;
}

} // namespace kite::builder
