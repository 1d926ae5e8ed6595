// A table view of 100,000 cells of 50 points (a sprite each) in a 1136 x 640 headless target,
// scrolled at 5,000 points a second (60 frames a second), visited and drawn, beside the visible
// cells made by hand: a pool of the same sprites placed by a loop over the visible range, visited
// and drawn. Both sides are measured in interleaved rounds by the process's CPU time
// (PairedRounds.h). Target: at most 1.3 times; the counters also give the cells the table made
// (the visible count + 2 at most) and the allocations of its cell work per frame once warm (0).
#include "2d/sprites/Sprite.h"
#include "base/AutoreleasePool.h"
#include "core/Director.h"
#include "extension/TableView.h"
#include "floors/TableCells.h"
#include "harness/AllocationCounter.h"
#include "harness/HeadlessTarget.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"
#include "math/Mat4.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace table_view_bench {

constexpr ssize_t kCells = 100000;
constexpr float kCellHeight = 50;
constexpr float kSpeed = 5000.0f / 60.0f; // points per frame
constexpr int kFramesPerStep = 20;
constexpr int kVisible = static_cast<int>(kite::bench::kFrameHeight / kCellHeight) + 1;

kite::bench::HeadlessTarget& target() {
    return kite::bench::tableTarget();
}

kite::Sprite* cellSprite() {
    return kite::bench::tableCellSprite();
}

double draw(kite::Node* root) {
    kite::Renderer* renderer = kite::Director::getInstance()->getRenderer();
    glClear(GL_COLOR_BUFFER_BIT);
    root->visit(renderer, kite::Mat4::IDENTITY, kite::Node::FLAGS_TRANSFORM_DIRTY);
    renderer->render();
    glFinish();
    return 0;
}

class Source : public kite::extension::TableViewDataSource {
public:
    kite::Size tableCellSizeForIndex(kite::extension::TableView*, ssize_t) override {
        return kite::Size(kite::bench::kFrameWidth, kCellHeight);
    }
    kite::extension::TableViewCell* tableCellAtIndex(kite::extension::TableView* table, ssize_t) override {
        kite::extension::TableViewCell* cell = table->dequeueCell();
        if (cell == nullptr) {
            cell = kite::extension::TableViewCell::create();
            cell->addChild(cellSprite());
            ++made;
        }
        return cell;
    }
    ssize_t numberOfCellsInTableView(kite::extension::TableView*) override { return kCells; }
    int made = 0;
};

struct ScrolledTable {
    ScrolledTable() {
        table = kite::extension::TableView::create(
            &source, kite::Size(kite::bench::kFrameWidth, kite::bench::kFrameHeight));
        table->retain();
        table->setVerticalFillOrder(kite::extension::TableView::VerticalFillOrder::TOP_DOWN);
        table->reloadData();
        table->onEnter();
        top = table->getContentOffset().y;
    }
    ~ScrolledTable() {
        table->onExit();
        table->release();
    }
    double step() {
        glFinish();
        const double start = kite::bench::processCpuSeconds();
        for (int i = 0; i < kFramesPerStep; ++i) {
            offset += kSpeed;
            if (top + offset > 0) offset = 0;
            const long before = static_cast<long>(kite::bench::allocationCount());
            table->setContentOffset(kite::Vec2(0, top + offset));
            if (warm) allocations += static_cast<long>(kite::bench::allocationCount()) - before;
            ++frames;
            live = std::max(live, source.made);
            draw(table);
        }
        kite::PoolManager::getInstance()->getCurrentPool()->clear();
        return kite::bench::processCpuSeconds() - start;
    }
    Source source;
    kite::extension::TableView* table = nullptr;
    float top = 0;
    float offset = 0;
    bool warm = false;
    long allocations = 0;
    long frames = 0;
    int live = 0;
};

// The visible cells by hand: the same sprites in a pool, placed over the visible range.
struct CellsByHand {
    CellsByHand() {
        root = kite::Node::create();
        root->retain();
        for (int i = 0; i < kVisible + 1; ++i) {
            kite::Node* cell = kite::Node::create();
            cell->addChild(cellSprite());
            root->addChild(cell);
            cells.push_back(cell);
        }
        root->onEnter();
    }
    ~CellsByHand() {
        root->onExit();
        root->release();
    }
    double step() {
        glFinish();
        const double start = kite::bench::processCpuSeconds();
        const float contentHeight = kCells * kCellHeight;
        for (int i = 0; i < kFramesPerStep; ++i) {
            offset += kSpeed;
            if (offset > contentHeight - kite::bench::kFrameHeight) offset = 0;
            const auto first = static_cast<ssize_t>(std::floor(offset / kCellHeight));
            for (size_t c = 0; c < cells.size(); ++c) {
                const ssize_t index = first + static_cast<ssize_t>(c);
                cells[c]->setVisible(index < kCells);
                cells[c]->setPosition(0, kite::bench::kFrameHeight -
                                             (static_cast<float>(index) + 1) * kCellHeight + offset);
            }
            draw(root);
        }
        return kite::bench::processCpuSeconds() - start;
    }
    kite::Node* root = nullptr;
    std::vector<kite::Node*> cells;
    float offset = 0;
};

void BM_TableViewScrolledVsCellsByHand(benchmark::State& state) {
    if (!target().use()) return state.SkipWithError("no headless GL context");
    ScrolledTable table;
    CellsByHand hand;
    table.step();
    table.step();
    hand.step();
    table.warm = true;
    kite::bench::PairedRounds rounds([&] { return table.step(); }, [&] { return hand.step(); });
    rounds.run(state, kFramesPerStep);
    state.counters["cells_made"] = table.live;
    state.counters["visible_cells"] = kVisible;
    state.counters["allocs_per_frame"] =
        table.frames ? double(table.allocations) / double(table.frames) : 0.0;
}
BENCHMARK(BM_TableViewScrolledVsCellsByHand)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

const bool kTableViewTargets = kite::bench::addRatioTarget(
    {"BM_TableViewScrolledVsCellsByHand/iterations:20/manual_time", "", 1.3, 0, true});

} // namespace table_view_bench
