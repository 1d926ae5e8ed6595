// Placeholder tables of the scroll view, table view cell, table view and edit box.
#include "bindings/auto/extension/ExtensionModule.h"

#include "extension/EditBox.h"
#include "extension/ScrollView.h"
#include "extension/TableView.h"
#include "extension/TableViewCell.h"

namespace kite::bind {

KITE_CLASS(ExtensionModule, extension::ScrollView, declareScrollView) {}
KITE_CLASS(ExtensionModule, extension::TableViewCell, declareTableViewCell) {}
KITE_CLASS(ExtensionModule, extension::TableView, declareTableView) {}
KITE_CLASS(ExtensionModule, extension::EditBox, declareEditBox) {}

} // namespace kite::bind
