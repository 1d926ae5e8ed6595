/*
 * Checks how a page view lays its pages side by side, follows a drag, glides to a page and reports
 * the turn. A drag moves the pages directly, the release picks a target page, and the glide then
 * advances frame by frame until the turning event is sent. The tests count frames from the release
 * to that event, so events of an earlier glide have to be cleared first. The rest covers changes
 * to the list of pages and a view that is destroyed while it works.
 */
#include "ScrollingFixture.h"

#include "base/WeakRef.h"
#include "ui/PageView.h"

#include <gtest/gtest.h>

namespace kite::test {
namespace {

using PageEvent = ui::PageView::EventType;

// Three pages in a 400 x 100 view at the scene's origin, laid out.
class PageViewTest : public ScrollingScene {
protected:
    // The view gets its size before the pages, and the frame at the end lays them out, so the
    // tests start from settled positions.
    void SetUp() override {
        ScrollingScene::SetUp();
        view = ui::PageView::create();
        view->setContentSize(Size(400, 100));
        for (int i = 0; i < 3; ++i) view->addPage(ui::Layout::create());
        view->addEventListener([this](Ref*, PageEvent type) { note(static_cast<int>(type)); });
        scene->addChild(view);
        frames(1);
    }
    float x(int page) const { return view->getPage(page)->getPosition().x; }
    // The whole distance comes in one move, and the release is at the same point, so it adds
    // nothing to the drag.
    void dragBy(float dx, float dy = 0) {
        touches.injectTouchBegan(1, 200, 50);
        touches.injectTouchMoved(1, 200 + dx, 50 + dy);
        touches.injectTouchEnded(1, 200 + dx, 50 + dy);
    }
    // Glides until done; the frame (counted from the release) TURNING came in, or -1.
    int glide() {
        // Exactly one turning event must be on record for a result. One left over from an earlier
        // glide would make two and give -1.
        const int released = frame;
        framesUntil([&] { return !view->isAutoScrolling(); });
        const std::vector<int> turns = framesOf(0);
        return turns.size() == 1 ? turns.front() - released : -1;
    }

    ui::PageView* view = nullptr;
};

TEST_F(PageViewTest, PagesLieSideBySideAtTheViewsSize) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(view->getPage(i)->getPosition(), Vec2(400.0f * i, 0));
        EXPECT_EQ(view->getPage(i)->getContentSize(), Size(400, 100));
    }
    EXPECT_EQ(view->getCurPageIndex(), 0);
}

// The glide takes 0.2 s at constant speed: 12.8 frames, so TURNING comes in the 13th.
TEST_F(PageViewTest, AReleasePastHalfAWidthTurnsThePage) {
    struct Case {
        int from;
        float drag;
        int to;
    };
    // Half a width is 200: -199 falls back to the same page, while -201 turns to the next. A
    // positive drag goes to the page before.
    const Case cases[] = {{0, -250, 1}, {1, -150, 1}, {1, 250, 0}, {0, -199, 0}, {1, -201, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " by " + std::to_string(c.drag));
        view->scrollToPage(c.from);
        glide();
        events.clear();
        dragBy(c.drag);
        EXPECT_FLOAT_EQ(x(c.from), c.drag);
        EXPECT_EQ(glide(), 13);
        EXPECT_EQ(view->getCurPageIndex(), c.to);
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(x(i), 400.0f * (i - c.to)) << i;
    }
}

TEST_F(PageViewTest, TheOuterPagesDoNotMoveOutwardsAndStillReportTheTurn) {
    // The page is held at x 0, so the release has no way to glide back.
    dragBy(100); // right on the first page
    EXPECT_EQ(x(0), 0);
    EXPECT_EQ(glide(), 1) << "a glide over distance 0, reported on the next frame";

    view->scrollToPage(2);
    glide();
    events.clear();
    dragBy(-100); // left on the last page
    EXPECT_EQ(x(2), 0);
    EXPECT_EQ(glide(), 1);
    EXPECT_EQ(view->getCurPageIndex(), 2);
}

TEST_F(PageViewTest, AChildTouchIsTakenOverOnlyPastFivePointsInX) {
    ui::Widget* button = widget("b", view->getPage(0), 100, 20, 100, 40);
    frames(1);
    touches.injectTouchBegan(1, 150, 40);
    // Exactly 5 in x is not enough, and the 15 in y do not count. The next move is 6 from the
    // start, so the page view takes the touch over and cancels the button. The page then moves by
    // that step alone, 144 - 145 = -1, not by -6.
    touches.injectTouchMoved(1, 145, 55); // 5 in x, 15 in y
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(x(0), 0);
    touches.injectTouchMoved(1, 144, 40);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(x(0), -1) << "the last step's delta";
    touches.injectTouchEnded(1, 144, 40);
    EXPECT_EQ(glide(), 13) << "back to the page, however short the way";
    EXPECT_EQ(trace, (std::vector<std::string>{"b:BEGAN", "b:MOVED", "b:MOVED", "b:CANCELED"}));
}

TEST_F(PageViewTest, ATapOnAButtonInAPageTurnsOnceOnTheNextFrame) {
    widget("b", view->getPage(0), 100, 20, 100, 40);
    frames(1);
    tap(150, 40);
    // Even a tap without any drag ends in a glide over no distance, which sends the event. The
    // five further frames show that it is not repeated.
    EXPECT_EQ(glide(), 1);
    frames(5);
    EXPECT_EQ(framesOf(0).size(), 1u);
    EXPECT_EQ(trace, (std::vector<std::string>{"b:BEGAN", "b:ENDED"}));
}

TEST_F(PageViewTest, TheTargetsSelectorRunsBeforeTheCallback) {
    std::vector<std::string> log;
    auto* probe = new SelectorProbe(&log);
    view->addEventListenerPageView(probe, static_cast<ui::PageView::Selector>(&SelectorProbe::onEvent));
    view->addEventListener([&](Ref* sender, PageEvent) {
        EXPECT_EQ(sender, view);
        log.push_back("callback");
    });
    view->scrollToPage(1);
    glide();
    EXPECT_EQ(log, (std::vector<std::string>{"selector:0", "callback"}));
    // Drops the test's own reference. The second turn logs only the callback, so the view neither
    // keeps its target alive nor calls it once it is gone.
    probe->release();
    log.clear();
    view->scrollToPage(0);
    glide();
    EXPECT_EQ(log, std::vector<std::string>{"callback"});
}

TEST_F(PageViewTest, PageListOperationsIgnoreBadArguments) {
    ui::Layout* first = view->getPage(0);
    view->addPage(first);
    view->addPage(nullptr);
    view->insertPage(nullptr, 0);
    view->insertPage(ui::Layout::create(), -1);
    view->removePage(nullptr);
    view->removePageAtIndex(3);
    view->removePageAtIndex(-1);
    view->scrollToPage(3);
    view->addWidgetToPage(ui::Widget::create(), 5, false);
    view->addWidgetToPage(nullptr, 0, true);
    EXPECT_EQ(view->getPages().size(), 3u);
    EXPECT_EQ(view->getPage(3), nullptr);
    EXPECT_FALSE(view->isAutoScrolling());

    ui::Widget* added = ui::Widget::create();
    // There is no page 7, but the last argument asks for one to be created. It is added at the
    // end, as page 3, and not at the index given.
    view->addWidgetToPage(added, 7, true);
    ASSERT_EQ(view->getPages().size(), 4u);
    EXPECT_EQ(added->getParent(), view->getPage(3));
    EXPECT_EQ(view->getPage(3)->getContentSize(), Size(400, 100));

    view->setLayoutType(ui::Layout::Type::VERTICAL);
    EXPECT_EQ(view->getLayoutType(), ui::Layout::Type::ABSOLUTE);
}

TEST_F(PageViewTest, AnInsertAtOrBelowTheCurrentPageKeepsTheIndex) {
    view->scrollToPage(1);
    glide();
    ui::Layout* inserted = ui::Layout::create();
    // The index stays 1 and now means the inserted page, so the page shown before moves one place
    // to the right. An index past the end, such as 10 below, appends, whereas a negative one is
    // ignored.
    view->insertPage(inserted, 1);
    frames(1);
    EXPECT_EQ(view->getCurPageIndex(), 1);
    EXPECT_EQ(view->getPage(1), inserted);
    EXPECT_EQ(inserted->getPosition(), Vec2(0, 0)) << "the next layout shows the inserted page";
    view->insertPage(ui::Layout::create(), 10);
    EXPECT_EQ(view->getPages().size(), 5u);
}

TEST_F(PageViewTest, RemovingTheOuterPagesLeavesNoStaleBoundary) {
    WeakRef<ui::Layout> last(view->getPage(2));
    view->removePageAtIndex(2);
    frames(1);
    EXPECT_FALSE(last) << "freed with the page view's references";
    // Dragging before the next layout, or after it, clamps at the new last page.
    view->scrollToPage(1);
    glide();
    // Page 1 is now the last one, so a drag to the left must not move it.
    dragBy(-100);
    EXPECT_EQ(x(1), 0);
    glide();
    events.clear();
    view->removeAllPages();
    // With no pages left, a drag must start no glide and send no event.
    dragBy(-100);
    frames(3);
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(view->getCurPageIndex(), 0);
}

TEST_F(PageViewTest, TheViewMayDieInItsTurningListenerOrInTheMiddleOfAGlide) {
    // The first round removes the view from inside its own event. The second removes it after 5
    // frames, while a glide takes 13. The 20 frames that follow outlast the glide, so a step still
    // reaching the dead view would show up. A new view is then built for the next round.
    for (bool inListener : {true, false}) {
        SCOPED_TRACE(inListener);
        WeakRef<ui::PageView> alive(view);
        frames(1);
        if (inListener) view->addEventListener([&](Ref*, PageEvent) { view->removeFromParent(); });
        view->scrollToPage(view->getCurPageIndex() == 0 ? 1 : 0);
        frames(5);
        if (!inListener) view->removeFromParent();
        frames(20);
        EXPECT_FALSE(alive);
        view = ui::PageView::create();
        view->setContentSize(Size(400, 100));
        for (int i = 0; i < 3; ++i) view->addPage(ui::Layout::create());
        scene->addChild(view);
        frames(1);
    }
}

TEST_F(PageViewTest, AClonesHasClonesOfThePages) {
    widget("b", view->getPage(1), 0, 0, 10, 10);
    auto* copy = dynamic_cast<ui::PageView*>(view->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getDescription(), "PageView");
    ASSERT_EQ(copy->getPages().size(), 3u);
    EXPECT_NE(copy->getPage(1), view->getPage(1));
    // The page's button was cloned with it. The count below shows that the copy holds its three
    // pages just once.
    EXPECT_EQ(copy->getPage(1)->getChildrenCount(), 1);
    EXPECT_EQ(copy->getChildrenCount(), 3);
}

} // namespace
} // namespace kite::test
