// The listener wrappers the ui bindings keep, at their ownership edges: a widget that lives past
// its world (its wrappers go with the world; later events reach nothing), and a widget that dies
// first (its wrappers go with it).
#include "ScriptHarness.h"

#include "bindings/Proxy.h"
#include "bindings/manual/StudioEventListener.h"

#include "base/AutoreleasePool.h"
#include "base/Touch.h"
#include "ui/Button.h"

#include <gtest/gtest.h>

namespace kite::test {
namespace {

ui::Button* scriptButton(ScriptHarness& harness, const char* name) {
    JS::RootedValue value(harness.cx());
    if (!harness.evaluate(name, &value) || !value.isObject()) return nullptr;
    js_proxy* proxy = jsb_get_js_proxy(&value.toObject());
    return proxy ? dynamic_cast<ui::Button*>(proxy->ptr) : nullptr;
}

// A press and release straight through the widget's touch handling.
void tapAt(ui::Widget* widget) {
    Touch touch;
    const Vec2 at = widget->getWorldPosition();
    touch.setTouchInfo(1, at.x, at.y);
    if (widget->onTouchBegan(&touch, nullptr)) widget->onTouchEnded(&touch, nullptr);
}

TEST(UiListenerLife, AWidgetOutlivingItsWorldCallsNothingOfIt) {
    ScriptHarness harness;
    ui::Button* button = nullptr;
    {
        JS::RootedValue result(harness.cx());
        ASSERT_TRUE(
            harness.evaluate("var heard = [], target = { n: 0 };"
                             "var b = ccui.Button.create(); b.ignoreContentAdaptWithSize(false);"
                             "b.setContentSize({ width: 20, height: 20 });"
                             "b.addTouchEventListener(function (s, type) { heard.push(type); }, target);",
                             &result));
        button = scriptButton(harness, "b");
        ASSERT_NE(button, nullptr);
        button->retain();
        tapAt(button);
        ASSERT_TRUE(harness.evaluate("heard.join() === '0,2'", &result));
        EXPECT_TRUE(result.isTrue());
        EXPECT_EQ(script::widgetListenerCount(), 1u);
    }
    ScriptHarness::host()->cleanup();
    EXPECT_EQ(script::widgetListenerCount(), 0u);
    // The widget's target is gone: the events reach nothing (sanitizers watch).
    tapAt(button);
    harness.host()->createGlobalContext();
    tapAt(button);
    button->release();
    // The new world has the classes again, with new prototypes.
    JS::RootedValue again(harness.cx());
    ASSERT_TRUE(harness.evaluate(
        "ccui.ListView.create() instanceof ccui.ScrollView && typeof b === 'undefined'", &again));
    EXPECT_TRUE(again.isTrue());
}

TEST(UiListenerLife, AWidgetDyingFirstTakesItsWrappers) {
    ScriptHarness harness;
    JS::RootedValue result(harness.cx());
    ASSERT_TRUE(harness.evaluate("var c = ccui.CheckBox.create();"
                                 "c.addEventListener(function () {}, { plain: true });"
                                 "c.addTouchEventListener(function () {}, null);",
                                 &result));
    EXPECT_EQ(script::widgetListenerCount(), 2u);
    // Nothing retains the check box: the pool's clearing frees it.
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(script::widgetListenerCount(), 0u);
    // A new widget at whatever address starts with none.
    ASSERT_TRUE(harness.evaluate("var d = ccui.CheckBox.create();"
                                 "d.addEventListener(function () {}, null);",
                                 &result));
    EXPECT_EQ(script::widgetListenerCount(), 1u);
}

} // namespace
} // namespace kite::test
