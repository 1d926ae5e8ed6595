/*
 * Drives a table of 50-point cells by offsets, touches, reloads, inserts and removals, and checks
 * which cells are live and what is drawn. One object serves as both data source and delegate: the
 * table asks it for the count and the cells, and reports touches and recycling back to it, where
 * they land in logs the tests compare. The expected indices follow from the geometry: 100 cells
 * are 5000 points high and the view shows 200 of them.
 */
#include "ExtensionFixture.h"

#include "2d/layers/Layer.h"
#include "extension/TableView.h"
#include "platform/Device.h"

#include <algorithm>
#include <memory>

namespace kite::test {
namespace {

using extension::ScrollView;
using extension::TableView;
using extension::TableViewCell;

// Cells of 50 points, even ones red and odd ones green, taken from the queue when it has one.
class Cells : public extension::TableViewDataSource, public extension::TableViewDelegate {
public:
    Size tableCellSizeForIndex(TableView*, ssize_t) override { return Size(200, 50); }
    // A dequeued cell still carries the colour layer of its former row, found again by tag 1. The
    // colour is therefore set on both paths, or a reused cell could show the wrong parity.
    TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) override {
        TableViewCell* cell = table->dequeueCell();
        if (cell) {
            ++reused;
        } else {
            cell = TableViewCell::create();
            auto* colour = LayerColor::create(Color4B(0, 0, 0, 255), 200, 50);
            cell->addChild(colour, 0, 1);
            ++made;
        }
        const bool even = idx % 2 == 0;
        cell->getChildByTag(1)->setColor(even ? Color3B::RED : Color3B::GREEN);
        return cell;
    }
    ssize_t numberOfCellsInTableView(TableView*) override { return count; }

    void tableCellTouched(TableView*, TableViewCell* cell) override { log.push_back("touched:" + id(cell)); }
    void tableCellHighlight(TableView*, TableViewCell* cell) override {
        log.push_back("highlight:" + id(cell));
    }
    void tableCellUnhighlight(TableView*, TableViewCell* cell) override {
        log.push_back("unhighlight:" + id(cell));
    }
    void tableCellWillRecycle(TableView*, TableViewCell* cell) override {
        // Stores the index the cell still has at the time of the call, so the tests can see the
        // order in which rows leave.
        recycled.push_back(cell->getIdx());
    }

    static std::string id(TableViewCell* cell) { return std::to_string(cell->getIdx()); }

    // Read by the table through numberOfCellsInTableView, so a test changes it before it tells the
    // table about an insert, a removal or a reload.
    ssize_t count = 100;
    int made = 0;
    int reused = 0;
    std::vector<std::string> log;
    std::vector<ssize_t> recycled;
};

// Sorted, so the expectations do not depend on the order in which the table keeps its live cells.
std::vector<ssize_t> indicesOf(const TableView* table) {
    std::vector<ssize_t> out;
    for (TableViewCell* cell : table->getCellsUsed()) out.push_back(cell->getIdx());
    std::sort(out.begin(), out.end());
    return out;
}

// A 200 x 200 table at (20, 30).
class TableScene : public ExtensionScene {
protected:
    void SetUp() override {
        ExtensionScene::SetUp();
        cells = std::make_unique<Cells>();
        table = TableView::create(cells.get(), Size(200, 200));
        ASSERT_NE(table, nullptr);
        table->setDelegate(cells.get());
        table->setPosition(Vec2(20, 30));
        scene->addChild(table);
        table->reloadData();
    }

    // Owned by the fixture and freed after TearDown has run, unless a test resets it earlier.
    std::unique_ptr<Cells> cells;
    TableView* table = nullptr;
};

// The offset is 200 - 5000 = -4800, so content from 4800 to 5000 is visible: cells 96 to 99, the
// last with its bottom at 99 x 50 = 4950.
TEST_F(TableScene, BottomUpReloadShowsTheTopCells) {
    EXPECT_EQ(table->getVerticalFillOrder(), TableView::VerticalFillOrder::BOTTOM_UP);
    EXPECT_EQ(table->getDirection(), ScrollView::Direction::VERTICAL);
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -4800));
    EXPECT_EQ(indicesOf(table), (std::vector<ssize_t>{96, 97, 98, 99}));
    EXPECT_EQ(table->getUsedIndices(), (std::vector<ssize_t>{96, 97, 98, 99}));
    EXPECT_EQ(table->cellAtIndex(99)->getPosition(), Vec2(0, 4950));
    EXPECT_EQ(table->cellAtIndex(3), nullptr);
}

TEST_F(TableScene, TopDownPutsIndexZeroAtTheTop) {
    table->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
    // The new order takes effect without a reload by the test: index 0 now has its bottom at 5000
    // - 50 = 4950, the place index 99 had.
    ASSERT_NE(table->cellAtIndex(0), nullptr);
    EXPECT_EQ(table->cellAtIndex(0)->getPosition(), Vec2(0, 4950));
    EXPECT_EQ(indicesOf(table).front(), 0);
    EXPECT_EQ(table->cellAtIndex(99), nullptr);
    const size_t recycledBefore = cells->recycled.size();
    table->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN); // unchanged: nothing
    EXPECT_EQ(cells->recycled.size(), recycledBefore);
}

TEST_F(TableScene, ScrollingRecyclesIntoTheQueueOldestFirst) {
    const int madeBefore = cells->made;
    cells->recycled.clear();
    table->setContentOffset(Vec2(0, -4700));
    // From the end down; 4700 is the edge of cells 93 and 94, and the search meets 93 first.
    ASSERT_FALSE(cells->recycled.empty());
    EXPECT_EQ(cells->recycled.front(), 99);
    EXPECT_EQ(indicesOf(table).front(), 93);
    EXPECT_GE(cells->reused, 1);
    // Scroll over the whole table: the live cells stay at the visible count.
    for (float y = -4700; y <= 0; y += 25) {
        table->setContentOffset(Vec2(0, y));
        EXPECT_LE(table->getCellsUsed().size(), 6u);
    }
    EXPECT_LE(cells->made - madeBefore, 2);
    EXPECT_EQ(indicesOf(table).front(), 0);
}

TEST_F(TableScene, DequeueOnAnEmptyQueueIsNull) {
    while (table->dequeueCell()) {
    }
    EXPECT_EQ(table->dequeueCell(), nullptr);
}

TEST_F(TableScene, TouchesHighlightAndTouchCells) {
    // Cell 97 lies at scene y 30 + 50 .. 30 + 100.
    tap(100, 100);
    // The highlight is taken back before the touch is reported, and the delegate hears the touch
    // last.
    EXPECT_EQ(cells->log, (std::vector<std::string>{"highlight:97", "unhighlight:97", "touched:97"}));
    cells->log.clear();

    const float deadZone = 0.04375f * static_cast<float>(Device::getDPI());
    press(100, 100);
    // Past the dead zone the touch is a scroll: the highlight goes at once and the release reports
    // no touched cell.
    move(100, 100 - deadZone - 1);
    EXPECT_EQ(cells->log, (std::vector<std::string>{"highlight:97", "unhighlight:97"}));
    release(100, 100 - deadZone - 1);
    cells->log.clear();

    press(100, 100);
    // A second finger takes the highlight away in the same manner, before either finger is lifted.
    press(120, 120, 2);
    EXPECT_EQ(cells->log, (std::vector<std::string>{"highlight:97", "unhighlight:97"}));
    release(100, 100);
    release(120, 120, 2);
    cells->log.clear();

    press(100, 100);
    cancel(100, 100);
    EXPECT_EQ(cells->log, (std::vector<std::string>{"highlight:97", "unhighlight:97"}));
}

TEST_F(TableScene, RemovingRenumbersAndKeepsTheOffset) {
    // The count drops first, so the table already sees 99 rows while it removes one. The old cells
    // 98 and 99 become 97 and 98, and the content shrinks to 99 x 50 = 4950 while the offset stays
    // at -4800.
    cells->count = 99;
    table->removeCellAtIndex(97);
    EXPECT_EQ(indicesOf(table), (std::vector<ssize_t>{96, 97, 98}));
    EXPECT_EQ(table->getUsedIndices(), (std::vector<ssize_t>{96, 97, 98}));
    EXPECT_EQ(table->getContentSize(), Size(200, 4950));
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -4800));
    EXPECT_EQ(table->cellAtIndex(98)->getPosition(), Vec2(0, 4900));
    // Out of range: ignored.
    table->removeCellAtIndex(-1);
    table->removeCellAtIndex(99);
    // Row 3 is within the count but has no live cell, so nothing changes here either.
    table->removeCellAtIndex(3);
    EXPECT_EQ(indicesOf(table).size(), 3u);
}

TEST_F(TableScene, InsertingWhereNoCellIsUsedOnlyAddsIt) {
    cells->count = 101;
    // Index 10 is far from the visible rows and has no live cell, so the cells 96 to 99 keep their
    // numbers.
    table->insertCellAtIndex(10);
    EXPECT_EQ(indicesOf(table), (std::vector<ssize_t>{10, 96, 97, 98, 99}));
    // Index 97 is live, so 97, 98 and 99 move up to 98, 99 and 100 to make room.
    table->insertCellAtIndex(97);
    EXPECT_EQ(indicesOf(table), (std::vector<ssize_t>{10, 96, 97, 98, 99, 100}));
    table->insertCellAtIndex(500);
    EXPECT_EQ(indicesOf(table).size(), 6u);
}

TEST_F(TableScene, ADataSourceOrDelegateThatDiesFirstIsNotCalled) {
    // Destroys data source and delegate together. The table must then report null for both and
    // treat a reload as having no cells, while touches and scrolling still have to work.
    cells.reset();
    EXPECT_EQ(table->getDataSource(), nullptr);
    EXPECT_EQ(table->getDelegate(), nullptr);
    table->reloadData();
    EXPECT_TRUE(table->getCellsUsed().empty());
    tap(100, 100);
    table->setContentOffset(Vec2(0, -100));
    frames(2);
}

TEST_F(TableScene, ANegativeCountIsNoCells) {
    cells->count = -2;
    table->reloadData();
    EXPECT_TRUE(table->getCellsUsed().empty());
    EXPECT_FLOAT_EQ(table->getContainer()->getContentSize().height, 0.0f);
    table->setContentOffset(Vec2(0, -100));
    frames(2);
}

TEST_F(TableScene, RemovedFromTheSceneWhileTouched) {
    press(100, 100);
    table->removeFromParent();
    move(100, 60);
    release(100, 60);
    frames(2);
    // The touch ends without an unhighlight or a touched call, because the table left the scene
    // while the finger was down.
    EXPECT_EQ(cells->log, (std::vector<std::string>{"highlight:97"}));
}

TEST_F(TableScene, CellsAreDrawnInsideTheViewOnly) {
    // Cells 96 (red) to 99 (green), each 50 high, from scene y 30 up.
    EXPECT_EQ(drawnPixel(100, 50), kRed);
    EXPECT_EQ(context.readPixel(100, 100), kGreen);
    EXPECT_EQ(context.readPixel(100, 220), kGreen);
    EXPECT_EQ(context.readPixel(100, 235), kBackground);
    // Shifted down by 25 points, cell 96 straddles the bottom edge: below the view it is clipped.
    table->setContentOffset(Vec2(0, -4825));
    EXPECT_EQ(drawnPixel(100, 40), kRed);
    EXPECT_EQ(context.readPixel(100, 20), kBackground);
    EXPECT_EQ(context.readPixel(10, 100), kBackground);
}

} // namespace
} // namespace kite::test
