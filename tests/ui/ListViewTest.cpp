/*
 * Checks how a list view sizes its inner container, lines up its items, reports selections and
 * keeps its items and model alive. Changes to items, margin or gravity only mark the list, and the
 * next frame or a direct refresh writes them into the items' linear parameters and lays them out,
 * so the tests run a frame before reading positions or sending touches. Selection is driven by
 * injected touches and observed through event codes, a log or the current index. Weak references
 * show when items and models are really freed.
 */
#include "ScrollingFixture.h"

#include "base/WeakRef.h"
#include "ui/ListView.h"

#include <gtest/gtest.h>

namespace kite::test {
namespace {

using Direction = ui::ScrollView::Direction;
using Gravity = ui::ListView::Gravity;
using Linear = ui::LinearLayoutParameter::LinearGravity;
using ListEvent = ui::ListView::EventType;

class ListViewTest : public ScrollingScene {
protected:
    // Each list notes the codes of its events in the fixture, where codes() reads them back. The
    // list belongs to the scene, so the returned pointer is good only while it stays there.
    ui::ListView* makeList(Size size, Direction direction = Direction::VERTICAL) {
        ui::ListView* made = ui::ListView::create();
        made->setContentSize(size);
        made->setDirection(direction);
        scene->addChild(made);
        made->addEventListener([this](Ref*, ListEvent type) { note(static_cast<int>(type)); });
        return made;
    }
    // An item layout of the size (anchor at its centre, as widgets have).
    static ui::Layout* item(Size size) {
        ui::Layout* made = ui::Layout::create();
        made->setContentSize(size);
        made->setAnchorPoint(Vec2(0.5f, 0.5f));
        return made;
    }
    static ui::LinearLayoutParameter* parameter(ui::Widget* widget) {
        return dynamic_cast<ui::LinearLayoutParameter*>(widget->getLayoutParameter());
    }
};

TEST_F(ListViewTest, TheInnerContainerIsTheSumOfTheItemsAndTheirMargins) {
    ui::ListView* list = makeList(Size(300, 100));
    frames(1);
    EXPECT_EQ(list->getInnerContainerSize(), Size(300, 100)) << "no items: the view's size";

    // Heights and two gaps add up to 40 + 60 + 50 + 20 = 170, so the container's bottom is at 100
    // - 170 = -70. The items' bottoms are 170 - 40 = 130, 130 - 10 - 60 = 60 and 60 - 10 - 50 = 0.
    list->setItemsMargin(10);
    for (float height : {40.0f, 60.0f, 50.0f}) list->pushBackCustomItem(item(Size(100, height)));
    frames(1);
    EXPECT_EQ(list->getInnerContainerSize(), Size(300, 170));
    EXPECT_EQ(list->getInnerContainer()->getPosition(), Vec2(0, -70)) << "top edge at the view's top";
    // Top down from 170, a margin of 10 before every item but the first.
    const float bottoms[] = {130, 60, 0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(list->getItem(i)->getBottomBoundary(), bottoms[i]) << i;
        EXPECT_EQ(list->getItem(i)->getLocalZOrder(), i);
    }
}

TEST_F(ListViewTest, AHorizontalListLinesItsItemsUpFromTheLeft) {
    ui::ListView* list = makeList(Size(100, 50), Direction::HORIZONTAL);
    // Widths and two gaps give 30 + 40 + 50 + 10 = 130. The left edges are 0, 30 + 5 = 35 and 35 +
    // 40 + 5 = 80. Across, the container keeps the view's height of 50.
    list->setItemsMargin(5);
    list->setGravity(Gravity::BOTTOM);
    for (float width : {30.0f, 40.0f, 50.0f}) list->pushBackCustomItem(item(Size(width, 20)));
    frames(1);
    EXPECT_EQ(list->getInnerContainerSize(), Size(130, 50));
    const float lefts[] = {0, 35, 80};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(list->getItem(i)->getLeftBoundary(), lefts[i]) << i;
        EXPECT_FLOAT_EQ(list->getItem(i)->getBottomBoundary(), 0) << i;
    }
}

TEST_F(ListViewTest, ItemsGetTheGravityAndAMarginOnlyOnTheirLeadingSide) {
    struct Case {
        Direction direction;
        Gravity gravity;
        Linear expected;
    };
    // A gravity of the other axis, such as TOP in a vertical list, reaches the items as NONE.
    const Case cases[] = {
        {Direction::VERTICAL, Gravity::LEFT, Linear::LEFT},
        {Direction::VERTICAL, Gravity::RIGHT, Linear::RIGHT},
        {Direction::VERTICAL, Gravity::CENTER_HORIZONTAL, Linear::CENTER_HORIZONTAL},
        {Direction::VERTICAL, Gravity::TOP, Linear::NONE},
        {Direction::HORIZONTAL, Gravity::TOP, Linear::TOP},
        {Direction::HORIZONTAL, Gravity::BOTTOM, Linear::BOTTOM},
        {Direction::HORIZONTAL, Gravity::CENTER_VERTICAL, Linear::CENTER_VERTICAL},
        {Direction::HORIZONTAL, Gravity::LEFT, Linear::NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.direction)) + "/" +
                     std::to_string(static_cast<int>(c.gravity)));
        ui::ListView* list = makeList(Size(100, 100), c.direction);
        list->setGravity(c.gravity);
        list->setItemsMargin(7);
        for (int i = 0; i < 3; ++i) list->pushBackCustomItem(item(Size(10, 10)));
        // Writes gravity and margins into the items at once, so the parameters can be read without
        // running a frame.
        list->refreshView();
        for (int i = 0; i < 3; ++i) {
            ui::LinearLayoutParameter* p = parameter(list->getItem(i));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->getGravity(), c.expected);
            const float lead = i == 0 ? 0.0f : 7.0f;
            const ui::Margin expected =
                c.direction == Direction::VERTICAL ? ui::Margin(0, lead, 0, 0) : ui::Margin(lead, 0, 0, 0);
            EXPECT_TRUE(p->getMargin().equals(expected)) << i;
        }
        list->removeFromParent();
    }
}

TEST_F(ListViewTest, OnlyVerticalAndHorizontalChangeTheDirection) {
    ui::ListView* list = makeList(Size(100, 100));
    EXPECT_EQ(list->getLayoutType(), ui::Layout::Type::VERTICAL);
    // BOTH and NONE are refused and the old direction stays. A valid change also switches the
    // layout type of the list and of its inner container, which is what lines the items up.
    list->setDirection(Direction::BOTH);
    EXPECT_EQ(list->getDirection(), Direction::VERTICAL);
    list->setDirection(Direction::NONE);
    EXPECT_EQ(list->getDirection(), Direction::VERTICAL);
    list->setDirection(Direction::HORIZONTAL);
    EXPECT_EQ(list->getDirection(), Direction::HORIZONTAL);
    EXPECT_EQ(list->getLayoutType(), ui::Layout::Type::HORIZONTAL);
    EXPECT_EQ(list->getInnerContainer()->getLayoutType(), ui::Layout::Type::HORIZONTAL);
}

// Three items of 100 x 30 from the top of a 100 x 100 view: the third spans y 10 ... 40, and a
// button fills it.
class ListSelectionTest : public ListViewTest {
protected:
    // The frame lays the items out so that touches at fixed points hit them. Events noted during
    // the set-up are dropped, leaving codes() with those of the test alone.
    void SetUp() override {
        ListViewTest::SetUp();
        list = makeList(Size(100, 100));
        for (int i = 0; i < 3; ++i) list->pushBackCustomItem(item(Size(100, 30)));
        button = widget("b", list->getItem(2), 0, 0, 100, 30);
        frames(1);
        events.clear();
    }
    ui::ListView* list = nullptr;
    ui::Widget* button = nullptr;
};

TEST_F(ListSelectionTest, ATapOnAnItemSelectsItAndEndsTheSelection) {
    std::vector<std::string> log;
    auto* probe = new SelectorProbe(&log);
    list->addEventListenerListView(probe, static_cast<ui::ListView::Selector>(&SelectorProbe::onEvent));
    list->addEventListener([&](Ref* sender, ListEvent type) {
        EXPECT_EQ(sender, list);
        log.push_back("callback:" + std::to_string(static_cast<int>(type)));
    });
    // The point (50, 25) is on the button in the third item, so the index is 2. The begin sends
    // event 0 and the end event 1, each to the selector first and then to the callback.
    touches.injectTouchBegan(1, 50, 25);
    EXPECT_EQ(list->getCurSelectedIndex(), 2);
    touches.injectTouchEnded(1, 50, 25);
    EXPECT_EQ(log, (std::vector<std::string>{"selector:0", "callback:0", "selector:1", "callback:1"}));
    probe->release();
}

TEST_F(ListSelectionTest, ADragOfMoreThanFivePointsEndsWithoutTheEndEvent) {
    list->getInnerContainer()->setPosition(Vec2(0, 0));
    // From the start at y 25, the move to 28 is 3 points and leaves the press with the button. The
    // move to 35 is 10 points and takes it away, so the release sends no event 1.
    touches.injectTouchBegan(1, 50, 25);
    touches.injectTouchMoved(1, 50, 28);
    EXPECT_TRUE(button->isHighlighted());
    touches.injectTouchMoved(1, 50, 35);
    EXPECT_FALSE(button->isHighlighted());
    touches.injectTouchEnded(1, 50, 35);
    EXPECT_EQ(codes(), std::vector<int>{0});
}

TEST_F(ListSelectionTest, ATouchOutsideEveryItemSelectsNothing) {
    // A widget of the view's inner container that is not an item: its index is -1.
    ui::Widget* stray = ui::Widget::create();
    // With no position set it covers y 0 to 10, right below the third item, and the touch at y 5
    // hits it alone. It takes touches itself, so the list still looks up an index for it.
    stray->ignoreContentAdaptWithSize(false);
    stray->setContentSize(Size(100, 10));
    stray->setAnchorPoint(Vec2());
    stray->setTouchEnabled(true);
    list->getInnerContainer()->addChild(stray);
    touches.injectTouchBegan(1, 50, 5);
    EXPECT_EQ(list->getCurSelectedIndex(), -1);
    touches.injectTouchEnded(1, 50, 5);
}

TEST_F(ListSelectionTest, AnItemRemovedByTheSelectionListenerIsFreedSafely) {
    // The listener removes the pressed item while the release is still being handled. The list
    // forgets it at once, but the button has to outlive its own handler, as ENDED in the trace
    // shows. After the next frame both must be gone.
    WeakRef<ui::Widget> third(list->getItem(2));
    WeakRef<ui::Widget> pressed(button);
    list->addEventListener([&](Ref*, ListEvent type) {
        if (type == ListEvent::ON_SELECTED_ITEM_END) list->removeItem(list->getCurSelectedIndex());
    });
    touches.injectTouchBegan(1, 50, 25);
    touches.injectTouchEnded(1, 50, 25); // the button's own handler runs on after the listener
    EXPECT_EQ(list->getItems().size(), 2u);
    frames(1);
    EXPECT_FALSE(third);
    EXPECT_FALSE(pressed);
    EXPECT_EQ(trace, (std::vector<std::string>{"b:BEGAN", "b:ENDED"}));
}

TEST_F(ListViewTest, IndicesOutsideTheItemsAreIgnored) {
    ui::ListView* list = makeList(Size(100, 100));
    list->removeLastItem();
    list->removeItem(0);
    EXPECT_EQ(list->getItem(0), nullptr);
    EXPECT_EQ(list->getItem(-1), nullptr);
    EXPECT_EQ(list->getIndex(nullptr), -1);

    ui::Layout* a = item(Size(10, 10));
    // Valid places run from 0 to the number of items, so an empty list refuses both 1 and -1 and
    // the item gets no parent.
    list->insertCustomItem(a, 1); // past the end of an empty list
    list->insertCustomItem(a, -1);
    EXPECT_TRUE(list->getItems().empty());
    EXPECT_EQ(a->getParent(), nullptr);
    list->insertCustomItem(a, 0);
    ui::Layout* b = item(Size(10, 10));
    list->insertCustomItem(b, 0);
    EXPECT_EQ(list->getIndex(a), 1);
    EXPECT_EQ(list->getIndex(b), 0);
    EXPECT_EQ(list->getChildrenCount(), 2);
    list->removeItem(2);
    list->removeItem(0);
    EXPECT_EQ(list->getItems().size(), 1u);
    EXPECT_EQ(list->getItem(0), a);
    list->removeAllItems();
    EXPECT_TRUE(list->getItems().empty());
    EXPECT_EQ(list->getChildrenCount(), 0);
}

TEST_F(ListViewTest, OnlyARealChangeMarksTheListForRefresh) {
    ui::ListView* list = makeList(Size(100, 100));
    list->setItemsMargin(3);
    list->setGravity(Gravity::LEFT);
    // The frame carries out the pending refresh and clears the mark. Without it the list would
    // still be dirty from the first two setters.
    frames(1);
    EXPECT_FALSE(list->isRefreshViewDirty());
    list->setItemsMargin(3);
    list->setGravity(Gravity::LEFT);
    EXPECT_FALSE(list->isRefreshViewDirty());
    list->setItemsMargin(4);
    EXPECT_TRUE(list->isRefreshViewDirty());
}

TEST_F(ListViewTest, DefaultItemsAreClonesOfTheModelWhichTheListKeeps) {
    ui::ListView* list = makeList(Size(100, 100));
    list->insertDefaultItem(0);
    list->pushBackDefaultItem();
    EXPECT_TRUE(list->getItems().empty()) << "no model, nothing";

    auto* model = new ui::Layout();
    model->init();
    model->setContentSize(Size(100, 20));
    model->setTag(9);
    WeakRef<ui::Widget> kept(model);
    // The list takes its own reference, which keeps the model alive after the release below.
    // Setting null is ignored; had it dropped the model, the check on the weak reference would
    // stop the test before the raw pointer is used again.
    list->setItemModel(model);
    model->release(); // the list's reference is the only one
    list->setItemModel(nullptr);
    ASSERT_TRUE(kept);
    list->pushBackDefaultItem();
    list->insertDefaultItem(0);
    // Past the end of the two items, so no third one is made.
    list->insertDefaultItem(5);
    ASSERT_EQ(list->getItems().size(), 2u);
    for (ui::Widget* made : list->getItems()) {
        EXPECT_NE(made, model);
        EXPECT_EQ(made->getTag(), 9);
        EXPECT_EQ(made->getContentSize(), Size(100, 20));
    }

    auto* copy = dynamic_cast<ui::ListView*>(list->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getItemModel(), model) << "the clone shares the model";
    EXPECT_EQ(copy->getItems().size(), 2u);
    EXPECT_EQ(copy->getDescription(), "ListView");
}

TEST_F(ListViewTest, AnItemTakenOutOfTheInnerContainerBehindTheListsBackStaysSafe) {
    ui::ListView* list = makeList(Size(100, 100));
    list->pushBackCustomItem(item(Size(100, 20)));
    list->pushBackCustomItem(item(Size(100, 20)));
    frames(1);
    WeakRef<ui::Widget> first(list->getItem(0));
    // This takes the item out of the container only. removeItem then has to cope with an item that
    // has no parent, and it drops the last reference, so the item is gone without waiting for a
    // frame.
    list->getItem(0)->removeFromParent();
    frames(1);
    ASSERT_TRUE(first) << "the items still hold it";
    list->removeItem(0);
    EXPECT_FALSE(first);
    EXPECT_EQ(list->getItems().size(), 1u);
    frames(1);
}

} // namespace
} // namespace kite::test
