// The widget: sizes and positions, states and touch, layout parameters, focus, cloning.
#include "bindings/modules/ui/UiModule.h"

#include "base/Touch.h"
#include "ui/Widget.h"

namespace kite::bind {

using ui::Widget;

// Builds the script class for Widget over ProtectedNode. The other widget tables of the module
// name Widget as parent, directly or through Layout, so a row here is common to them unless their
// own table lists the name again. Removing or renaming one therefore reaches far beyond this file.
KITE_CLASS(UiModule, Widget, declareWidget) {
    c.parent<ProtectedNode>();
    c.constructor<>();
    // Size and position.
    c.method("setSizePercent", KITE_FN(&Self::setSizePercent));
    c.method("getSizePercent", KITE_FN(&Self::getSizePercent));
    // The custom, layout and virtual renderer sizes can only be read here. Of the size properties
    // in this table, just the percent and the type have setters.
    c.method("getCustomSize", KITE_FN(&Self::getCustomSize));
    c.method("getLayoutSize", KITE_FN(&Self::getLayoutSize));
    c.method("getVirtualRendererSize", KITE_FN(&Self::getVirtualRendererSize));
    c.method("setSizeType", KITE_FN(&Self::setSizeType));
    c.method("getSizeType", KITE_FN(&Self::getSizeType));
    c.method("setPositionPercent", KITE_FN(&Self::setPositionPercent));
    c.method("getPositionPercent", KITE_FN(&Self::getPositionPercent));
    c.method("setPositionType", KITE_FN(&Self::setPositionType));
    c.method("getPositionType", KITE_FN(&Self::getPositionType));
    c.method("getWorldPosition", KITE_FN(&Self::getWorldPosition));
    c.method("getLeftBoundary", KITE_FN(&Self::getLeftBoundary));
    c.method("getRightBoundary", KITE_FN(&Self::getRightBoundary));
    c.method("getTopBoundary", KITE_FN(&Self::getTopBoundary));
    c.method("getBottomBoundary", KITE_FN(&Self::getBottomBoundary));
    // The RichText table lists this name again with its own Self. A change to the signature has to
    // suit both rows.
    c.method("ignoreContentAdaptWithSize", KITE_FN(&Self::ignoreContentAdaptWithSize));
    c.method("isIgnoreContentAdaptWithSize", KITE_FN(&Self::isIgnoreContentAdaptWithSize));
    // With no argument the first overload runs, and with a Size the second one. The count tells
    // them apart, and the casts are needed because the bare name is ambiguous.
    c.method("updateSizeAndPosition", "updateSizeAndPosition",
             overloads(KITE_SELECT(void(Widget::*)(), &Widget::updateSizeAndPosition),
                       KITE_SELECT(void(Widget::*)(const Size&), &Widget::updateSizeAndPosition)));
    // States and touch.
    c.method("setFlippedX", KITE_FN(&Self::setFlippedX));
    c.method("isFlippedX", KITE_FN(&Self::isFlippedX));
    c.method("setFlippedY", KITE_FN(&Self::setFlippedY));
    c.method("isFlippedY", KITE_FN(&Self::isFlippedY));
    c.method("setBright", KITE_FN(&Self::setBright));
    c.method("isBright", KITE_FN(&Self::isBright));
    c.method("setBrightStyle", KITE_FN(&Self::setBrightStyle));
    c.method("setHighlighted", KITE_FN(&Self::setHighlighted));
    c.method("isHighlighted", KITE_FN(&Self::isHighlighted));
    c.method("setEnabled", KITE_FN(&Self::setEnabled));
    c.method("isEnabled", KITE_FN(&Self::isEnabled));
    c.method("setTouchEnabled", KITE_FN(&Self::setTouchEnabled));
    c.method("isTouchEnabled", KITE_FN(&Self::isTouchEnabled));
    // The began, move and end positions have getters only, so scripts read touch points but do not
    // set them through these rows.
    c.method("getTouchBeganPosition", KITE_FN(&Self::getTouchBeganPosition));
    c.method("getTouchMovePosition", KITE_FN(&Self::getTouchMovePosition));
    c.method("getTouchEndPosition", KITE_FN(&Self::getTouchEndPosition));
    c.method("hitTest", KITE_FN(&Self::hitTest));
    c.method("isClippingParentContainsPoint", KITE_FN(&Self::isClippingParentContainsPoint));
    c.method("interceptTouchEvent", KITE_FN(&Self::interceptTouchEvent));
    c.method("setActionTag", KITE_FN(&Self::setActionTag));
    c.method("getActionTag", KITE_FN(&Self::getActionTag));
    // Layout parameter, renderer, cloning and initialisation.
    c.method("setLayoutParameter", KITE_FN(&Self::setLayoutParameter));
    c.method("getLayoutParameter", KITE_FN(&Self::getLayoutParameter));
    c.method("getVirtualRenderer", KITE_FN(&Self::getVirtualRenderer));
    c.method("clone", KITE_FN(&Self::clone));
    // The lambda calls init with no arguments, so the overload is settled by the call itself and
    // needs no cast. Its result is returned to the script. The two name strings differ, as in the
    // ImageView table.
    c.method("_init", "init", [](Widget& w) { return w.init(); });
    c.initialiser();
    // Focus.
    c.method("setFocused", KITE_FN(&Self::setFocused));
    c.method("isFocused", KITE_FN(&Self::isFocused));
    c.method("setFocusEnabled", KITE_FN(&Self::setFocusEnabled));
    c.method("isFocusEnabled", KITE_FN(&Self::isFocusEnabled));
    c.method("requestFocus", KITE_FN(&Self::requestFocus));
    // The C++ function is static but the row is an instance method, so the lambda takes a widget
    // and ignores it. Whichever widget a script calls it on, the answer comes from the same static
    // function.
    c.method("getCurrentFocusedWidget", [](Widget&) { return Widget::getCurrentFocusedWidget(); });
    c.method("findNextFocusedWidget", KITE_FN(&Self::findNextFocusedWidget));
    c.method("onFocusChange", KITE_FN(&Self::onFocusChange));
    c.method("dispatchFocusEvent", KITE_FN(&Self::dispatchFocusEvent));
    // Static in the script class as well, so it is called on the class and needs no lambda to
    // absorb an object, unlike getCurrentFocusedWidget above.
    c.staticMethod("enableDpadNavigation", KITE_FN(&Self::enableDpadNavigation));
    c.staticMethod("create", KITE_FN(&Self::create));
    // Comes after the static rows here, while the other widget tables call it before theirs.
    c.ctor();
}

} // namespace kite::bind
