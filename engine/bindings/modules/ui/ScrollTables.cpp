// The scrolling containers: scroll view, list view (items over a scroll view) and page view.
#include "bindings/modules/ui/UiModule.h"

#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/ScrollView.h"

namespace kite::bind {

using ui::ListView;
using ui::PageView;
using ui::ScrollView;

// Builds the script class for ScrollView over Layout, whose background, clipping and focus rows it
// builds on. Movement comes as eleven scrollTo rows and eleven jumpTo rows for the same targets:
// four edges, four corners and three percent forms. The rows are not grouped, so when adding a
// target check that both halves are there.
KITE_CLASS(UiModule, ScrollView, declareScrollView) {
    c.parent<ui::Layout>();
    c.constructor<>();
    c.method("scrollToTop", KITE_FN(&Self::scrollToTop));
    // No row in this table has Defaults, so a call has to bring the full argument list of the C++
    // member. A C++ default argument does not help, because a member pointer does not carry it.
    c.method("scrollToPercentHorizontal", KITE_FN(&Self::scrollToPercentHorizontal));
    c.method("isInertiaScrollEnabled", KITE_FN(&Self::isInertiaScrollEnabled));
    c.method("scrollToPercentBothDirection", KITE_FN(&Self::scrollToPercentBothDirection));
    c.method("getDirection", KITE_FN(&Self::getDirection));
    c.method("scrollToBottomLeft", KITE_FN(&Self::scrollToBottomLeft));
    c.method("getInnerContainer", KITE_FN(&Self::getInnerContainer));
    c.method("jumpToBottom", KITE_FN(&Self::jumpToBottom));
    c.method("setDirection", KITE_FN(&Self::setDirection));
    c.method("scrollToTopLeft", KITE_FN(&Self::scrollToTopLeft));
    c.method("jumpToTopRight", KITE_FN(&Self::jumpToTopRight));
    c.method("jumpToBottomLeft", KITE_FN(&Self::jumpToBottomLeft));
    // The size of the inner container has its own setter and getter here, apart from the size rows
    // of the Widget table.
    c.method("setInnerContainerSize", KITE_FN(&Self::setInnerContainerSize));
    c.method("getInnerContainerSize", KITE_FN(&Self::getInnerContainerSize));
    c.method("isBounceEnabled", KITE_FN(&Self::isBounceEnabled));
    c.method("jumpToPercentVertical", KITE_FN(&Self::jumpToPercentVertical));
    c.method("setInertiaScrollEnabled", KITE_FN(&Self::setInertiaScrollEnabled));
    c.method("jumpToTopLeft", KITE_FN(&Self::jumpToTopLeft));
    c.method("jumpToPercentHorizontal", KITE_FN(&Self::jumpToPercentHorizontal));
    c.method("jumpToBottomRight", KITE_FN(&Self::jumpToBottomRight));
    c.method("setBounceEnabled", KITE_FN(&Self::setBounceEnabled));
    c.method("jumpToTop", KITE_FN(&Self::jumpToTop));
    c.method("scrollToLeft", KITE_FN(&Self::scrollToLeft));
    c.method("jumpToPercentBothDirection", KITE_FN(&Self::jumpToPercentBothDirection));
    c.method("scrollToPercentVertical", KITE_FN(&Self::scrollToPercentVertical));
    c.method("scrollToBottom", KITE_FN(&Self::scrollToBottom));
    c.method("scrollToBottomRight", KITE_FN(&Self::scrollToBottomRight));
    c.method("jumpToLeft", KITE_FN(&Self::jumpToLeft));
    c.method("scrollToRight", KITE_FN(&Self::scrollToRight));
    c.method("jumpToRight", KITE_FN(&Self::jumpToRight));
    c.method("scrollToTopRight", KITE_FN(&Self::scrollToTopRight));
    c.ctor();
    c.staticMethod("create", KITE_FN(&Self::create));
    // Bound beside create under a separate name, with no overloads in either row.
    c.staticMethod("createInstance", KITE_FN(&Self::createInstance));
}

// Builds the script class for ListView over ScrollView, so the chain runs from ListView through
// ScrollView and Layout to Widget. Scrolling, jumping and bounce are not repeated here; the table
// adds the rows for items, their margin and gravity, and refreshing.
KITE_CLASS(UiModule, ListView, declareListView) {
    c.parent<ScrollView>();
    c.constructor<>();
    c.method("getIndex", KITE_FN(&Self::getIndex));
    c.method("removeAllItems", KITE_FN(&Self::removeAllItems));
    c.method("setGravity", KITE_FN(&Self::setGravity));
    // Items are added by two routes, custom and default, and each has a pushBack row and an insert
    // row. They have separate names, so no overload set is needed.
    c.method("pushBackCustomItem", KITE_FN(&Self::pushBackCustomItem));
    c.method("getItems", KITE_FN(&Self::getItems));
    c.method("removeItem", KITE_FN(&Self::removeItem));
    c.method("getCurSelectedIndex", KITE_FN(&Self::getCurSelectedIndex));
    c.method("insertDefaultItem", KITE_FN(&Self::insertDefaultItem));
    // requestRefreshView, refreshView and doLayout are bound to three different members. They are
    // not aliases, so replacing one with another changes what a script calls.
    c.method("requestRefreshView", KITE_FN(&Self::requestRefreshView));
    c.method("setItemsMargin", KITE_FN(&Self::setItemsMargin));
    c.method("refreshView", KITE_FN(&Self::refreshView));
    c.method("removeLastItem", KITE_FN(&Self::removeLastItem));
    c.method("getItemsMargin", KITE_FN(&Self::getItemsMargin));
    c.method("getItem", KITE_FN(&Self::getItem));
    c.method("setItemModel", KITE_FN(&Self::setItemModel));
    c.method("doLayout", KITE_FN(&Self::doLayout));
    c.method("pushBackDefaultItem", KITE_FN(&Self::pushBackDefaultItem));
    c.method("insertCustomItem", KITE_FN(&Self::insertCustomItem));
    c.ctor();
    c.staticMethod("create", KITE_FN(&Self::create));
    c.staticMethod("createInstance", KITE_FN(&Self::createInstance));
}

// Builds the script class for PageView directly over Layout, not over ScrollView. The jumpTo and
// scrollTo rows of ScrollView therefore do not belong to it, and scrollToPage is the one scrolling
// row it has.
KITE_CLASS(UiModule, PageView, declarePageView) {
    c.parent<ui::Layout>();
    c.constructor<>();
    c.method("getCurPageIndex", KITE_FN(&Self::getCurPageIndex));
    c.method("addWidgetToPage", KITE_FN(&Self::addWidgetToPage));
    c.method("getPage", KITE_FN(&Self::getPage));
    // Removal by page and by index have different names, so each keeps a single signature.
    // RichText solves the same case with one removeElement name and an overload set.
    c.method("removePage", KITE_FN(&Self::removePage));
    c.method("insertPage", KITE_FN(&Self::insertPage));
    c.method("scrollToPage", KITE_FN(&Self::scrollToPage));
    c.method("removePageAtIndex", KITE_FN(&Self::removePageAtIndex));
    c.method("getPages", KITE_FN(&Self::getPages));
    c.method("removeAllPages", KITE_FN(&Self::removeAllPages));
    c.method("addPage", KITE_FN(&Self::addPage));
    c.ctor();
    c.staticMethod("create", KITE_FN(&Self::create));
    c.staticMethod("createInstance", KITE_FN(&Self::createInstance));
}

} // namespace kite::bind
