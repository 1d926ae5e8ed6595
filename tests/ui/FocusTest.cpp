/*
 * Checks how keyboard focus moves between widgets in boxes and what is reported when it does. The
 * fixture builds boxes of small named widgets, gives one the focus, switches navigation on and
 * sends key events through the director's dispatcher. A focus listener writes each change as
 * "lost>got", with "-" for no widget, so tests can compare both the focused widget and the events.
 * The current widget and the navigation are static state of the widget class, so the order of
 * requesting focus, enabling and disabling matters.
 */
#include "WidgetSceneFixture.h"

#include "base/EventKeyboard.h"
#include "base/EventListenerFocus.h"
#include "core/EventDispatcher.h"
#include "ui/Boxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kite::test {
namespace {

using FocusDirection = ui::Widget::FocusDirection;

// Arrow keys of the keyboard events: left, right, up, down.
constexpr int kLeft = 156;
constexpr int kRight = 157;
constexpr int kUp = 158;
constexpr int kDown = 159;

class FocusTest : public WidgetScene {
protected:
    void SetUp() override {
        WidgetScene::SetUp();
        auto* listener = EventListenerFocus::create();
        listener->onFocusChanged = [this](ui::Widget* lost, ui::Widget* got) {
            events.push_back(nameOf(lost) + ">" + nameOf(got));
        };
        stepper.director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }
    // Navigation belongs to the class and not to a widget, so leaving it on would carry it into
    // the next test.
    void TearDown() override { ui::Widget::enableDpadNavigation(false); }

    static std::string nameOf(ui::Widget* w) { return w ? w->getName() : "-"; }

    // A focusable widget of 10 x 10 named name in the box.
    ui::Widget* item(ui::Layout* box, const std::string& name) {
        ui::Widget* w = ui::Widget::create();
        w->ignoreContentAdaptWithSize(false);
        w->setContentSize(Size(10, 10));
        w->setName(name);
        box->addChild(w);
        return w;
    }
    // Items are added in the order given, which is the order that focus moves through. The box
    // joins its parent last, already filled.
    template <typename Box>
    Box* box(Node* parent, const std::string& name, const std::vector<std::string>& items, Size size) {
        Box* made = Box::create(size);
        made->setName(name);
        for (const std::string& n : items) item(made, n);
        parent->addChild(made);
        return made;
    }
    // Sends a release by default, because navigation acts when a key goes up.
    void key(int code, bool pressed = false) {
        EventKeyboard event(code, pressed);
        stepper.director()->getEventDispatcher()->dispatchEvent(&event);
    }
    std::string focused() const { return nameOf(ui::Widget::getCurrentFocusedWidget()); }
    ui::Widget* named(ui::Layout* box, const std::string& name) {
        return dynamic_cast<ui::Widget*>(box->getChildByName(name));
    }

    std::vector<std::string> events;
};

TEST_F(FocusTest, AVerticalLayoutMovesWithUpAndDownAndLoopsWhenAsked) {
    struct Case {
        bool loop;
        std::vector<int> keys;
        std::string expected;
    };
    // Each case starts at a. Three downs visit b and c, then stay at c or, when looping, wrap to
    // a. Code 65 is no arrow key and must not disturb the downs around it.
    const Case cases[] = {
        {false, {kDown}, "b"},
        {false, {kDown, kDown, kDown}, "c"}, // the last stays without looping
        {true, {kDown, kDown, kDown}, "a"},
        {true, {kUp}, "c"},
        {false, {kDown, kUp}, "a"},
        {false, {kLeft, kRight}, "a"}, // across a vertical layout at the edge: nothing
        {false, {kDown, 65, kDown, kDown}, "c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.loop) + " " + std::to_string(c.keys.size()));
        scene->removeAllChildren();
        auto* vbox = box<ui::VBox>(scene, "v", {"a", "b", "c"}, Size(10, 30));
        vbox->setLoopFocus(c.loop);
        named(vbox, "a")->requestFocus();
        ui::Widget::enableDpadNavigation(true);
        for (int k : c.keys) {
            key(k, true); // presses do nothing
            key(k);
        }
        EXPECT_EQ(focused(), c.expected);
        EXPECT_TRUE(ui::Widget::getCurrentFocusedWidget()->isFocused());
        // Switched off before the next round removes the widgets, so each case makes its
        // navigation anew.
        ui::Widget::enableDpadNavigation(false);
    }
}

TEST_F(FocusTest, AFocusDisabledWidgetIsSkippedWithoutAnEvent) {
    auto* vbox = box<ui::VBox>(scene, "v", {"a", "b", "c"}, Size(10, 30));
    named(vbox, "b")->setFocusEnabled(false);
    named(vbox, "a")->requestFocus();
    // Drops the event of the request for a, leaving those of the key.
    events.clear();
    ui::Widget::enableDpadNavigation(true);
    key(kDown);
    EXPECT_EQ(focused(), "c");
    // One event from a straight to c: the disabled b neither receives focus for a moment nor
    // appears in a report.
    EXPECT_EQ(events, (std::vector<std::string>{"a>c"}));
    EXPECT_FALSE(named(vbox, "a")->isFocused());
}

TEST_F(FocusTest, ASkippedWidgetBeforeATrailingPlainNodeEndsTheSearch) {
    auto* vbox = box<ui::VBox>(scene, "v", {"a", "b"}, Size(10, 30));
    named(vbox, "b")->setFocusEnabled(false);
    vbox->addChild(Node::create()); // no widget after b
    // From a the search meets b, which cannot take focus, and behind it only a node that is no
    // widget. With no candidate left it has to give up and leave the focus on a.
    named(vbox, "a")->requestFocus();
    ui::Widget::enableDpadNavigation(true);
    key(kDown); // searching on from b found b again, for ever
    EXPECT_EQ(focused(), "a");
}

TEST_F(FocusTest, DownFromAHorizontalRowGoesToTheNearestWidgetOfTheNextRow) {
    auto* column = ui::VBox::create(Size(100, 40));
    column->setName("column");
    scene->addChild(column);
    box<ui::HBox>(column, "row1", {"a", "b", "c"}, Size(30, 10));
    auto* row2 = box<ui::HBox>(column, "row2", {"d", "e", "f"}, Size(30, 10));
    // The nearest widget is chosen by position, and boxes place their children at the draw.
    // Without this step the widgets would still lie on top of each other.
    stepper.step(); // placed
    auto* row1 = dynamic_cast<ui::Layout*>(column->getChildByName("row1"));
    named(row1, "c")->requestFocus();
    ui::Widget::enableDpadNavigation(true);
    key(kDown);
    // c is the third of its row, and f lies right below it. In the same way up from e leads to b,
    // and not to the first widget of the row or the one focused there before.
    EXPECT_EQ(focused(), "f");
    EXPECT_EQ(named(row2, "f")->isFocused(), true);
    key(kLeft);
    EXPECT_EQ(focused(), "e");
    key(kUp);
    EXPECT_EQ(focused(), "b");
}

TEST_F(FocusTest, RequestFocusNotifiesBothWidgetsOnce) {
    auto* vbox = box<ui::VBox>(scene, "v", {"a", "b"}, Size(10, 20));
    std::vector<std::string> calls;
    for (const char* n : {"a", "b"}) {
        // An assigned handler takes the place of the widget's own reaction to a change, so it has
        // to set and clear the focused flags itself.
        named(vbox, n)->onFocusChanged = [&calls, n](ui::Widget* lost, ui::Widget* got) {
            calls.push_back(std::string(n) + ":" + nameOf(lost) + ">" + nameOf(got));
            if (got) got->setFocused(true);
            if (lost) lost->setFocused(false);
        };
    }
    named(vbox, "a")->requestFocus();
    calls.clear();
    events.clear();
    named(vbox, "a")->requestFocus(); // already focused: nothing
    EXPECT_TRUE(events.empty());
    named(vbox, "b")->requestFocus();
    // The widget gaining focus is told first, then the one losing it, while the listener hears of
    // the change once.
    EXPECT_EQ(calls, (std::vector<std::string>{"b:a>b", "a:a>b"}));
    EXPECT_EQ(events, (std::vector<std::string>{"a>b"}));
}

// Setting the flag makes a widget the current one but does not clear the one before, so a and b
// are both flagged. A dispatched change does clear the widget named as the loser.
TEST_F(FocusTest, SetFocusedLeavesEarlierFlagsAndAChangeClearsTheLoser) {
    auto* vbox = box<ui::VBox>(scene, "v", {"a", "b", "c"}, Size(10, 30));
    ui::Widget* a = named(vbox, "a");
    ui::Widget* b = named(vbox, "b");
    a->setFocused(true);
    b->setFocused(true);
    EXPECT_TRUE(a->isFocused());
    EXPECT_EQ(focused(), "b");
    b->dispatchFocusEvent(b, named(vbox, "c"));
    EXPECT_FALSE(b->isFocused());
    EXPECT_EQ(focused(), "c");
}

TEST_F(FocusTest, NavigationIsMadeOnceAndKeysWithoutACurrentWidgetAreIgnored) {
    ui::Widget::enableDpadNavigation(false); // none yet: nothing
    auto* vbox = box<ui::VBox>(scene, "v", {"a", "b", "c"}, Size(10, 30));
    ui::Widget::enableDpadNavigation(true);
    // A second enable must not add another keyboard listener; with two, a single down would move
    // from a past b to c.
    ui::Widget::enableDpadNavigation(true);
    key(kDown);
    EXPECT_TRUE(events.empty());
    named(vbox, "a")->setFocused(true); // becomes the current widget
    key(kDown);
    EXPECT_EQ(focused(), "b") << "one keyboard listener: one step";
}

TEST_F(FocusTest, TheFocusedWidgetDyingFirstTakesTheNavigationWithIt) {
    auto* vbox = box<ui::VBox>(scene, "v", {"a", "b"}, Size(10, 20));
    named(vbox, "a")->requestFocus();
    ui::Widget::enableDpadNavigation(true);
    // The box holds the focused widget, so both die together once the pool has let go. The current
    // widget must then read as null, and the key must find nothing to move from.
    scene->removeChild(vbox);
    stepper.step(); // the pool lets go
    EXPECT_EQ(ui::Widget::getCurrentFocusedWidget(), nullptr);
    key(kDown);
    // The one event left is "->a", from the request at the start.
    EXPECT_TRUE(events.size() == 1u) << "only the first request";
}

TEST_F(FocusTest, ACurrentWidgetThatIsNotFocusedDyingFirstLeavesNothingDangling) {
    auto* vbox = box<ui::VBox>(scene, "v", {"a"}, Size(10, 10));
    auto* other = box<ui::VBox>(scene, "w", {"x"}, Size(10, 10));
    ui::Widget* a = named(vbox, "a");
    ui::Widget* x = named(other, "x");
    a->requestFocus();
    ui::Widget::enableDpadNavigation(true);
    // The search hands over x once, and neither side takes the change: x becomes the
    // navigation's current widget while a stays focused.
    int handedOver = 0;
    // The counter is compared before it grows, so the first two calls return x and later ones
    // null.
    a->onNextFocusedWidget = [x, &handedOver](FocusDirection) { return handedOver++ < 2 ? x : nullptr; };
    a->onFocusChanged = [](ui::Widget*, ui::Widget*) {};
    x->onFocusChanged = [](ui::Widget*, ui::Widget*) {};
    key(kDown);
    EXPECT_EQ(focused(), "a");
    scene->removeChild(other);
    stepper.step(); // x dies
    // The navigation still pointed at x when it died, so it has to fall back to the focused widget
    // a.
    key(kDown);     // searches from a, not from the dead x
    EXPECT_EQ(focused(), "a");
}

} // namespace
} // namespace kite::test
