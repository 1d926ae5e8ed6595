// A table view of 100,000 cells of 50 points (a sprite each) with a script data source (through
// the data source bridge), scrolled 600 frames at 5,000 points a second and drawn in a
// 1136 x 640 headless target, against the same table with the same data source written in C++.
// Both sides are measured in interleaved rounds by the process's CPU time (PairedRounds.h).
// Target: at most 1.3 times.
#include "floors/ScriptLoops.h"
#include "floors/TableCells.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"

#include "2d/sprites/Sprite.h"
#include "base/AutoreleasePool.h"
#include "bindings/Proxy.h"
#include "bindings/manual/extension/ExtensionManual.h"
#include "bindings/modules/extension/ExtensionModule.h"
#include "core/Director.h"
#include "extension/TableView.h"
#include "math/Mat4.h"
#include "renderer/Renderer.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

namespace extension_table_script_bench {

constexpr int kTableWidth = kite::bench::kTableTargetWidth;
constexpr int kTableHeight = kite::bench::kTableTargetHeight;
// The script source returns the same 100000 as a literal, so the two must change together or the
// sides scroll different lists.
constexpr ssize_t kTableCells = 100000;
// About 83.3 points a frame, which is 1.67 cells of 50 points, so each frame brings one or two new
// rows into view and the data source is asked for cells all the time. A run of 600 frames covers
// 50,000 points, or 1,000 cells.
constexpr float kTableSpeed = 5000.0f / 60.0f; // points per frame
constexpr int kTableFrames = 600;

// tableBench.sprite(): a cell's sprite, made as the C++ side makes it.
bool tableBenchSprite(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // The sprite comes from the same factory that CppSource uses, so cells on both sides have the
    // same child to draw. A sprite that gets no proxy is returned to the script as null.
    js_proxy* proxy = js_get_or_create_proxy(cx, kite::bench::tableCellSprite());
    args.rval().set(proxy ? JS::ObjectOrNullValue(proxy->obj) : JS::NullValue());
    return true;
}

// The script twin of CppSource. Its count, sizes and fill order are literals that have to agree
// with the C++ constants. The size is one shared object, so asking for a cell's size allocates
// nothing. The retain in tableBenchMake keeps the native table after the function returns, and
// ScrolledTable's destructor gives that reference back.
const char* const kTableScript = R"JS(
var tableBenchSource = {
    made: 0,
    size: { width: 1136, height: 50 },
    numberOfCellsInTableView: function (table) { return 100000; },
    tableCellSizeForIndex: function (table, i) { return this.size; },
    tableCellAtIndex: function (table, i) {
        var cell = table.dequeueCell();
        if (!cell) {
            cell = new cc.TableViewCell();
            cell.addChild(tableBench.sprite());
            ++this.made;
        }
        return cell;
    }
};
function tableBenchMake() {
    var table = cc.TableView.create(tableBenchSource, { width: 1136, height: 640 });
    table.setVerticalFillOrder(0);
    table.retain();
    return table;
}
)JS";

ScriptingCore* tableHost() {
    // The static initialiser runs on the first call only, so later calls return the same core
    // without defining the natives or running the script again.
    static ScriptingCore* core = [] {
        ScriptingCore* started = kite::bench::startScriptHost();
        JSContext* cx = started->getGlobalContext();
        JS::RootedObject global(cx, started->getGlobalObject());
        JSAutoRealm realm(cx, global);
        // Another benchmark may already have registered the extension in this world, so the
        // classes are registered only when TableView's is not found. The generated registration
        // goes first and the manual one after it.
        if (!jsb_find_type_class(typeid(kite::extension::TableView).name())) {
            register_all_kite_extension(cx, global);
            register_all_kite_extension_manual(cx, global);
        }
        static const JSFunctionSpec natives[] = {JS_FN("sprite", tableBenchSprite, 0, 0), JS_FS_END};
        kite::bench::defineNatives("tableBench", natives);
        started->executeString(kTableScript);
        return started;
    }();
    return core;
}

// Answers the table as the script source does, with the same count, cell size and reuse, so the
// measured difference is the cost of crossing into the script.
class CppSource : public kite::extension::TableViewDataSource {
public:
    kite::Size tableCellSizeForIndex(kite::extension::TableView*, ssize_t) override {
        return kite::Size(kTableWidth, kite::bench::kTableCellHeight);
    }
    kite::extension::TableViewCell* tableCellAtIndex(kite::extension::TableView* table, ssize_t) override {
        kite::extension::TableViewCell* cell = table->dequeueCell();
        // No cell is free to reuse, as on the first frames. The new cell's own reference goes to
        // the autorelease pool, which frames() clears at its end, so from then on the cell lives
        // by the references others hold.
        if (cell == nullptr) {
            cell = new kite::extension::TableViewCell();
            cell->autorelease();
            cell->addChild(kite::bench::tableCellSprite());
        }
        return cell;
    }
    ssize_t numberOfCellsInTableView(kite::extension::TableView*) override { return kTableCells; }
};

// One table scrolled down its list and back to the top, frame by frame, visited and drawn.
class ScrolledTable {
public:
    // Takes over a reference the caller already holds: both tables are retained before they get
    // here, and the destructor releases them. onEnter is called by hand because the table is not
    // added to a scene, and the starting offset is read after it.
    explicit ScrolledTable(kite::extension::TableView* table) : _table(table) {
        _table->onEnter();
        _top = _table->getContentOffset().y;
    }
    ~ScrolledTable() {
        _table->onExit();
        _table->release();
    }
    ScrolledTable(const ScrolledTable&) = delete;
    ScrolledTable& operator=(const ScrolledTable&) = delete;

    // Returns the CPU seconds of the whole process for this many frames. The scroll position
    // carries on from the previous call, so the two sides stay at the same place only while they
    // are given the same numbers of frames.
    double frames(int count) {
        // Finishes GL work queued earlier, such as the other side's, before the clock is read, so
        // it is not charged to this run.
        glFinish();
        kite::Renderer* renderer = kite::Director::getInstance()->getRenderer();
        const double start = kite::bench::processCpuSeconds();
        for (int i = 0; i < count; ++i) {
            _offset += kTableSpeed;
            // Past an offset of 0 the list has ended, so it starts again from the top. With _top
            // at -900, ten frames reach -66.7; the eleventh would give 16.7, so _offset returns to
            // 0 and the table to -900.
            if (_top + _offset > 0) _offset = 0;
            _table->setContentOffset(kite::Vec2(0, _top + _offset));
            glClear(GL_COLOR_BUFFER_BIT);
            _table->visit(renderer, kite::Mat4::IDENTITY, kite::Node::FLAGS_TRANSFORM_DIRTY);
            renderer->render();
        }
        // The GL work and the release of autoreleased objects both come before the final clock
        // reading, so each side pays for what its own frames caused.
        glFinish();
        kite::PoolManager::getInstance()->getCurrentPool()->clear();
        return kite::bench::processCpuSeconds() - start;
    }
    size_t cellsInUse() const { return _table->getCellsUsed().size(); }

private:
    kite::extension::TableView* _table;
    float _top = 0;
    float _offset = 0;
};

// Makes a new script table and returns its native object, already retained by the script. Null
// means that the call threw, that the result had no proxy, or that the native object is not a
// TableView.
kite::extension::TableView* scriptTable() {
    ScriptingCore* core = tableHost();
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    JS::RootedValue result(cx);
    if (!JS_CallFunctionName(cx, global, "tableBenchMake", JS::HandleValueArray::empty(), &result)) {
        // A pending exception left on the context would disturb the next script call.
        JS_ClearPendingException(cx);
        return nullptr;
    }
    js_proxy* proxy = result.isObject() ? jsb_get_js_proxy(&result.toObject()) : nullptr;
    return proxy ? dynamic_cast<kite::extension::TableView*>(proxy->ptr) : nullptr;
}

void BM_TableViewScriptSourceVsCppSource(benchmark::State& state) {
    if (!kite::bench::tableTarget().use()) return state.SkipWithError("no headless GL context");
    kite::extension::TableView* fromScript = scriptTable();
    if (!fromScript) return state.SkipWithError("the script table was not made");
    // Declared before the two ScrolledTable objects, so it is destroyed after them and outlives
    // the table that points to it.
    CppSource source;
    auto* fromCpp = kite::extension::TableView::create(&source, kite::Size(kTableWidth, kTableHeight));
    fromCpp->retain();
    fromCpp->setVerticalFillOrder(kite::extension::TableView::VerticalFillOrder::TOP_DOWN);
    ScrolledTable scripted(fromScript);
    ScrolledTable native(fromCpp);
    // Thirty untimed frames a side, about 2,500 points or 50 cells, so that the first cells are
    // made before the measured rounds.
    scripted.frames(30);
    native.frames(30);
    kite::bench::PairedRounds rounds([&] { return scripted.frames(kTableFrames); },
                                     [&] { return native.frames(kTableFrames); });
    rounds.run(state, kTableFrames);
    state.counters["script_cells"] = double(scripted.cellsInUse());
    state.counters["cpp_cells"] = double(native.cellsInUse());
    // Equal speed means little if one side shows fewer cells, so a different number in use at the
    // end turns the result into an error.
    if (scripted.cellsInUse() != native.cellsInUse()) state.SkipWithError("the tables show different cells");
}
BENCHMARK(BM_TableViewScriptSourceVsCppSource)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The name has to match the one the benchmark library composes, including the iteration count and
// the manual time suffix, so changing Iterations(5) above means changing it here too.
const bool kTableScriptTargets = kite::bench::addRatioTarget(
    {"BM_TableViewScriptSourceVsCppSource/iterations:5/manual_time", "", 1.3, 0, true});

} // namespace extension_table_script_bench
