// The table view: cells asked from a data source, recycled through a queue. Its create, _init,
// setDelegate and setDataSource are hand-written.
#include "bindings/modules/extension/ExtensionModule.h"

#include "extension/TableView.h"

namespace kite::bind {

using extension::TableView;

// Builds on the scroll view's binding, so offset, zoom and clipping calls reach a table through
// the parent link. The parent is written with its namespace because only TableView is brought in
// by a using declaration here.
KITE_CLASS(ExtensionModule, TableView, declareTableView) {
    c.parent<extension::ScrollView>();
    c.constructor<>();
    c.method("updateCellAtIndex", KITE_FN(&Self::updateCellAtIndex));
    c.method("setVerticalFillOrder", KITE_FN(&Self::setVerticalFillOrder));
    c.method("scrollViewDidZoom", KITE_FN(&Self::scrollViewDidZoom));
    c.method("_updateContentSize", KITE_FN(&Self::_updateContentSize));
    c.method("getVerticalFillOrder", KITE_FN(&Self::getVerticalFillOrder));
    c.method("removeCellAtIndex", KITE_FN(&Self::removeCellAtIndex));
    // Bound again although the scroll view has a row of the same name, so that a table runs
    // TableView's own version. The container may again be left out and is then null.
    c.method("initWithViewSize", "initWithViewSize", KITE_FN(&Self::initWithViewSize),
             Defaults<1, nullptr>{});
    c.initialiser();
    c.method("scrollViewDidScroll", KITE_FN(&Self::scrollViewDidScroll));
    c.method("reloadData", KITE_FN(&Self::reloadData));
    c.method("insertCellAtIndex", KITE_FN(&Self::insertCellAtIndex));
    c.method("cellAtIndex", KITE_FN(&Self::cellAtIndex));
    c.method("dequeueCell", KITE_FN(&Self::dequeueCell));
    c.ctor();
}

} // namespace kite::bind
