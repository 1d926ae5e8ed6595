// The extension bridges at their ownership edges: a table view and an edit box that outlive
// their world (the bridges go with the world; later calls reach nothing), and a table that dies
// first (its bridges go with it).
#include "ScriptHarness.h"

#include "bindings/Proxy.h"
#include "bindings/manual/extension/ExtensionBridges.h"
#include "bindings/manual/extension/NativeKeeper.h"

#include "2d/nodes/Scale9Sprite.h"
#include "base/AutoreleasePool.h"
#include "extension/EditBox.h"
#include "extension/TableView.h"

#include <gtest/gtest.h>

namespace kite::test {
namespace {

template <class T>
T* scriptNative(ScriptHarness& harness, const char* name) {
    JS::RootedValue value(harness.cx());
    if (!harness.evaluate(name, &value) || !value.isObject()) return nullptr;
    js_proxy* proxy = jsb_get_js_proxy(&value.toObject());
    return proxy ? dynamic_cast<T*>(proxy->ptr) : nullptr;
}

constexpr const char* kTableScript =
    "var asked = 0;"
    "var table = cc.TableView.create({"
    "  numberOfCellsInTableView: function () { return 5; },"
    "  cellSizeForTable: function () { return { width: 50, height: 10 }; },"
    "  tableCellAtIndex: function (tv, i) { ++asked; return tv.dequeueCell() || new cc.TableViewCell(); }"
    "}, { width: 50, height: 30 });"
    "table.setDelegate({ tableCellWillRecycle: function () {} });";

TEST(ExtensionBridgeLife, ATableOutlivingItsWorldAsksNothingOfIt) {
    ScriptHarness harness;
    extension::TableView* table = nullptr;
    {
        JS::RootedValue result(harness.cx());
        ASSERT_TRUE(harness.evaluate(kTableScript, &result));
        table = scriptNative<extension::TableView>(harness, "table");
        ASSERT_NE(table, nullptr);
        table->retain();
        EXPECT_FALSE(table->getCellsUsed().empty());
    }
    // What the calls kept to the frame's end goes first.
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(script::ExtensionBridge::liveCount(), 2u);
    ScriptHarness::host()->cleanup();
    EXPECT_EQ(script::ExtensionBridge::liveCount(), 0u);
    EXPECT_EQ(script::keptWithNativeCount(), 0u);
    // The data source and delegate are gone: no cells, nothing called (sanitizers watch).
    EXPECT_EQ(table->getDataSource(), nullptr);
    table->reloadData();
    table->setContentOffset(Vec2(0, -5));
    EXPECT_TRUE(table->getCellsUsed().empty());
    harness.host()->createGlobalContext();
    table->reloadData();
    table->release();
}

TEST(ExtensionBridgeLife, ATableDyingFirstTakesItsBridges) {
    ScriptHarness harness;
    JS::RootedValue result(harness.cx());
    ASSERT_TRUE(harness.evaluate(kTableScript, &result));
    ASSERT_TRUE(harness.evaluate("table = null; var box = new cc.EditBox(); box.setDelegate({});", &result));
    EXPECT_EQ(script::ExtensionBridge::liveCount(), 3u);
    // Nothing retains the table or the box: the pool's clearing frees them, and their bridges.
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(script::ExtensionBridge::liveCount(), 0u);
    EXPECT_EQ(script::keptWithNativeCount(), 0u);
}

TEST(ExtensionBridgeLife, AnEditBoxOutlivingItsWorldHasNoDelegate) {
    ScriptHarness harness;
    extension::EditBox* box = nullptr;
    {
        JS::RootedValue result(harness.cx());
        ASSERT_TRUE(harness.evaluate("var box = new cc.EditBox();"
                                     "box.setDelegate({ editBoxTextChanged: function () {} });",
                                     &result));
        box = scriptNative<extension::EditBox>(harness, "box");
        ASSERT_NE(box, nullptr);
        box->retain();
    }
    ScriptHarness::host()->cleanup();
    EXPECT_EQ(box->getDelegate(), nullptr);
    box->setText("after");
    EXPECT_TRUE(box->initWithSizeAndBackgroundSprite(Size(50, 20), extension::Scale9Sprite::create()));
    box->release();
}

} // namespace
} // namespace kite::test
