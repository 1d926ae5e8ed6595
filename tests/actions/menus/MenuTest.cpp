/*
 * Sends injected touches through a menu in a running scene and compares the calls its items
 * receive with an expected trace. The order matters as much as the content: an item is unselected
 * before its callback runs, and the old item is unselected before the next is selected. A menu
 * follows one touch at a time and goes back to waiting when that touch ends, is cancelled, or the
 * menu leaves the stage. The layout tests need no touches: they set a window size, align items and
 * check positions worked out by hand.
 */
#include "actions/RunningSceneFixture.h"

#include "actions/ActionManagerFixture.h" // SinkLogCapture
#include "actions/menus/Menu.h"
#include "actions/menus/MenuItem.h"
#include "kit/TouchInjector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kite::test {
namespace {

// A menu item that records what happens to it.
class TracedItem : public MenuItem {
public:
    // The callback copies the name and the trace pointer, so it does not depend on the item's
    // fields. The trace is borrowed and has to outlive the item.
    static TracedItem* create(const std::string& name, std::vector<std::string>* trace) {
        auto* item = new TracedItem();
        item->initWithCallback([trace, name](Ref*) { trace->push_back(name + ":callback"); });
        item->_name = name;
        item->_trace = trace;
        item->setContentSize(Size(40, 20));
        item->autorelease();
        return item;
    }
    void selected() override {
        // The base runs first, so the item's state is already set when the call is recorded.
        MenuItem::selected();
        _trace->push_back(_name + ":selected");
    }
    void unselected() override {
        MenuItem::unselected();
        _trace->push_back(_name + ":unselected");
    }

private:
    std::string _name;
    std::vector<std::string>* _trace = nullptr;
};

using Trace = std::vector<std::string>;

// Without a window size touches arrive in the scene's coordinates as they are, and the menu
// sits at the origin.
class MenuTest : public RunningScene {
protected:
    void SetUp() override {
        RunningScene::SetUp();
        // Before the menu is made, because its position is taken from the window size.
        stepper.director()->setWinSize(Size::ZERO);
        a = TracedItem::create("a", &trace);
        b = TracedItem::create("b", &trace);
        a->setPosition(50, 50); // box 30…70 × 40…60
        b->setPosition(150, 50);
        // The list of items ends at the nullptr, which cannot be left out.
        menu = Menu::create(a, b, nullptr);
        scene->addChild(menu);
    }

    TouchInjector touches;
    Trace trace;
    TracedItem* a = nullptr;
    TracedItem* b = nullptr;
    Menu* menu = nullptr;
};

TEST_F(MenuTest, TouchEndingOnTheItemActivatesIt) {
    touches.injectTouchBegan(1, 30, 40); // the corner: edges count
    touches.injectTouchEnded(1, 30, 40);
    EXPECT_EQ(trace, (Trace{"a:selected", "a:unselected", "a:callback"}));
    EXPECT_EQ(menu->getState(), Menu::State::WAITING);
}

TEST_F(MenuTest, SelectionFollowsTheTouch) {
    touches.injectTouchBegan(1, 50, 50);
    // x 150 lies in b's box, 130…170: the selection passes from a to b, and b alone is activated
    // at the end.
    touches.injectTouchMoved(1, 150, 50);
    touches.injectTouchEnded(1, 150, 50);
    EXPECT_EQ(trace, (Trace{"a:selected", "a:unselected", "b:selected", "b:unselected", "b:callback"}));
    trace.clear();
    touches.injectTouchBegan(2, 50, 50);
    // (100, 200) is outside both boxes, so the selection is dropped and the end activates nothing.
    touches.injectTouchMoved(2, 100, 200);
    touches.injectTouchEnded(2, 100, 200);
    EXPECT_EQ(trace, (Trace{"a:selected", "a:unselected"}));
    EXPECT_EQ(menu->getState(), Menu::State::WAITING);
}

TEST_F(MenuTest, OverlapPicksTheLastChildAndSkipsOthers) {
    // b now spans x 40…80 and a 30…70, so x 65 hits both; b was added later and wins.
    b->setPosition(60, 50);
    touches.injectTouchBegan(1, 65, 50);
    touches.injectTouchEnded(1, 65, 50);
    EXPECT_EQ(trace.back(), "b:callback");
    trace.clear();
    b->setVisible(false);
    a->setEnabled(false);
    Node* plain = Node::create();
    plain->setContentSize(Size(500, 500));
    // A child that is no menu item, so it can never be picked however large it is.
    menu->addChild(plain);
    touches.injectTouchBegan(2, 65, 50);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(menu->getState(), Menu::State::WAITING);
}

TEST_F(MenuTest, RefusedTouchesAndASecondFinger) {
    touches.injectTouchBegan(1, 50, 50);
    touches.injectTouchBegan(2, 150, 50); // tracking already
    // The second finger was refused, so its end neither activates b nor disturbs the first touch.
    touches.injectTouchEnded(2, 150, 50);
    touches.injectTouchEnded(1, 50, 50);
    EXPECT_EQ(trace, (Trace{"a:selected", "a:unselected", "a:callback"}));
    trace.clear();
    Node* parent = Node::create();
    scene->addChild(parent);
    // Holds the menu while it has no parent; the scene may have been its only owner.
    menu->retain();
    menu->removeFromParent();
    parent->addChild(menu);
    menu->release();
    // The menu itself is still visible: a hidden ancestor is enough to refuse the touch.
    parent->setVisible(false);
    touches.injectTouchBegan(3, 50, 50);
    touches.injectTouchEnded(3, 50, 50);
    parent->setVisible(true);
    menu->setEnabled(false);
    touches.injectTouchBegan(4, 50, 50);
    touches.injectTouchEnded(4, 50, 50);
    EXPECT_TRUE(trace.empty());
}

TEST_F(MenuTest, RemovedSelectedItemIsNotActivated) {
    for (bool all : {false, true}) {
        SCOPED_TRACE(all ? "removeAllChildren" : "removeChild");
        trace.clear();
        TracedItem* item = TracedItem::create("c", &trace);
        item->setPosition(300, 300);
        menu->addChild(item);
        touches.injectTouchBegan(1, 300, 300);
        if (all) {
            // Takes a and b out as well, so this pass has to come last.
            menu->removeAllChildren();
        } else {
            menu->removeChild(item);
        }
        EXPECT_EQ(menu->getSelectedItem(), nullptr);
        touches.injectTouchEnded(1, 300, 300);
        // The removed item hears nothing more: neither unselected nor its callback follows.
        EXPECT_EQ(trace, (Trace{"c:selected"}));
    }
}

TEST_F(MenuTest, DisabledDuringTheTouchIsNotActivatedAndExitResets) {
    touches.injectTouchBegan(1, 50, 50);
    a->setEnabled(false);
    touches.injectTouchEnded(1, 50, 50);
    // The end still unselects the disabled item, so it does not stay highlighted, but the callback
    // is left out.
    EXPECT_EQ(trace, (Trace{"a:selected", "a:unselected"}));
    a->setEnabled(true);
    trace.clear();
    touches.injectTouchBegan(2, 150, 50);
    menu->retain();
    menu->removeFromParent(); // leaves the stage while tracking
    EXPECT_EQ(menu->getState(), Menu::State::WAITING);
    scene->addChild(menu);
    menu->release();
    touches.injectTouchCancelled(2, 150, 50);
    touches.injectTouchBegan(3, 150, 50);
    touches.injectTouchCancelled(3, 150, 50);
    // One pair for each touch: the late cancel of touch 2 does not unselect b a second time, and
    // touch 3 shows that the menu tracks again after coming back.
    EXPECT_EQ(trace, (Trace{"b:selected", "b:unselected", "b:selected", "b:unselected"}));
}

TEST_F(MenuTest, CallbackRemovingTheMenuIsSafe) {
    // Replaces the tracing callback. The menu leaves its parent while its own handling of the
    // touch is still on the stack.
    a->setCallback([&](Ref*) { menu->removeFromParent(); });
    touches.injectTouchBegan(1, 50, 50);
    touches.injectTouchEnded(1, 50, 50);
    frame();
    EXPECT_EQ(scene->getChildrenCount(), 0);
}

class MenuLayoutTest : public RunningScene {
protected:
    void SetUp() override {
        RunningScene::SetUp();
        // Has to precede the creation of a menu, which places itself at the window's centre, (568,
        // 320).
        stepper.director()->setWinSize(Size(1136, 640));
    }
    static MenuItem* item(float width, float height) {
        MenuItem* made = MenuItem::create();
        made->setContentSize(Size(width, height));
        return made;
    }
};

TEST_F(MenuLayoutTest, VerticalAndHorizontal) {
    MenuItem* top = item(10, 40);
    MenuItem* bottom = item(30, 60);
    Menu* menu = Menu::create(top, bottom, nullptr);
    EXPECT_EQ(menu->getPosition(), Vec2(568, 320));
    menu->alignItemsVertically();
    // Total height 40 + 5 + 60 = 105, so the top edge is at 52.5: centres 52.5 − 20 = 32.5 and
    // 52.5 − 45 − 30 = −22.5.
    EXPECT_EQ(top->getPosition(), Vec2(0, 32.5f));
    EXPECT_EQ(bottom->getPosition(), Vec2(0, -22.5f));
    menu->alignItemsHorizontallyWithPadding(10);
    EXPECT_EQ(top->getPosition(), Vec2(-20, 0)); // total 50: from −25
    EXPECT_EQ(bottom->getPosition(), Vec2(10, 0));
    EXPECT_EQ(menu->getDescription(), "<Menu | Tag = -1>");
}

TEST_F(MenuLayoutTest, InColumnsAndRows) {
    MenuItem* items[3] = {item(40, 50), item(40, 50), item(40, 50)};
    Menu* menu = Menu::create(items[0], items[1], items[2], nullptr);
    // The counts are items per row: two, then one. The row of two splits the width in three,
    // 1136/3 − 568 = −189.33; the single item sits at 1136/2 − 568 = 0.
    menu->alignItemsInColumns(ValueVector{Value(2), Value(1)});
    EXPECT_NEAR(items[0]->getPositionX(), -189.33f, 0.01f);
    // The rows total 105 high and start from a whole 52, not 52.5: 52 − 25 = 27, and 52 − 55 − 25
    // = −28 for the second row.
    EXPECT_EQ(items[0]->getPositionY(), 27);
    EXPECT_NEAR(items[1]->getPositionX(), 189.33f, 0.01f);
    EXPECT_EQ(items[2]->getPosition(), Vec2(0, -28));

    // Two columns of 2 and 1: widths 40, 40; heights 105, 50; total width 90.
    menu->alignItemsInRows(ValueVector{Value(2), Value(1)});
    // −45 is half the total width, 20 half an item, and 320 half the window's height. Items in a
    // column step down by 60, their height plus 10; the next column starts 45 further right, 40
    // plus 5.
    EXPECT_EQ(items[0]->getPosition(), Vec2(-45 + 20, 105 - 320));
    EXPECT_EQ(items[1]->getPosition(), Vec2(-45 + 20, 105 - 60 - 320));
    EXPECT_EQ(items[2]->getPosition(), Vec2(-45 + 45 + 20, 50 - 320));
}

TEST_F(MenuLayoutTest, CountsThatDoNotFitStopWithALogLine) {
    MenuItem* items[3] = {item(40, 50), item(40, 50), item(40, 50)};
    Menu* menu = Menu::create(items[0], items[1], items[2], nullptr);
    // For three items: a sum too small, a sum too large, a sum of 3 that hides a negative count,
    // and no counts at all.
    for (const ValueVector& counts : {ValueVector{Value(1)}, ValueVector{Value(2), Value(2)},
                                      ValueVector{Value(-1), Value(4)}, ValueVector{}}) {
        for (bool rows : {false, true}) {
            SinkLogCapture log;
            // A position no layout here would give, so finding it unchanged shows that nothing was
            // moved before the counts were refused.
            items[0]->setPosition(7, 7);
            if (rows) {
                menu->alignItemsInRows(counts);
            } else {
                menu->alignItemsInColumns(counts);
            }
            EXPECT_EQ(log.lines().size(), 1u);
            EXPECT_EQ(items[0]->getPosition(), Vec2(7, 7));
        }
    }
}

} // namespace
} // namespace kite::test
