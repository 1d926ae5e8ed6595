/*
 * Shows a long list through a scroll view while keeping cell nodes only for the indices in view.
 * Cell sizes from the data source are summed into _vCellsPositions, which turns an index into an
 * offset and, by binary search, an offset back into an index. A scroll reaches
 * scrollViewDidScroll, which recycles cells outside the visible range into _cellsFreed and asks
 * the data source for the missing ones. _cellsUsed holds the live cells and _indices their sorted
 * indices. When counts or sizes change, _updateCellPositions has to run before _updateContentSize,
 * which reads the sums it builds.
 */
#include "extension/TableView.h"

#include "base/Touch.h"

#include <algorithm>

namespace kite::extension {

TableView* TableView::create(TableViewDataSource* dataSource, Size size, Node* container) {
    auto* table = new TableView();
    // The source has to be set before the position and size updates below, which count and measure
    // the cells through it.
    table->setDataSource(dataSource);
    if (!table->initWithViewSize(size, container)) {
        delete table;
        return nullptr;
    }
    table->autorelease();
    table->_updateCellPositions();
    table->_updateContentSize();
    return table;
}

TableView::~TableView() = default;

bool TableView::initWithViewSize(Size size, Node* container) {
    if (!ScrollView::initWithViewSize(size, container)) return false;
    _indices.clear();
    _vordering = VerticalFillOrder::BOTTOM_UP;
    setDirection(Direction::VERTICAL);
    // The table is its own scroll delegate, so scrolls arrive at scrollViewDidScroll, which passes
    // them on to _tableViewDelegate. The call is qualified because TableView::setDelegate hides
    // the base one and sets that other delegate.
    ScrollView::setDelegate(this);
    return true;
}

ssize_t TableView::cellCount() {
    TableViewDataSource* source = _dataSource.get();
    // A negative count is no cells.
    return source ? std::max<ssize_t>(0, source->numberOfCellsInTableView(this)) : 0;
}

bool TableView::isIndexUsed(ssize_t idx) const {
    return std::binary_search(_indices.begin(), _indices.end(), idx);
}

// Inserts at the sorted place and skips duplicates, which keeps the binary searches valid: with 3,
// 5, 8 in use, 6 goes before 8 and 5 changes nothing.
void TableView::addUsedIndex(ssize_t idx) {
    auto it = std::lower_bound(_indices.begin(), _indices.end(), idx);
    if (it == _indices.end() || *it != idx) _indices.insert(it, idx);
}

void TableView::removeUsedIndex(ssize_t idx) {
    auto it = std::lower_bound(_indices.begin(), _indices.end(), idx);
    if (it != _indices.end() && *it == idx) _indices.erase(it);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (_vordering == order) return;
    _vordering = order;
    if (!_cellsUsed.empty()) reloadData();
}

void TableView::reloadData() {
    // Makes _updateContentSize see a changed direction, so a reload also puts the offset back to
    // its starting place.
    _oldDirection = Direction::NONE;
    TableViewDelegate* delegate = _tableViewDelegate.get();
    // The loop runs over a copy because the delegate callback may change _cellsUsed.
    const Vector<TableViewCell*> used = _cellsUsed;
    for (TableViewCell* cell : used) {
        if (delegate) delegate->tableCellWillRecycle(this, cell);
        _cellsFreed.pushBack(cell);
        cell->reset();
        if (cell->getParent() == _container) _container->removeChild(cell, true);
    }
    _indices.clear();
    _cellsUsed.clear();
    _updateCellPositions();
    _updateContentSize();
    if (cellCount() > 0) scrollViewDidScroll(this);
}

TableViewCell* TableView::cellAtIndex(ssize_t idx) {
    if (!isIndexUsed(idx)) return nullptr;
    // A linear scan, since _cellsUsed can be out of order until the next scroll sorts it.
    for (TableViewCell* cell : _cellsUsed) {
        if (cell->getIdx() == idx) return cell;
    }
    return nullptr;
}

void TableView::updateCellAtIndex(ssize_t idx) {
    if (idx < 0) return;
    const ssize_t count = cellCount();
    if (count == 0 || idx >= count) return;
    // The old cell is recycled before the source is asked, so dequeueCell can already hand it out
    // again.
    if (TableViewCell* cell = cellAtIndex(idx)) _moveCellOutOfSight(cell);
    TableViewDataSource* source = _dataSource.get();
    TableViewCell* cell = source ? source->tableCellAtIndex(this, idx) : nullptr;
    if (cell == nullptr) return;
    // The index must be set before the cell is added, because _addCellIfNecessary records whatever
    // getIdx returns.
    _setIndexForCell(idx, cell);
    _addCellIfNecessary(cell);
}

void TableView::insertCellAtIndex(ssize_t idx) {
    if (idx < 0) return;
    // The source must already count the new item: to append to four cells, idx is 4 and the count
    // has to be 5.
    const ssize_t count = cellCount();
    if (count == 0 || idx >= count) return;
    if (cellAtIndex(idx)) {
        const Vector<TableViewCell*> used = _cellsUsed;
        for (TableViewCell* cell : used) {
            // Cells from idx upwards move up by one to free the slot: with 2, 3, 4 in use, an
            // insert at 3 leaves 2, 4, 5.
            if (cell->getIdx() >= idx) _setIndexForCell(cell->getIdx() + 1, cell);
        }
        // _setIndexForCell does not touch _indices, so the list is rebuilt after the renumbering.
        _indices.clear();
        for (TableViewCell* cell : _cellsUsed) addUsedIndex(cell->getIdx());
    }
    TableViewDataSource* source = _dataSource.get();
    TableViewCell* cell = source ? source->tableCellAtIndex(this, idx) : nullptr;
    if (cell) {
        _setIndexForCell(idx, cell);
        _addCellIfNecessary(cell);
    }
    _updateCellPositions();
    _updateContentSize();
}

void TableView::removeCellAtIndex(ssize_t idx) {
    if (idx < 0) return;
    const ssize_t count = cellCount();
    if (count == 0 || idx >= count) return;
    TableViewCell* cell = cellAtIndex(idx);
    if (cell == nullptr) return;
    _moveCellOutOfSight(cell);
    // The sums are rebuilt before the loop, because _setIndexForCell places the remaining cells
    // from them.
    _updateCellPositions();
    _updateContentSize();
    const Vector<TableViewCell*> used = _cellsUsed;
    for (TableViewCell* other : used) {
        // Closes the gap: with 3, 4, 5 in use, removing 3 leaves 4 and 5 renumbered as 3 and 4.
        if (other->getIdx() > idx) _setIndexForCell(other->getIdx() - 1, other);
    }
    _indices.clear();
    for (TableViewCell* other : _cellsUsed) addUsedIndex(other->getIdx());
}

TableViewCell* TableView::dequeueCell() {
    if (_cellsFreed.empty()) return nullptr;
    TableViewCell* cell = _cellsFreed.at(0);
    // The queue may hold the last reference, so the cell is retained across the erase and
    // autorelease then balances that retain. The caller must add or retain the cell to keep it.
    cell->retain();
    _cellsFreed.erase(0);
    cell->autorelease();
    return cell;
}

void TableView::_addCellIfNecessary(TableViewCell* cell) {
    if (cell->getParent() != _container) _container->addChild(cell);
    _cellsUsed.pushBack(cell);
    addUsedIndex(cell->getIdx());
    // The cell went to the end of _cellsUsed whatever its index, so the next scroll has to sort
    // the list.
    _isUsedCellsDirty = true;
}

void TableView::_updateContentSize() {
    Size size = Size::ZERO;
    const ssize_t count = cellCount();
    if (count > 0 && static_cast<ssize_t>(_vCellsPositions.size()) > count) {
        // The entry after the last cell is the total length: three cells of 40 give 0, 40, 80, 120
        // and a length of 120. Across the scroll direction the content is as large as the view.
        const float maxPosition = _vCellsPositions[static_cast<size_t>(count)];
        if (_direction == Direction::HORIZONTAL) {
            size = Size(maxPosition, _viewSize.height);
        } else {
            size = Size(_viewSize.width, maxPosition);
        }
    }
    setContentSize(size);
    // The offset is reset only when the direction differs from the last one laid out, so inserting
    // or removing a cell does not make the list jump.
    if (_oldDirection != _direction) {
        if (_direction == Direction::HORIZONTAL) {
            setContentOffset(Vec2::ZERO);
        } else {
            setContentOffset(Vec2(0, minContainerOffset().y));
        }
        _oldDirection = _direction;
    }
}

Vec2 TableView::_offsetFromIndex(ssize_t index) {
    Vec2 offset = __offsetFromIndex(index);
    if (_vordering == VerticalFillOrder::TOP_DOWN) {
        TableViewDataSource* source = _dataSource.get();
        const Size cellSize = source ? source->tableCellSizeForIndex(this, index) : Size::ZERO;
        // Sums run from the top here while y grows upwards, so the position is flipped to the
        // cell's lower edge: in content 120 high, cell 0 of height 40 lands at 120 - 0 - 40 = 80.
        offset.y = _container->getContentSize().height - offset.y - cellSize.height;
    }
    return offset;
}

Vec2 TableView::__offsetFromIndex(ssize_t index) {
    if (index < 0 || static_cast<size_t>(index) >= _vCellsPositions.size()) return Vec2::ZERO;
    const float position = _vCellsPositions[static_cast<size_t>(index)];
    return _direction == Direction::HORIZONTAL ? Vec2(position, 0.0f) : Vec2(0.0f, position);
}

long TableView::_indexFromOffset(Vec2 offset) {
    const long maxIdx = static_cast<long>(cellCount()) - 1;
    if (_vordering == VerticalFillOrder::TOP_DOWN) offset.y = _container->getContentSize().height - offset.y;
    long index = __indexFromOffset(offset);
    if (index != -1) {
        index = std::max(0L, index);
        // Covers the empty table too: the search then gives 0, which is above a maxIdx of -1 and
        // becomes -1.
        if (index > maxIdx) index = -1;
    }
    return index;
}

// Binary search for the cell whose span holds the offset, both ends included. With three cells of
// 40, 50 gives 1, -5 gives 0 because low never moves, and 130 gives -1 because it lies past the
// end.
long TableView::__indexFromOffset(Vec2 offset) {
    long low = 0;
    long high = static_cast<long>(cellCount()) - 1;
    // Cell i is read from entries i and i + 1, so count + 1 entries are needed; a shorter table
    // gives -1.
    if (static_cast<long>(_vCellsPositions.size()) < high + 2) return -1;
    const float search = _direction == Direction::HORIZONTAL ? offset.x : offset.y;
    while (high >= low) {
        const long index = low + (high - low) / 2;
        const float cellStart = _vCellsPositions[static_cast<size_t>(index)];
        const float cellEnd = _vCellsPositions[static_cast<size_t>(index + 1)];
        if (search >= cellStart && search <= cellEnd) return index;
        if (search < cellStart) {
            high = index - 1;
        } else {
            low = index + 1;
        }
    }
    return low <= 0 ? 0 : -1;
}

void TableView::_moveCellOutOfSight(TableViewCell* cell) {
    // The delegate is told first, while the cell still has its index and its parent.
    if (TableViewDelegate* delegate = _tableViewDelegate.get()) delegate->tableCellWillRecycle(this, cell);
    // Keeps the cell alive while it changes lists and leaves its parent.
    cell->retain();
    _cellsFreed.pushBack(cell);
    _cellsUsed.eraseObject(cell);
    _isUsedCellsDirty = true;
    // Must come before reset, which sets the index to -1.
    removeUsedIndex(cell->getIdx());
    cell->reset();
    if (cell->getParent() == _container) _container->removeChild(cell, true);
    cell->release();
}

void TableView::_setIndexForCell(ssize_t index, TableViewCell* cell) {
    // With a zero anchor the position is the cell's lower left corner, which is what
    // _offsetFromIndex returns.
    cell->setAnchorPoint(Vec2::ZERO);
    cell->setPosition(_offsetFromIndex(index));
    cell->setIdx(index);
}

void TableView::_updateCellPositions() {
    const ssize_t count = cellCount();
    // One entry more than there are cells, so that the last one also has an end: heights 10, 20,
    // 30 give 0, 10, 30, 60.
    _vCellsPositions.assign(static_cast<size_t>(count + 1), 0.0f);
    if (count <= 0) return;
    TableViewDataSource* source = _dataSource.get();
    float current = 0.0f;
    for (ssize_t i = 0; i < count; ++i) {
        _vCellsPositions[static_cast<size_t>(i)] = current;
        const Size cellSize = source->tableCellSizeForIndex(this, i);
        current += _direction == Direction::HORIZONTAL ? cellSize.width : cellSize.height;
    }
    _vCellsPositions[static_cast<size_t>(count)] = current;
}

void TableView::scrollViewDidScroll(ScrollView*) {
    const ssize_t count = cellCount();
    if (count == 0) return;
    // Catches a source whose count changed without a reload, so that the lookups below find a
    // table of the right length.
    if (static_cast<ssize_t>(_vCellsPositions.size()) != count + 1) _updateCellPositions();

    // The recycling loops below take cells from the front and the back, which works only in index
    // order.
    if (_isUsedCellsDirty) {
        _isUsedCellsDirty = false;
        std::sort(_cellsUsed.begin(), _cellsUsed.end(),
                  [](TableViewCell* a, TableViewCell* b) { return a->getIdx() < b->getIdx(); });
    }
    if (TableViewDelegate* delegate = _tableViewDelegate.get()) delegate->scrollViewDidScroll(this);

    const float scaleX = _container->getScaleX();
    const float scaleY = _container->getScaleY();
    const long maxIdx = std::max(static_cast<long>(count) - 1, 0L);
    Vec2 offset = getContentOffset() * -1.0f;
    // Filled from the top, the first visible cell is at the view's upper edge. At scale 1, with
    // content 1000 high, a view of 200 and an offset of -800, the start is 800 + 200 = 1000,
    // flipped to 0, and the end is 800, flipped to 200.
    if (_vordering == VerticalFillOrder::TOP_DOWN) offset.y = offset.y + _viewSize.height / scaleY;
    long startIdx = _indexFromOffset(offset);
    // Past the last cell the lookup gives -1, so the last index is used and the range is not
    // empty.
    if (startIdx == -1) startIdx = static_cast<long>(count) - 1;

    if (_vordering == VerticalFillOrder::TOP_DOWN) {
        offset.y -= _viewSize.height / scaleY;
    } else {
        offset.y += _viewSize.height / scaleY;
    }
    offset.x += _viewSize.width / scaleX;
    long endIdx = _indexFromOffset(offset);
    if (endIdx == -1) endIdx = static_cast<long>(count) - 1;

    while (!_cellsUsed.empty()) {
        TableViewCell* cell = _cellsUsed.at(0);
        if (cell->getIdx() >= startIdx) break;
        _moveCellOutOfSight(cell);
    }
    while (!_cellsUsed.empty()) {
        TableViewCell* cell = _cellsUsed.back();
        const long idx = static_cast<long>(cell->getIdx());
        if (!(idx <= maxIdx && idx > endIdx)) break;
        _moveCellOutOfSight(cell);
    }
    // Runs after the recycling, so the source can reuse the cells just freed. If 3 to 6 were in
    // use and 5 to 8 are visible, 3 and 4 are recycled and 7 and 8 are requested.
    for (long i = startIdx; i <= endIdx; ++i) {
        if (isIndexUsed(i)) continue;
        updateCellAtIndex(i);
    }
}

void TableView::onExit() {
    ScrollView::onExit();
    _touchedCell.reset();
}

bool TableView::onTouchBegan(Touch* touch, Event* event) {
    if (!isVisible()) return false;
    const bool touchResult = ScrollView::onTouchBegan(touch, event);
    // The first finger picks the cell under it; a further one makes the gesture something other
    // than a tap, so the highlight is taken back.
    if (_touches.size() == 1) {
        const Vec2 point = _container->convertTouchToNodeSpace(touch);
        const long index = _indexFromOffset(point);
        TableViewCell* cell = index == -1 ? nullptr : cellAtIndex(index);
        _touchedCell.reset(cell);
        if (cell) {
            if (TableViewDelegate* delegate = _tableViewDelegate.get())
                delegate->tableCellHighlight(this, cell);
        }
    } else if (TableViewCell* cell = _touchedCell.get()) {
        if (TableViewDelegate* delegate = _tableViewDelegate.get())
            delegate->tableCellUnhighlight(this, cell);
        _touchedCell.reset();
    }
    return touchResult;
}

void TableView::onTouchMoved(Touch* touch, Event* event) {
    ScrollView::onTouchMoved(touch, event);
    TableViewCell* cell = _touchedCell.get();
    // Once the touch counts as a drag the cell is let go, so lifting the finger reports no cell
    // touch.
    if (cell && isTouchMoved()) {
        if (TableViewDelegate* delegate = _tableViewDelegate.get())
            delegate->tableCellUnhighlight(this, cell);
        _touchedCell.reset();
    }
}

void TableView::onTouchEnded(Touch* touch, Event* event) {
    if (!isVisible()) return;
    if (TableViewCell* cell = _touchedCell.get()) {
        Rect bb = getBoundingBox();
        if (_parent) bb.origin = _parent->convertToWorldSpace(bb.origin);
        if (bb.containsPoint(touch->getLocation())) {
            if (TableViewDelegate* delegate = _tableViewDelegate.get()) {
                // The unhighlight callback may recycle the cell or destroy the delegate, so the
                // cell is retained and the delegate looked up again before the touch is reported.
                cell->retain();
                delegate->tableCellUnhighlight(this, cell);
                if (TableViewDelegate* still = _tableViewDelegate.get()) still->tableCellTouched(this, cell);
                cell->release();
            }
        }
        _touchedCell.reset();
    }
    ScrollView::onTouchEnded(touch, event);
}

void TableView::onTouchCancelled(Touch* touch, Event* event) {
    ScrollView::onTouchCancelled(touch, event);
    if (TableViewCell* cell = _touchedCell.get()) {
        if (TableViewDelegate* delegate = _tableViewDelegate.get())
            delegate->tableCellUnhighlight(this, cell);
        _touchedCell.reset();
    }
}

} // namespace kite::extension
