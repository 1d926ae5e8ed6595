// Menus and their items: the plain, label, atlas-font, font, sprite, image and toggle items and
// the menu. The init rows take the click callback last; the hand-written layer adds the creators,
// setCallback and the row and column alignments.
#include "bindings/manual/CallFuncBindings.h"
#include "bindings/manual/NodeFunctions.h"
#include "bindings/manual/VariadicCreators.h"
#include "bindings/modules/core/CoreModule.h"

#include "2d/layers/Layer.h"
#include "2d/sprites/SpriteFrame.h"
#include "actions/menus/Menu.h"
#include "actions/menus/MenuItem.h"
#include "actions/menus/MenuItemSprite.h"

namespace kite::bind {

// The common base of the items below: enabling, selection, activation and the click callback are
// declared here and reach the other item classes through their parent entries.
KITE_CLASS(CoreModule, MenuItem, declareMenuItem) {
    c.parent<Node>();
    c.constructor<>();
    c.method("setEnabled", KITE_FN(&Self::setEnabled));
    c.method("activate", KITE_FN(&Self::activate));
    c.method("initWithCallback", KITE_FN(&Self::initWithCallback));
    c.method("isEnabled", KITE_FN(&Self::isEnabled));
    c.method("selected", KITE_FN(&Self::selected));
    c.method("isSelected", KITE_FN(&Self::isSelected));
    c.method("unselected", KITE_FN(&Self::unselected));
    c.method("rect", KITE_FN(&Self::rect));
    c.ctor();
    // The callback can be given at init or changed later through this native, which the derived
    // items inherit along with the other rows.
    c.shared("setCallback", js_kite_setCallback, 2);
    c.sharedStatic("create", js_kite_MenuItem_create, 1);
}

// Adds the label, its text and its disabled colour to the plain item. The atlas-font and font
// items both derive from this entry, so a row changed here changes for them too.
KITE_CLASS(CoreModule, MenuItemLabel, declareMenuItemLabel) {
    c.parent<MenuItem>();
    c.constructor<>();
    c.method("setLabel", KITE_FN(&Self::setLabel));
    c.method("getDisabledColor", KITE_FN(&Self::getDisabledColor));
    c.method("setString", KITE_FN(&Self::setString));
    c.method("initWithLabel", KITE_FN(&Self::initWithLabel));
    c.method("setDisabledColor", KITE_FN(&Self::setDisabledColor));
    c.method("getLabel", KITE_FN(&Self::getLabel));
    c.ctor();
    c.sharedStatic("create", js_kite_MenuItemLabel_create, 1);
}

// The first character of the map comes as an int whose low byte is taken.
KITE_CLASS(CoreModule, MenuItemAtlasFont, declareMenuItemAtlasFont) {
    c.parent<MenuItemLabel>();
    c.constructor<>();
    // The script passes a character code, not a string: 48 selects '0', and 304, which is 256 +
    // 48, selects '0' as well because the cast keeps the low byte. The lambda exists for this
    // cast; the other arguments pass through unchanged and in order.
    c.method("initWithString",
             [](MenuItemAtlasFont& item, const std::string& text, const std::string& charMapFile,
                int itemWidth, int itemHeight, int startCharMap, const MenuItem::Callback& callback) {
                 return item.initWithString(text, charMapFile, itemWidth, itemHeight,
                                            static_cast<char>(startCharMap), callback);
             });
    c.ctor();
    c.sharedStatic("create", js_kite_CCMenuItemAtlasFont_create, 1);
}

// The methods read and set one item's font, the statics of the same names the defaults that
// later items take.
KITE_CLASS(CoreModule, MenuItemFont, declareMenuItemFont) {
    c.parent<MenuItemLabel>();
    c.constructor<>();
    // The first string is the script name and the second the name the row reports, here that of
    // the C++ method. A method and a static can share a script name because one belongs to the
    // instances and the other to the constructor: item.setFontSize(20) reaches setFontSizeObj on
    // that item, MenuItemFont.setFontSize(20) the static setter.
    c.method("setFontName", "setFontNameObj", KITE_FN(&Self::setFontNameObj));
    c.method("getFontSize", "getFontSizeObj", KITE_FN(&Self::getFontSizeObj));
    c.method("setFontSize", "setFontSizeObj", KITE_FN(&Self::setFontSizeObj));
    c.method("initWithString", KITE_FN(&Self::initWithString));
    c.method("getFontName", "getFontNameObj", KITE_FN(&Self::getFontNameObj));
    // These statics bind the C++ functions of the same names, without the Obj ending that the
    // per-item methods carry. Mixing up the two sets would make a call meant for one item change
    // the shared default.
    c.staticMethod("setFontName", KITE_FN(&Self::setFontName));
    c.staticMethod("getFontSize", KITE_FN(&Self::getFontSize));
    c.staticMethod("getFontName", KITE_FN(&Self::getFontName));
    c.staticMethod("setFontSize", KITE_FN(&Self::setFontSize));
    c.ctor();
    c.sharedStatic("create", js_kite_MenuItemFont_create, 1);
}

// Three images stand for the normal, selected and disabled states, each with its own getter and
// setter.
KITE_CLASS(CoreModule, MenuItemSprite, declareMenuItemSprite) {
    c.parent<MenuItem>();
    c.constructor<>();
    // setEnabled, selected and unselected are declared again although MenuItem has them. On a
    // sprite item, script lookup finds these rows before the parent's.
    c.method("setEnabled", KITE_FN(&Self::setEnabled));
    c.method("selected", KITE_FN(&Self::selected));
    c.method("setNormalImage", KITE_FN(&Self::setNormalImage));
    c.method("setDisabledImage", KITE_FN(&Self::setDisabledImage));
    c.method("initWithNormalSprite", KITE_FN(&Self::initWithNormalSprite));
    c.method("setSelectedImage", KITE_FN(&Self::setSelectedImage));
    c.method("getDisabledImage", KITE_FN(&Self::getDisabledImage));
    c.method("getSelectedImage", KITE_FN(&Self::getSelectedImage));
    c.method("getNormalImage", KITE_FN(&Self::getNormalImage));
    c.method("unselected", KITE_FN(&Self::unselected));
    c.ctor();
    c.sharedStatic("create", js_kite_MenuItemSprite_create, 1);
}

// An image item is a sprite item whose three states can also be set from sprite frames. The image
// setters and getters come from the parent, and this table adds the frame setters.
KITE_CLASS(CoreModule, MenuItemImage, declareMenuItemImage) {
    c.parent<MenuItemSprite>();
    c.constructor<>();
    c.method("setDisabledSpriteFrame", KITE_FN(&Self::setDisabledSpriteFrame));
    c.method("setSelectedSpriteFrame", KITE_FN(&Self::setSelectedSpriteFrame));
    c.method("setNormalSpriteFrame", KITE_FN(&Self::setNormalSpriteFrame));
    // The argument-free init leaves the images to be set afterwards, through the frame setters
    // above or the parent's image setters; initWithNormalImage takes its arguments at once.
    c.method("init", [](MenuItemImage& item) { return item.init(); });
    c.method("initWithNormalImage", KITE_FN(&Self::initWithNormalImage));
    c.ctor();
}

// The toggle holds a set of sub-items, given together through setSubItems or one by one through
// addSubItem, and one of them is current. The current one can be read as an index or as an item,
// but is set by index.
KITE_CLASS(CoreModule, MenuItemToggle, declareMenuItemToggle) {
    c.parent<MenuItem>();
    c.constructor<>();
    c.method("setSubItems", KITE_FN(&Self::setSubItems));
    c.method("initWithItem", KITE_FN(&Self::initWithItem));
    c.method("getSelectedIndex", KITE_FN(&Self::getSelectedIndex));
    c.method("addSubItem", KITE_FN(&Self::addSubItem));
    c.method("getSelectedItem", KITE_FN(&Self::getSelectedItem));
    c.method("setSelectedIndex", KITE_FN(&Self::setSelectedIndex));
    c.ctor();
    // Published as _create, like the creator of Menu, while the label, font and sprite items use
    // plain create. Scripts that call it depend on the underscore.
    c.sharedStatic("_create", js_kite_MenuItemToggle_create, 1);
}

// A menu is a Layer and not a MenuItem, so it inherits no enabling rows and declares its own
// setEnabled and isEnabled.
KITE_CLASS(CoreModule, Menu, declareMenu) {
    c.parent<Layer>();
    c.constructor<>();
    c.method("initWithArray", KITE_FN(&Self::initWithArray));
    c.method("setEnabled", KITE_FN(&Self::setEnabled));
    c.method("alignItemsVertically", KITE_FN(&Self::alignItemsVertically));
    c.method("isEnabled", KITE_FN(&Self::isEnabled));
    // Passes no items; initWithArray is the init row that takes them.
    c.method("init", [](Menu& menu) { return menu.init(); });
    // Padding has a row of its own instead of an optional argument on alignItemsHorizontally; the
    // vertical pair is split in the same way.
    c.method("alignItemsHorizontallyWithPadding", KITE_FN(&Self::alignItemsHorizontallyWithPadding));
    c.method("alignItemsVerticallyWithPadding", KITE_FN(&Self::alignItemsVerticallyWithPadding));
    c.method("alignItemsHorizontally", KITE_FN(&Self::alignItemsHorizontally));
    c.ctor();
    c.shared("alignItemsInRows", js_kite_CCMenu_alignItemsInRows, 1);
    c.shared("alignItemsInColumns", js_kite_CCMenu_alignItemsInColumns, 1);
    c.sharedStatic("_create", js_kite_Menu_create, 0);
}

} // namespace kite::bind
