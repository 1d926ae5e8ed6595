// Layout parameters (linear and relative kinds) and the layout with its background, clipping,
// layout type and focus passing. Margins are the hand-written layer's.
#include "bindings/modules/ui/UiModule.h"

#include "ui/Layout.h"
#include "ui/LayoutParameter.h"

namespace kite::bind {

using ui::Layout;
using ui::LayoutParameter;
using ui::LinearLayoutParameter;
using ui::RelativeLayoutParameter;

// The base of the two parameter kinds below. Cloning, the type query and property copying are
// listed once here, and the derived tables name this class as parent and add only their own
// properties. None of the three parameter tables calls c.ctor(), unlike the widget tables.
KITE_CLASS(UiModule, LayoutParameter, declareLayoutParameter) {
    c.constructor<>();
    c.method("clone", KITE_FN(&Self::clone));
    c.method("getLayoutType", KITE_FN(&Self::getLayoutType));
    c.method("createCloneInstance", KITE_FN(&Self::createCloneInstance));
    // The signature is written out by hand, with the model typed as the base class, so a linear or
    // a relative parameter fits as well.
    c.method("copyProperties", [](LayoutParameter& p, LayoutParameter* model) { p.copyProperties(model); });
    c.staticMethod("create", KITE_FN(&Self::create));
}

// create is listed in each of the three parameter tables because Self differs in each.
// &Self::create is looked up in LinearLayoutParameter first here, not in the base.
KITE_CLASS(UiModule, LinearLayoutParameter, declareLinearLayoutParameter) {
    c.parent<LayoutParameter>();
    c.constructor<>();
    c.method("setGravity", KITE_FN(&Self::setGravity));
    c.method("getGravity", KITE_FN(&Self::getGravity));
    c.staticMethod("create", KITE_FN(&Self::create));
}

KITE_CLASS(UiModule, RelativeLayoutParameter, declareRelativeLayoutParameter) {
    c.parent<LayoutParameter>();
    c.constructor<>();
    c.method("setAlign", KITE_FN(&Self::setAlign));
    c.method("getAlign", KITE_FN(&Self::getAlign));
    // Two separate names follow, each with its own setter and getter. Keep the pairs uncrossed
    // when editing: a mix-up compiles whenever the signatures match.
    c.method("setRelativeToWidgetName", KITE_FN(&Self::setRelativeToWidgetName));
    c.method("getRelativeToWidgetName", KITE_FN(&Self::getRelativeToWidgetName));
    c.method("setRelativeName", KITE_FN(&Self::setRelativeName));
    c.method("getRelativeName", KITE_FN(&Self::getRelativeName));
    c.staticMethod("create", KITE_FN(&Self::create));
}

// Builds the script class for Layout over Widget. The ScrollView and PageView tables name Layout
// as their parent, and ListView reaches it through ScrollView, so a row changed or removed here
// affects those containers too.
KITE_CLASS(UiModule, Layout, declareLayout) {
    c.parent<ui::Widget>();
    c.constructor<>();
    // Background colour.
    c.method("setBackGroundColorType", KITE_FN(&Self::setBackGroundColorType));
    c.method("getBackGroundColorType", KITE_FN(&Self::getBackGroundColorType));
    // Takes one colour or two, told apart by the argument count. Both casts are needed because
    // &Layout::setBackGroundColor alone would not say which overload is meant.
    c.method(
        "setBackGroundColor", "setBackGroundColor",
        overloads(KITE_SELECT(void(Layout::*)(const Color3B&), &Layout::setBackGroundColor),
                  KITE_SELECT(void(Layout::*)(const Color3B&, const Color3B&), &Layout::setBackGroundColor)));
    // The one-colour value and the start and end colours are read by separate getters, so the two
    // forms of the setter have no common getter.
    c.method("getBackGroundColor", KITE_FN(&Self::getBackGroundColor));
    c.method("getBackGroundStartColor", KITE_FN(&Self::getBackGroundStartColor));
    c.method("getBackGroundEndColor", KITE_FN(&Self::getBackGroundEndColor));
    c.method("setBackGroundColorOpacity", KITE_FN(&Self::setBackGroundColorOpacity));
    c.method("getBackGroundColorOpacity", KITE_FN(&Self::getBackGroundColorOpacity));
    c.method("setBackGroundColorVector", KITE_FN(&Self::setBackGroundColorVector));
    c.method("getBackGroundColorVector", KITE_FN(&Self::getBackGroundColorVector));
    // Background image.
    c.method("setBackGroundImage", "setBackGroundImage", KITE_FN(&Self::setBackGroundImage),
             Defaults<1, 0>{});
    c.method("removeBackGroundImage", KITE_FN(&Self::removeBackGroundImage));
    c.method("setBackGroundImageScale9Enabled", KITE_FN(&Self::setBackGroundImageScale9Enabled));
    c.method("isBackGroundImageScale9Enabled", KITE_FN(&Self::isBackGroundImageScale9Enabled));
    // The image insets have a setter and a getter of their own, apart from the switch for
    // nine-slice above. Nothing in the table ties the two together.
    c.method("setBackGroundImageCapInsets", KITE_FN(&Self::setBackGroundImageCapInsets));
    c.method("getBackGroundImageCapInsets", KITE_FN(&Self::getBackGroundImageCapInsets));
    c.method("setBackGroundImageColor", KITE_FN(&Self::setBackGroundImageColor));
    c.method("getBackGroundImageColor", KITE_FN(&Self::getBackGroundImageColor));
    c.method("setBackGroundImageOpacity", KITE_FN(&Self::setBackGroundImageOpacity));
    c.method("getBackGroundImageOpacity", KITE_FN(&Self::getBackGroundImageOpacity));
    c.method("getBackGroundImageTextureSize", KITE_FN(&Self::getBackGroundImageTextureSize));
    // Clipping, layout and focus.
    c.method("setClippingEnabled", KITE_FN(&Self::setClippingEnabled));
    c.method("isClippingEnabled", KITE_FN(&Self::isClippingEnabled));
    c.method("setClippingType", KITE_FN(&Self::setClippingType));
    c.method("getClippingType", KITE_FN(&Self::getClippingType));
    c.method("setLayoutType", KITE_FN(&Self::setLayoutType));
    // LayoutParameter has a row of the same name, but the two classes share no parent in these
    // tables, so neither row hides the other.
    c.method("getLayoutType", KITE_FN(&Self::getLayoutType));
    c.method("requestDoLayout", KITE_FN(&Self::requestDoLayout));
    c.method("setLoopFocus", KITE_FN(&Self::setLoopFocus));
    c.method("isLoopFocus", KITE_FN(&Self::isLoopFocus));
    c.method("setPassFocusToChild", KITE_FN(&Self::setPassFocusToChild));
    c.method("isPassFocusToChild", KITE_FN(&Self::isPassFocusToChild));
    c.ctor();
    c.staticMethod("create", KITE_FN(&Self::create));
    // The lambda returns the new layout as a plain Ref pointer, so this row's result type is Ref,
    // while the create row above keeps the type that Layout::create declares.
    c.staticMethod("createInstance", []() -> Ref* { return Layout::create(); });
}

} // namespace kite::bind
