/*
 * Creates an autoreleased cell, or deletes it and returns null when init fails.
 */
#include "extension/TableViewCell.h"

namespace kite::extension {

TableViewCell* TableViewCell::create() {
    auto* cell = new TableViewCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

} // namespace kite::extension
