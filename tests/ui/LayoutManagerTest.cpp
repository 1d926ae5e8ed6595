/*
 * Checks where the linear and relative layout managers put a layout's children, and which layout
 * parameter a child holds when it joins a layout or the layout's type changes. The tests build a
 * layout of a given type, add children of fixed size, set gravity, margins or an align on the
 * parameters those children received, run a layout pass and compare positions with sums done by
 * hand. That order matters, because the type decides which parameter a joining child gets. The y
 * axis points up.
 */
#include "ui/LayoutManager.h"
#include "ui/Boxes.h"
#include "ui/Layout.h"
#include "ui/LayoutParameter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kite::test {
namespace {

using LinearGravity = ui::LinearLayoutParameter::LinearGravity;
using Align = ui::RelativeLayoutParameter::RelativeAlign;

// Content adaptation is turned off first, so that the size set next is the one the layout works
// with. With the default anchor the position is the child's lower left corner: a 10-high child at
// the top of a 100-high layout has y 90.
ui::Widget* sized(ui::Layout* parent, float w, float h, Vec2 anchor = Vec2()) {
    ui::Widget* child = ui::Widget::create();
    child->ignoreContentAdaptWithSize(false);
    child->setContentSize(Size(w, h));
    child->setAnchorPoint(anchor);
    parent->addChild(child);
    return child;
}

// The type is set before any child joins, so children get the matching parameter on joining and
// the tests can use it without a null check.
ui::Layout* layoutOf(ui::Layout::Type type, float w, float h) {
    ui::Layout* layout = ui::Layout::create();
    layout->setLayoutType(type);
    layout->setContentSize(Size(w, h));
    return layout;
}

ui::LinearLayoutParameter* linear(ui::Widget* w) {
    return dynamic_cast<ui::LinearLayoutParameter*>(w->getLayoutParameter());
}

ui::RelativeLayoutParameter* relative(ui::Widget* w) {
    return dynamic_cast<ui::RelativeLayoutParameter*>(w->getLayoutParameter());
}

TEST(LinearVerticalLayout, StacksFromTheTop) {
    ui::Layout* layout = layoutOf(ui::Layout::Type::VERTICAL, 100, 100);
    ui::Widget* a = sized(layout, 10, 10);
    ui::Widget* b = sized(layout, 10, 20);
    ui::Widget* c = sized(layout, 10, 30);
    // Each child starts where the one above ended: 100 - 10 = 90, 90 - 20 = 70, 70 - 30 = 40.
    layout->doLayout();
    EXPECT_EQ(a->getPosition().y, 90);
    EXPECT_EQ(b->getPosition().y, 70);
    EXPECT_EQ(c->getPosition().y, 40);
}

TEST(LinearVerticalLayout, GravityAndMargins) {
    struct Case {
        LinearGravity gravity;
        ui::Margin margin;
        Vec2 anchor;
        Vec2 expected;
        float nextTop; // y of a 10-high second child anchored at the bottom
    };
    // Without margins the first child's bottom is at 100 - 20 = 80 and the second's at 80 - 10 =
    // 70. RIGHT gives x = 100 - 20 = 80. In the last case y = 100 - 20 - 3 = 77, and the next
    // child is at 77 - 4 - 10 = 63.
    const Case cases[] = {
        {LinearGravity::RIGHT, ui::Margin(0, 0, 5, 0), Vec2(), Vec2(80, 80),
         70}, // the right margin moves nothing
        {LinearGravity::NONE, ui::Margin(5, 0, 0, 0), Vec2(), Vec2(5, 80), 70}, // the left one moves right
        {LinearGravity::CENTER_HORIZONTAL, ui::Margin(), Vec2(0.5f, 0.5f), Vec2(50, 90), 70},
        {LinearGravity::LEFT, ui::Margin(0, 3, 0, 4), Vec2(), Vec2(0, 77), 63}, // top shifts, bottom spaces
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.gravity));
        ui::Layout* layout = layoutOf(ui::Layout::Type::VERTICAL, 100, 100);
        ui::Widget* a = sized(layout, 20, 20, c.anchor);
        linear(a)->setGravity(c.gravity);
        linear(a)->setMargin(c.margin);
        ui::Widget* b = sized(layout, 10, 10);
        layout->doLayout();
        EXPECT_EQ(a->getPosition(), c.expected);
        EXPECT_EQ(b->getPosition().y, c.nextTop);
    }
}

TEST(LinearHorizontalLayout, StartsEachChildAtThePreviousRightBoundaryAndMargins) {
    ui::Layout* layout = layoutOf(ui::Layout::Type::HORIZONTAL, 200, 50);
    ui::Widget* a = sized(layout, 10, 10);
    linear(a)->setMargin(ui::Margin(2, 0, 3, 0));
    ui::Widget* b = sized(layout, 20, 10);
    linear(b)->setMargin(ui::Margin(4, 0, 0, 0));
    linear(b)->setGravity(LinearGravity::BOTTOM);
    ui::Widget* c = sized(layout, 20, 10, Vec2(0.5f, 0.5f));
    linear(c)->setGravity(LinearGravity::CENTER_VERTICAL);
    // Along x, a spans 2 to 12, b starts at 12 + 3 + 4 = 19 and ends at 39, and c, anchored at its
    // middle, lies 10 further at 49. Across, a has no gravity set and sits at the top, 50 - 10 =
    // 40.
    layout->doLayout();
    EXPECT_EQ(a->getPosition(), Vec2(2, 40));
    EXPECT_EQ(b->getPosition(), Vec2(2 + 10 + 3 + 4, 0));
    EXPECT_EQ(c->getPosition(), Vec2(39 + 10, 25));
}

TEST(LinearLayout, ChildrenWithoutALinearParameterStayAndTakeNoSpace) {
    ui::Layout* layout = layoutOf(ui::Layout::Type::VERTICAL, 100, 100);
    ui::Widget* plain = sized(layout, 10, 50);
    // Replaces the linear parameter got on joining with a plain one, so the 50-high child is
    // skipped and the next lands at 90 rather than 40.
    plain->setLayoutParameter(ui::LayoutParameter::create());
    plain->setPosition(Vec2(7, 7));
    ui::Widget* a = sized(layout, 10, 10);
    layout->doLayout();
    EXPECT_EQ(plain->getPosition(), Vec2(7, 7));
    EXPECT_EQ(a->getPosition().y, 90);
}

// Each relative align of a 10 x 20 child (anchor 0.25, 0.5) with margins 1, 2, 3, 4 in a
// 100 x 200 layout, against a placed sibling whose box is 40…60 × 80…120.
TEST(RelativeLayout, PlacesByEachAlign) {
    // The anchor adds 2.5 to the left edge and 10 to the bottom edge. Align 13 thus has x = 40 -
    // 10 + 2.5 - 3 = 29.5 and y = 120 - 20 + 10 - 2 = 108. A centred axis takes no margin. The
    // align is an int so that 22 and -1 can be cast too; both expect (0, 0), not the start
    // position.
    struct Case {
        int align;
        Vec2 expected;
    };
    // x = base + L or - R; y = base - T or + B (L 1, T 2, R 3, B 4).
    const Case cases[] = {
        {0, Vec2(2.5f + 1, 190 - 2)},
        {1, Vec2(2.5f + 1, 190 - 2)},
        {2, Vec2(47.5f, 190 - 2)},
        {3, Vec2(92.5f - 3, 190 - 2)},
        {4, Vec2(2.5f + 1, 100)},
        {5, Vec2(47.5f, 100)},
        {6, Vec2(92.5f - 3, 100)},
        {7, Vec2(2.5f + 1, 10 + 4)},
        {8, Vec2(47.5f, 10 + 4)},
        {9, Vec2(92.5f - 3, 10 + 4)},
        {10, Vec2(42.5f + 1, 130 + 4)},
        {11, Vec2(47.5f, 130 + 4)},
        {12, Vec2(52.5f - 3, 130 + 4)},
        {13, Vec2(32.5f - 3, 110 - 2)},
        {14, Vec2(32.5f - 3, 100)},
        {15, Vec2(32.5f - 3, 90 + 4)},
        {16, Vec2(62.5f + 1, 110 - 2)},
        {17, Vec2(62.5f + 1, 100)},
        {18, Vec2(62.5f + 1, 90 + 4)},
        {19, Vec2(42.5f + 1, 70 - 2)},
        {20, Vec2(47.5f, 70 - 2)},
        {21, Vec2(52.5f - 3, 70 - 2)},
        {22, Vec2(0, 0)},
        {-1, Vec2(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        ui::Layout* layout = layoutOf(ui::Layout::Type::RELATIVE, 100, 200);
        ui::Widget* sibling = sized(layout, 20, 40, Vec2(0.5f, 0.5f));
        relative(sibling)->setAlign(Align::CENTER_IN_PARENT);
        relative(sibling)->setRelativeName("S");
        ui::Widget* child = sized(layout, 10, 20, Vec2(0.25f, 0.5f));
        child->setPosition(Vec2(-9, -9));
        relative(child)->setAlign(static_cast<Align>(c.align));
        relative(child)->setRelativeToWidgetName("S");
        relative(child)->setMargin(ui::Margin(1, 2, 3, 4));
        layout->doLayout();
        EXPECT_EQ(sibling->getPosition(), Vec2(50, 100));
        EXPECT_EQ(child->getPosition(), c.expected);
    }
}

// Runs the relative manager directly to count its passes.
int relativePasses(ui::Layout* layout) {
    auto* manager = ui::RelativeLayoutManager::create();
    manager->doLayout(layout);
    return manager->getPassCount();
}

TEST(RelativeLayout, TakesOnePassPerChildAndCyclesStayUnplaced) {
    // Children without a target go to the top left corner, y = 100 - 10 = 90, and one aligned
    // below them to 90 - 10 = 80. In a cycle no child has a placed sibling to start from, so all
    // keep their start position. An unknown name still places the child, from a base of (0, 0)
    // plus its margins.
    struct Case {
        std::string name;
        // For each child: its own name, the name it aligns below.
        std::vector<std::pair<std::string, std::string>> children;
        std::vector<Vec2> expected;
    };
    const Vec2 kept(-5, -5);
    const Case cases[] = {
        // B below A where A comes later: A in the first pass, B in the second.
        {"forward reference", {{"B", "A"}, {"A", ""}}, {Vec2(0, 80), Vec2(0, 90)}},
        {"cycle", {{"A", "B"}, {"B", "A"}}, {kept, kept}},
        {"itself", {{"A", "A"}}, {kept}},
        {"missing sibling", {{"A", "nobody"}}, {Vec2(1, -2)}},
        // Two siblings named alike: the first in child order is used.
        {"same names", {{"A", ""}, {"A", ""}, {"C", "A"}}, {Vec2(0, 90), Vec2(0, 90), Vec2(0, 80)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Layout* layout = layoutOf(ui::Layout::Type::RELATIVE, 100, 100);
        std::vector<ui::Widget*> widgets;
        for (const auto& [own, target] : c.children) {
            ui::Widget* w = sized(layout, 10, 10);
            w->setPosition(kept);
            relative(w)->setRelativeName(own);
            if (!target.empty()) {
                relative(w)->setAlign(Align::LOCATION_BELOW_LEFTALIGN);
                relative(w)->setRelativeToWidgetName(target);
                if (target == "nobody") relative(w)->setMargin(ui::Margin(1, 2, 0, 0));
            }
            widgets.push_back(w);
        }
        // The count equals the number of children in each case, so a cycle ends after that many
        // passes instead of looping on.
        EXPECT_EQ(relativePasses(layout), static_cast<int>(c.children.size()));
        for (size_t i = 0; i < widgets.size(); ++i) EXPECT_EQ(widgets[i]->getPosition(), c.expected[i]) << i;
    }
}

TEST(LayoutParametersSupplied, ByTheLayoutTypeWhenChildrenJoinOrTheTypeChanges) {
    ui::Layout* absolute = ui::Layout::create();
    ui::Widget* a = sized(absolute, 1, 1);
    EXPECT_EQ(a->getLayoutParameter(), nullptr);

    ui::VBox* box = ui::VBox::create(Size(50, 50));
    EXPECT_EQ(box->getContentSize(), Size(50, 50));
    ui::Widget* b = sized(box, 1, 1);
    ui::LinearLayoutParameter* lp = linear(b);
    ASSERT_NE(lp, nullptr);
    EXPECT_EQ(lp->getGravity(), LinearGravity::NONE);
    // The change of type gives the existing child a relative parameter. lp is a plain pointer used
    // again below, so this counts on the widget still holding its linear parameter.
    box->setLayoutType(ui::Layout::Type::RELATIVE);
    EXPECT_NE(relative(b), nullptr);
    b->setLayoutParameter(lp);
    EXPECT_EQ(b->getLayoutParameter(), lp) << "the linear one stayed stored";
    box->setLayoutType(ui::Layout::Type::VERTICAL);
    EXPECT_EQ(b->getLayoutParameter(), lp);
    box->doLayout();
    EXPECT_EQ(b->getPosition(), Vec2(0, 49));
}

TEST(Boxes, HaveTheirTypesAndCloneToLayouts) {
    EXPECT_EQ(ui::VBox::create()->getLayoutType(), ui::Layout::Type::VERTICAL);
    EXPECT_EQ(ui::HBox::create()->getLayoutType(), ui::Layout::Type::HORIZONTAL);
    ui::RelativeBox* box = ui::RelativeBox::create(Size(3, 4));
    EXPECT_EQ(box->getLayoutType(), ui::Layout::Type::RELATIVE);
    // The box describes itself as a plain Layout, and its clone needs to be no more than that,
    // with type and size kept.
    EXPECT_EQ(box->getDescription(), "Layout");
    auto* copy = dynamic_cast<ui::Layout*>(box->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getLayoutType(), ui::Layout::Type::RELATIVE);
    EXPECT_EQ(copy->getContentSize(), Size(3, 4));
}

} // namespace
} // namespace kite::test
