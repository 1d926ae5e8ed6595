/*
 * Loads layouts that hold list, page, scroll and drag containers and checks the settings their
 * widgets end up with. One test puts the same document through the JSON and the binary form, which
 * must agree; the others pin down what a single form does when options are left out, or how a
 * document with an old version number is read. Widgets are found by name and cast to the expected
 * class, so a wrong class shows up as a null pointer. Nothing is played or stepped here.
 */
#include "EditorFixture.h"

#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/ScrollView.h"
#include "ui/UIHelper.h"

namespace kite::test {
namespace {

class ContainerFormsTest : public EditorTest, public ::testing::WithParamInterface<bool> {};

// Direction 1 is vertical and 2 is horizontal; gravity 2 centres horizontally. The inner height of
// 50 is below the view's 100 so that the lower limit comes into play: it is raised to 100, while
// the inner width of 300 is kept.
const char* kContainers = R"({"version": "1.2.0.0", "widgetTree": {"classname": "Panel",
  "options": {"width": 480, "height": 320}, "children": [
    {"classname": "ListView", "options": {"name": "list", "width": 100, "height": 100, "direction": 1,
       "gravity": 2, "itemMargin": 4, "bounceEnable": true},
     "children": [{"classname": "Button", "options": {"name": "item1"}},
                  {"classname": "Button", "options": {"name": "item2"}}]},
    {"classname": "PageView", "options": {"name": "pages", "width": 100, "height": 100},
     "children": [{"classname": "Panel", "options": {"name": "page1", "width": 100, "height": 100}},
                  {"classname": "Panel", "options": {"name": "page2", "width": 100, "height": 100}}]},
    {"classname": "ScrollView", "options": {"name": "scroll", "width": 100, "height": 100,
       "innerWidth": 300, "innerHeight": 50, "direction": 2}}]}})";

// Children of a list must arrive as its items and those of a page view as its pages, so they are
// counted with getItems() and getPages() rather than as plain children.
TEST_P(ContainerFormsTest, ListsTakeItemsAndPageViewsPages) {
    ui::Widget* root = load(GetParam(), "containers", kContainers);
    ASSERT_NE(root, nullptr);
    auto* list = dynamic_cast<ui::ListView*>(ui::Helper::seekWidgetByName(root, "list"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(list->getDirection(), ui::ScrollView::Direction::VERTICAL);
    EXPECT_EQ(list->getGravity(), ui::ListView::Gravity::CENTER_HORIZONTAL);
    EXPECT_EQ(list->getItemsMargin(), 4.0f);
    EXPECT_TRUE(list->isBounceEnabled());
    auto* pages = dynamic_cast<ui::PageView*>(ui::Helper::seekWidgetByName(root, "pages"));
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->getPages().size(), 2u);
    auto* scroll = dynamic_cast<ui::ScrollView*>(ui::Helper::seekWidgetByName(root, "scroll"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->getDirection(), ui::ScrollView::Direction::HORIZONTAL);
    // Each axis is at least the view's size.
    EXPECT_EQ(scroll->getInnerContainerSize(), Size(300, 100));
}

INSTANTIATE_TEST_SUITE_P(JsonAndBinary, ContainerFormsTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Binary" : "Json"; });

// The containers give no colours, directions or inner sizes, so the values checked here are the
// defaults for JSON. Binary has others: there a missing colour is black.
TEST_F(EditorTest, JsonContainerDefaults) {
    ui::Widget* root =
        loadJson("defaults.json", R"({"version": "1.2.0.0", "widgetTree": {"classname": "Panel",
      "options": {"width": 480, "height": 320}, "children": [
        {"classname": "ListView", "options": {"name": "list", "width": 100, "height": 100}},
        {"classname": "ScrollView", "options": {"name": "scroll", "width": 100, "height": 100}},
        {"classname": "Panel", "options": {"name": "panel", "width": 100, "height": 100}}]}})");
    ASSERT_NE(root, nullptr);
    auto* list = dynamic_cast<ui::ListView*>(ui::Helper::seekWidgetByName(root, "list"));
    ASSERT_NE(list, nullptr);
    // A list has a default colour of its own, (150, 150, 255), where a plain panel gets (150, 200,
    // 255).
    EXPECT_EQ(list->getBackGroundColor(), Color3B(150, 150, 255));
    EXPECT_EQ(list->getBackGroundEndColor(), Color3B(150, 150, 255));
    // Horizontal, although its scroll view step set vertical first.
    EXPECT_EQ(list->getDirection(), ui::ScrollView::Direction::HORIZONTAL);
    auto* scroll = dynamic_cast<ui::ScrollView*>(ui::Helper::seekWidgetByName(root, "scroll"));
    // This is the JSON default and not the lower limit, which would give the view's own 100 by
    // 100.
    EXPECT_EQ(scroll->getInnerContainerSize(), Size(200, 200));
    auto* panel = dynamic_cast<ui::Layout*>(ui::Helper::seekWidgetByName(root, "panel"));
    EXPECT_EQ(panel->getBackGroundColor(), Color3B(150, 200, 255));
    EXPECT_EQ(panel->getBackGroundColorType(), ui::Layout::BackGroundColorType::SOLID);
    EXPECT_EQ(panel->getBackGroundColorOpacity(), 100);
    EXPECT_EQ(panel->getBackGroundColorVector(), Vec2(0, -0.5f));
}

TEST_F(EditorTest, BinaryLayoutsWithoutColoursAreBlack) {
    ui::Widget* root = loadBinary("black.csb", R"({"version": "1.2.0.0", "widgetTree": {"classname": "Panel",
      "options": {"width": 10, "height": 10, "colorType": 1, "opacity": 128},
      "children": [{"classname": "ScrollView", "options": {"name": "scroll", "width": 100, "height": 80}}]}})");
    // dynamic_cast passes a null root on as null, so the check below covers a failed load as well
    // as a wrong class.
    auto* layout = dynamic_cast<ui::Layout*>(root);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->getBackGroundColor(), Color3B(0, 0, 0));
    // The single "opacity" option reaches both the background image and the widget itself.
    EXPECT_EQ(layout->getBackGroundImageOpacity(), 128);
    EXPECT_EQ(layout->getOpacity(), 128);
    auto* scroll = dynamic_cast<ui::ScrollView*>(ui::Helper::seekWidgetByName(root, "scroll"));
    ASSERT_NE(scroll, nullptr);
    // Without an inner size the binary form falls back to the view's size, not to JSON's 200 by
    // 200. The unequal sides would reveal swapped axes.
    EXPECT_EQ(scroll->getInnerContainerSize(), Size(100, 80));
}

TEST_F(EditorTest, OldScrollViewsAndDragPanels) {
    ui::Widget* root =
        loadJson("old-scroll.json", R"({"version": "0.2.0.0", "widgetTree": {"classname": "Panel",
      "options": {"width": 480, "height": 320, "clipAble": true}, "children": [
        {"classname": "DragPanel", "options": {"name": "drag", "width": 50, "height": 50, "clipAble": false,
           "direction": 1.9, "innerWidth": 100, "innerHeight": 100}},
        {"classname": "ScrollView", "options": {"name": "scroll", "width": 50, "height": 50}}]}})");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(dynamic_cast<ui::Layout*>(root)->isClippingEnabled());
    auto* drag = dynamic_cast<ui::ScrollView*>(ui::Helper::seekWidgetByName(root, "drag"));
    ASSERT_NE(drag, nullptr);
    // The direction of 1.9 is cut to 1, vertical; rounding would give 2, which is horizontal.
    EXPECT_EQ(drag->getDirection(), ui::ScrollView::Direction::VERTICAL);
    EXPECT_EQ(drag->getInnerContainerSize(), Size(100, 100));
    EXPECT_NE(dynamic_cast<ui::ScrollView*>(ui::Helper::seekWidgetByName(root, "scroll")), nullptr);
}

} // namespace
} // namespace kite::test
