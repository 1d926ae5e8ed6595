// The extension scroll view (a container behind a clipped view) and the table view's cell.
#include "bindings/modules/extension/ExtensionModule.h"

#include "extension/ScrollView.h"
#include "extension/TableViewCell.h"

namespace kite::bind {

using extension::ScrollView;
using extension::TableViewCell;

// Binds the scroll view on top of Layer, whose rows it gets through the parent link. A function's
// type does not carry its default arguments, so taking an address loses them; each optional
// argument is therefore restated here, by Defaults, by a second overload or by a small lambda.
// When a native default changes, these rows must be changed with it.
KITE_CLASS(ExtensionModule, ScrollView, declareScrollView) {
    c.parent<Layer>();
    c.constructor<>();
    c.method("isClippingToBounds", KITE_FN(&Self::isClippingToBounds));
    c.method("setContainer", KITE_FN(&Self::setContainer));
    c.method("setContentOffsetInDuration", KITE_FN(&Self::setContentOffsetInDuration));
    c.method("setZoomScaleInDuration", KITE_FN(&Self::setZoomScaleInDuration));
    c.method("setBounceable", KITE_FN(&Self::setBounceable));
    c.method("getDirection", KITE_FN(&Self::getDirection));
    c.method("getContainer", KITE_FN(&Self::getContainer));
    c.method("updateTweenAction", KITE_FN(&Self::updateTweenAction));
    c.method("getZoomScale", KITE_FN(&Self::getZoomScale));
    c.method("updateInset", KITE_FN(&Self::updateInset));
    // The second argument may be left out and is then null, which matches the one-argument form of
    // create below.
    c.method("initWithViewSize", "initWithViewSize", KITE_FN(&Self::initWithViewSize),
             Defaults<1, nullptr>{});
    c.initialiser();
    c.method("pause", KITE_FN(&Self::pause));
    c.method("unscheduleAll", KITE_FN(&Self::unscheduleAll));
    c.method("setDirection", KITE_FN(&Self::setDirection));
    c.method("init", KITE_FN(&Self::init));
    c.initialiser();
    // setContentOffset(p) behaves as setContentOffset(p, false).
    c.method("setContentOffset", "setContentOffset", KITE_FN(&Self::setContentOffset), Defaults<1, false>{});
    c.method("isDragging", KITE_FN(&Self::isDragging));
    c.method("isTouchEnabled", KITE_FN(&Self::isTouchEnabled));
    c.method("isBounceable", KITE_FN(&Self::isBounceable));
    c.method("setTouchEnabled", KITE_FN(&Self::setTouchEnabled));
    c.method("getContentOffset", KITE_FN(&Self::getContentOffset));
    c.method("resume", KITE_FN(&Self::resume));
    c.method("setClippingToBounds", KITE_FN(&Self::setClippingToBounds));
    c.method("setViewSize", KITE_FN(&Self::setViewSize));
    c.method("getViewSize", KITE_FN(&Self::getViewSize));
    c.method("maxContainerOffset", KITE_FN(&Self::maxContainerOffset));
    c.method("isTouchMoved", KITE_FN(&Self::isTouchMoved));
    c.method("isNodeVisible", KITE_FN(&Self::isNodeVisible));
    c.method("minContainerOffset", KITE_FN(&Self::minContainerOffset));
    // Here the native side has two separate functions, so both are selected and no default is
    // written: setZoomScale(2) reaches the first and setZoomScale(2, true) the second.
    c.method("setZoomScale", "setZoomScale",
             overloads(KITE_SELECT(void(ScrollView::*)(float), &ScrollView::setZoomScale),
                       KITE_SELECT(void(ScrollView::*)(float, bool), &ScrollView::setZoomScale)));
    c.ctor();
    // Two, one or no arguments, so the count alone decides. The one-argument form is a lambda that
    // passes the null container itself, because the selected native function always expects both.
    c.staticMethod("create", "create",
                   overloads(
                       KITE_SELECT(ScrollView * (*)(Size, Node*), &ScrollView::create),
                       [](Size size) { return ScrollView::create(size, nullptr); },
                       KITE_SELECT(ScrollView * (*)(), &ScrollView::create)));
}

// Table view cells are plain nodes with an index added. There is a single native create, so its
// address can be taken directly, without the selection the scroll view needs.
KITE_CLASS(ExtensionModule, TableViewCell, declareTableViewCell) {
    c.parent<Node>();
    c.constructor<>();
    c.method("reset", KITE_FN(&Self::reset));
    c.method("getIdx", KITE_FN(&Self::getIdx));
    c.method("setIdx", KITE_FN(&Self::setIdx));
    c.ctor();
    c.staticMethod("create", KITE_FN(&Self::create));
}

} // namespace kite::bind
