#pragma once

#include "base/Vector.h"
#include "base/WeakRef.h"
#include "extension/ScrollView.h"
#include "extension/TableViewCell.h"

#include <vector>

namespace kite::extension {

class TableView;

// Hears cell touches, highlights and recycling. Held weakly by the table.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    virtual void tableCellHighlight(TableView* table, TableViewCell* cell) {
        (void)table;
        (void)cell;
    }
    virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) {
        (void)table;
        (void)cell;
    }
    virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) {
        (void)table;
        (void)cell;
    }
};

// The number of cells, their sizes and the cells themselves. Held weakly by the table.
class TableViewDataSource : public virtual DelegateLifetime {
public:
    ~TableViewDataSource() override = default;
    virtual Size tableCellSizeForIndex(TableView* table, ssize_t idx) {
        (void)idx;
        return cellSizeForTable(table);
    }
    virtual Size cellSizeForTable(TableView* table) {
        (void)table;
        return Size::ZERO;
    }
    // A new cell or one taken with dequeueCell.
    virtual TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) = 0;
    virtual ssize_t numberOfCellsInTableView(TableView* table) = 0;
};

// A list on a scroll view that makes only the cells in view and recycles the others into a
// queue the data source takes them from again.
class TableView : public ScrollView, public ScrollViewDelegate {
public:
    enum class VerticalFillOrder : int { TOP_DOWN = 0, BOTTOM_UP = 1 };

    static TableView* create(TableViewDataSource* dataSource, Size size, Node* container = nullptr);
    // A bare table: no view or container until initWithViewSize.
    TableView() = default;
    ~TableView() override;
    std::string getDescription() const override { return "TableView"; }

    void scrollViewDidScroll(ScrollView* view) override;
    void scrollViewDidZoom(ScrollView* view) override { (void)view; }
    void onExit() override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    bool initWithViewSize(Size size, Node* container = nullptr) override;

    TableViewDataSource* getDataSource() const { return _dataSource.get(); }
    void setDataSource(TableViewDataSource* source) { _dataSource.reset(source); }
    TableViewDelegate* getDelegate() const { return _tableViewDelegate.get(); }
    void setDelegate(TableViewDelegate* delegate) { _tableViewDelegate.reset(delegate); }
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return _vordering; }

    void updateCellAtIndex(ssize_t idx);
    void insertCellAtIndex(ssize_t idx);
    // Keeps the offset; the content size follows the new count.
    void removeCellAtIndex(ssize_t idx);
    void reloadData();
    // The oldest recycled cell, autoreleased; null when none waits.
    TableViewCell* dequeueCell();
    TableViewCell* cellAtIndex(ssize_t idx);
    void _updateContentSize();

    const Vector<TableViewCell*>& getCellsUsed() const { return _cellsUsed; }
    const Vector<TableViewCell*>& getCellsFreed() const { return _cellsFreed; }
    // Ascending.
    const std::vector<ssize_t>& getUsedIndices() const { return _indices; }

protected:
    long __indexFromOffset(Vec2 offset);
    long _indexFromOffset(Vec2 offset);
    Vec2 __offsetFromIndex(ssize_t index);
    Vec2 _offsetFromIndex(ssize_t index);
    void _moveCellOutOfSight(TableViewCell* cell);
    void _setIndexForCell(ssize_t index, TableViewCell* cell);
    void _addCellIfNecessary(TableViewCell* cell);
    void _updateCellPositions();
    ssize_t cellCount();
    bool isIndexUsed(ssize_t idx) const;
    void addUsedIndex(ssize_t idx);
    void removeUsedIndex(ssize_t idx);

    WeakRef<TableViewCell> _touchedCell;
    VerticalFillOrder _vordering = VerticalFillOrder::BOTTOM_UP;
    // Sorted; a vector, so a warm table allocates nothing while it scrolls.
    std::vector<ssize_t> _indices;
    std::vector<float> _vCellsPositions;
    Vector<TableViewCell*> _cellsUsed;
    Vector<TableViewCell*> _cellsFreed;
    WeakDelegate<TableViewDataSource> _dataSource;
    WeakDelegate<TableViewDelegate> _tableViewDelegate;
    Direction _oldDirection = Direction::NONE;
    bool _isUsedCellsDirty = false;
};

} // namespace kite::extension
