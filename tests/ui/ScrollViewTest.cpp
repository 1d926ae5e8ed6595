/*
 * Drives scroll views with injected touches and stepped frames, then checks the place of the inner
 * container and the event codes sent. makeView sets a view up and drops the events of its set-up;
 * drag sends a press, moves and a release, and frames lets glides and bounces run. Time advances
 * in frames of 1/64 second, so speeds and durations turn into exact frame counts. The codes are 0
 * top, 1 bottom, 2 left, 3 right, 4 scrolling, and 5 to 8 for bounces ending at those four edges
 * in the same order.
 */
#include "ScrollingFixture.h"

#include "base/ObjectFactory.h"
#include "base/WeakRef.h"
#include "ui/ScrollView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace kite::test {
namespace {

using Direction = ui::ScrollView::Direction;
using ScrollEvent = ui::ScrollView::EventType;

class ScrollViewTest : public ScrollingScene {
protected:
    // A view of the size at the scene's origin whose inner container has the given size; its
    // events are noted by code.
    ui::ScrollView* makeView(Size size, Size inner, Direction direction = Direction::VERTICAL) {
        ui::ScrollView* made = ui::ScrollView::create();
        made->setContentSize(size);
        made->setDirection(direction);
        made->setInnerContainerSize(inner);
        scene->addChild(made);
        // Resizing the inner container sends events itself, so the listener is added after it. The
        // clear also drops what an earlier view in the same test has noted.
        made->addEventListener([this](Ref*, ScrollEvent type) { note(static_cast<int>(type)); });
        events.clear();
        return made;
    }
    // The container's lower left corner within the view. For a view of 100 and an inner size of
    // 300, y runs from -200 with the top showing to 0 with the bottom showing, and x from 0 at the
    // left to -200 at the right.
    static Vec2 at(ui::ScrollView* view) { return view->getInnerContainer()->getPosition(); }

    // Press, one move per frame by each step, release: the touches in scene coordinates.
    void drag(Vec2 from, const std::vector<Vec2>& steps, bool framesBetween = true) {
        touches.injectTouchBegan(1, from.x, from.y);
        Vec2 now = from;
        for (const Vec2& step : steps) {
            // The frame comes before the move, so two steps span two frames from press to release.
            // Without frames the whole drag takes no time.
            if (framesBetween) frames(1);
            now = now + step;
            touches.injectTouchMoved(1, now.x, now.y);
        }
        touches.injectTouchEnded(1, now.x, now.y);
    }
};

TEST_F(ScrollViewTest, TheInnerContainerIsAtLeastTheViewAndKeepsItsTopEdge) {
    ui::ScrollView* view = makeView(Size(100, 100), Size(100, 50));
    EXPECT_EQ(view->getInnerContainerSize(), Size(100, 100));
    EXPECT_EQ(at(view), Vec2(0, 0));

    view->setInnerContainerSize(Size(100, 300));
    // The container's top must sit at 100, so its y is 100 - 300 = -200.
    EXPECT_EQ(at(view), Vec2(0, -200)) << "the top edge stays level with the view's top";
    EXPECT_EQ(codes(), (std::vector<int>{4, 0}));

    view->setContentSize(Size(120, 150));
    // The width grows to the view's 120 while the height of 300 still exceeds the 150, so y
    // becomes 150 - 300 = -150.
    EXPECT_EQ(view->getInnerContainerSize(), Size(120, 300));
    EXPECT_EQ(at(view), Vec2(0, -150));
}

TEST_F(ScrollViewTest, ADragMovesByTheTouchDeltaAndStopsAtTheEdges) {
    struct Case {
        Direction direction;
        Size inner;
        Vec2 drag;
        Vec2 expected;
        std::vector<int> codes;
    };
    // Vertical and BOTH views start at y -200, the top edge, and horizontal ones at x 0. The part
    // of a drag across the direction is ignored: (7, 20) takes a vertical view to (0, -180). A
    // drag against an edge it already touches moves nothing but still reports scrolling and that
    // edge.
    const Case cases[] = {
        {Direction::VERTICAL, Size(100, 300), Vec2(7, 20), Vec2(0, -180), {4}},
        {Direction::VERTICAL, Size(100, 300), Vec2(0, 500), Vec2(0, 0), {4, 1}},
        {Direction::VERTICAL, Size(100, 300), Vec2(0, -30), Vec2(0, -200), {4, 0}},
        {Direction::HORIZONTAL, Size(300, 100), Vec2(-50, 9), Vec2(-50, 0), {4}},
        {Direction::HORIZONTAL, Size(300, 100), Vec2(-500, 0), Vec2(-200, 0), {4, 3}},
        {Direction::HORIZONTAL, Size(300, 100), Vec2(10, 0), Vec2(0, 0), {4, 2}},
        {Direction::BOTH, Size(300, 300), Vec2(-20, 30), Vec2(-20, -170), {4}},
        {Direction::BOTH, Size(300, 300), Vec2(20, -20), Vec2(0, -200), {4, 2, 0}},
        {Direction::NONE, Size(300, 300), Vec2(-20, 20), Vec2(0, -200), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.direction)) + " " + std::to_string(c.drag.x) + "," +
                     std::to_string(c.drag.y));
        ui::ScrollView* view = makeView(Size(100, 100), c.inner, c.direction);
        if (c.direction == Direction::NONE) view->getInnerContainer()->setPosition(Vec2(0, -200));
        // No frame passes between press and release, so the position and the codes are those of
        // the drag alone.
        drag(Vec2(50, 50), {c.drag}, false);
        EXPECT_EQ(at(view), c.expected);
        EXPECT_EQ(codes(), c.codes);
        // The views of all cases lie in the same place, so this one must go before the next case
        // presses there.
        view->removeFromParent();
    }
}

TEST_F(ScrollViewTest, DirectionNoneStillReportsScrollingAndNoLimit) {
    ui::ScrollView* view = makeView(Size(100, 100), Size(100, 300), Direction::NONE);
    // 1000 points would reach the bottom edge in a vertical view. Here the call returns true and
    // sends the scrolling code, but the container stays and no edge code follows.
    EXPECT_TRUE(view->scrollChildren(0, 1000));
    EXPECT_EQ(codes(), (std::vector<int>{4}));
    EXPECT_EQ(at(view), Vec2(0, -200));
}

// The distance counts from where the press began, not from the last move. The second move is 3
// across and 4 up, which makes exactly 5 and leaves the touch with the child; the third is 6 up
// and hands it to the view. The child's touch then ends in CANCELED instead of ENDED.
TEST_F(ScrollViewTest, AChildTouchIsTakenOverOnlyPastFivePoints) {
    ui::ScrollView* view = makeView(Size(100, 100), Size(100, 300));
    ui::Widget* child = widget("c", view, 10, 250, 50, 40); // world y 50 ... 90
    touches.injectTouchBegan(1, 30, 60);
    EXPECT_TRUE(child->isHighlighted());
    touches.injectTouchMoved(1, 30, 64);
    touches.injectTouchMoved(1, 33, 64); // exactly 5 from where it began
    EXPECT_TRUE(child->isHighlighted());
    EXPECT_EQ(at(view), Vec2(0, -200));
    EXPECT_TRUE(events.empty());

    // The distance of 6 decides the takeover, but the container moves by 66 - 64 = 2, so the
    // points spent below the limit are not caught up.
    touches.injectTouchMoved(1, 30, 66);
    EXPECT_FALSE(child->isHighlighted());
    EXPECT_EQ(at(view), Vec2(0, -198)) << "moved by the last step's delta";
    touches.injectTouchEnded(1, 30, 66);
    EXPECT_EQ(trace, (std::vector<std::string>{"c:BEGAN", "c:MOVED", "c:MOVED", "c:MOVED", "c:CANCELED"}));
}

// Each move comes one frame after the previous touch; the glide is v^2 / 2000 long.
TEST_F(ScrollViewTest, ReleaseGlidesByInertiaAtNoMoreThanAThousandPointsASecond) {
    struct Case {
        std::vector<Vec2> steps;
        float speed;     // 0: no glide
        int glideFrames; // frames after release until it stops
    };
    // Two steps of 10 in 2/64 s make 640 points a second; two of 150 would make 9600 and are
    // capped at 1000. A glide of v^2 / 2000 means slowing by 1000 a second, so 640 lasts 0.64 s,
    // or 40.96 frames, and stops in the 41st. 1000 lasts one second, 64 frames.
    const Case cases[] = {
        {{Vec2(0, 10), Vec2(0, 10)}, 640, 41},
        {{Vec2(0, 150), Vec2(0, 150)}, 1000, 64},
        {{Vec2(0, 30)}, 0, 0}, // a press of one frame (1/64 s) is too short
        {{Vec2(0, -10), Vec2(0, -10)}, 640, 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        ui::ScrollView* view = makeView(Size(100, 100), Size(100, 3000));
        // The middle of the range from -2900 to 0, so that neither the longest drag of 300 nor the
        // glide of 500 after it meets an edge.
        view->getInnerContainer()->setPosition(Vec2(0, -1500));
        drag(Vec2(50, 50), c.steps);
        const float released = at(view).y;
        if (c.speed == 0) {
            EXPECT_FALSE(view->isAutoScrolling());
            view->removeFromParent();
            continue;
        }
        ASSERT_TRUE(view->isAutoScrolling());
        frames(c.glideFrames - 1);
        EXPECT_TRUE(view->isAutoScrolling());
        frames(1);
        EXPECT_FALSE(view->isAutoScrolling());
        // The downward case glides towards smaller y; the sign makes both lengths positive.
        const float sign = c.steps.front().y > 0 ? 1.0f : -1.0f;
        EXPECT_NEAR((at(view).y - released) * sign, c.speed * c.speed / 2000, 0.5f);
        view->removeFromParent();
    }
}

TEST_F(ScrollViewTest, InertiaCanBeSwitchedOff) {
    ui::ScrollView* view = makeView(Size(100, 100), Size(100, 3000));
    // The drag below is the one that glides at 640 points a second when inertia is on.
    view->setInertiaScrollEnabled(false);
    drag(Vec2(50, 50), {Vec2(0, 10), Vec2(0, 10)});
    EXPECT_FALSE(view->isAutoScrolling());
}

// A 96-point view: a third is 32 points; the return takes 0.2 s, 12.8 frames.
TEST_F(ScrollViewTest, BounceGoesAThirdBeyondTheEdgeAndReturnsInAFifthOfASecond) {
    struct Case {
        Direction direction;
        Size inner;
        Vec2 drag;
        Vec2 limit;
        Vec2 rest;
        int edgeEvent;
        int bounceEvent;
    };
    // The resting range is -96 to 0. A third of the view beyond it gives the limits -96 - 32 =
    // -128 and 0 + 32 = 32, and a drag of 500 is cut off there.
    const Case cases[] = {
        {Direction::VERTICAL, Size(96, 192), Vec2(0, -500), Vec2(0, -128), Vec2(0, -96), 0, 5},
        {Direction::VERTICAL, Size(96, 192), Vec2(0, 500), Vec2(0, 32), Vec2(0, 0), 1, 6},
        {Direction::HORIZONTAL, Size(192, 96), Vec2(500, 0), Vec2(32, 0), Vec2(0, 0), 2, 7},
        {Direction::HORIZONTAL, Size(192, 96), Vec2(-500, 0), Vec2(-128, 0), Vec2(-96, 0), 3, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bounceEvent);
        ui::ScrollView* view = makeView(Size(96, 96), c.inner, c.direction);
        view->setBounceEnabled(true);
        view->setPosition(Vec2(0, 0));
        drag(Vec2(48, 48), {c.drag}, false);
        EXPECT_EQ(at(view), c.limit);
        // The drag hits the limit, the release's boundary check reports the edge.
        EXPECT_EQ(codes(), (std::vector<int>{4, c.edgeEvent, c.edgeEvent}));
        ASSERT_TRUE(view->isBouncing());
        const int released = frame;
        frames(12);
        EXPECT_TRUE(view->isBouncing());
        EXPECT_TRUE(framesOf(c.bounceEvent).empty());
        frames(1);
        EXPECT_FALSE(view->isBouncing());
        EXPECT_EQ(at(view), c.rest);
        // The return ends in the 13th frame, the first one past 12.8, and sends its event in that
        // same frame.
        EXPECT_EQ(framesOf(c.bounceEvent), std::vector<int>{released + 13});
        view->removeFromParent();
    }
}

TEST_F(ScrollViewTest, APressStopsAGlideAndABounce) {
    ui::ScrollView* view = makeView(Size(96, 96), Size(96, 192));
    view->setBounceEnabled(true);
    drag(Vec2(48, 48), {Vec2(0, -20)}, false);
    ASSERT_TRUE(view->isBouncing());
    // Two of the return's 13 frames leave the container still beyond the edge, so the later
    // release has something to return from.
    frames(2);
    touches.injectTouchBegan(1, 48, 48);
    EXPECT_FALSE(view->isBouncing());
    const Vec2 held = at(view);
    // Longer than a whole return, so a bounce that had gone on running would show.
    frames(20);
    EXPECT_EQ(at(view), held);
    touches.injectTouchEnded(1, 48, 48);
    EXPECT_TRUE(view->isBouncing()) << "the release starts the return again";
}

TEST_F(ScrollViewTest, ScrollToGlidesToTheDestination) {
    // 200 points in 0.5 s: 6.25 points a frame at constant speed.
    ui::ScrollView* view = makeView(Size(100, 100), Size(100, 300));
    view->scrollToBottom(0.5f, false);
    // Half a second is 32 frames. After 31 the container is one step short, at -6.25.
    frames(31);
    EXPECT_TRUE(view->isAutoScrolling());
    EXPECT_FLOAT_EQ(at(view).y, -200 + 31 * 6.25f);
    frames(1);
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_EQ(at(view), Vec2(0, 0)) << "exactly on the destination";

    // Attenuated: starts at 2d/t = 800 and slows by 2d/t^2 = 1600 per second.
    view->scrollToTop(0.5f, true);
    frames(1);
    // The first frame moves at the mean of its speeds at start and end: 800 - 1600 * 0.5 / 64 =
    // 787.5 a second, about 12.3 points.
    EXPECT_FLOAT_EQ(at(view).y, -(800 - 1600 * 0.5f / 64) / 64);
    frames(31);
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_NEAR(at(view).y, -200, 0.5f);
}

TEST_F(ScrollViewTest, ScrollToWithoutTimeJumps) {
    ui::ScrollView* view = makeView(Size(100, 100), Size(100, 300));
    view->scrollToBottom(0, true);
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_EQ(at(view), Vec2(0, 0));
    // A negative time jumps just as zero does. Half of the 200 points from the top at -200 gives
    // -100.
    view->scrollToPercentVertical(50, -1, false);
    EXPECT_EQ(at(view), Vec2(0, -100));
}

TEST_F(ScrollViewTest, JumpsAndTheirPercentsLandAtOnceWithoutEvents) {
    ui::ScrollView* view = makeView(Size(100, 100), Size(300, 300), Direction::BOTH);
    struct Case {
        std::function<void()> jump;
        Vec2 expected;
    };
    // The jumps run in order on one view, so an axis that a jump leaves alone keeps its value from
    // the row before. Percents count from the top and the left: (25, 75) gives x = -50 and y =
    // -200 + 150 = -50.
    const Case cases[] = {
        {[&] { view->jumpToPercentVertical(100); }, Vec2(0, 0)},
        {[&] { view->jumpToPercentVertical(0); }, Vec2(0, -200)},
        {[&] { view->jumpToPercentHorizontal(50); }, Vec2(-100, -200)},
        {[&] { view->jumpToBottomRight(); }, Vec2(-200, 0)},
        {[&] { view->jumpToTopLeft(); }, Vec2(0, -200)},
        {[&] { view->jumpToRight(); }, Vec2(-200, -200)},
        {[&] { view->jumpToPercentBothDirection(Vec2(25, 75)); }, Vec2(-50, -50)},
    };
    for (const Case& c : cases) {
        c.jump();
        EXPECT_EQ(at(view), c.expected);
    }
    EXPECT_TRUE(events.empty());
}

TEST_F(ScrollViewTest, CornersAndBothAxesNeedDirectionBoth) {
    // The view is vertical by default here, so the four calls that follow are ignored even though
    // the content is larger both ways.
    ui::ScrollView* view = makeView(Size(100, 100), Size(300, 300));
    view->scrollToTopLeft(1, false);
    view->scrollToBottomRight(1, true);
    view->scrollToPercentBothDirection(Vec2(50, 50), 1, false);
    view->jumpToBottomRight();
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_EQ(at(view), Vec2(0, -200));
}

TEST_F(ScrollViewTest, TheTargetsSelectorRunsBeforeTheCallbackAndADeadTargetIsSkipped) {
    std::vector<std::string> log;
    ui::ScrollView* view = makeView(Size(100, 100), Size(100, 300));
    auto* probe = new SelectorProbe(&log);
    view->addEventListenerScrollView(probe, static_cast<ui::ScrollView::Selector>(&SelectorProbe::onEvent));
    view->addEventListener([&](Ref* sender, ScrollEvent type) {
        EXPECT_EQ(sender, view);
        log.push_back("callback:" + std::to_string(static_cast<int>(type)));
    });
    view->scrollChildren(0, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"selector:4", "callback:4"}));
    // The view holds no reference that keeps its target alive. Once the test lets go of the probe,
    // the callback alone is logged.
    probe->release();
    log.clear();
    view->scrollChildren(0, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"callback:4"}));
}

TEST_F(ScrollViewTest, ChildrenGoIntoTheInnerContainer) {
    ui::ScrollView* view = makeView(Size(100, 100), Size(100, 300));
    Node* plain = Node::create();
    view->addChild(plain, 3, 42);
    ui::Widget* named = ui::Widget::create();
    view->addChild(named, 0, "named");
    EXPECT_EQ(plain->getParent(), view->getInnerContainer());
    // Counting and looking up by tag or name on the view answer for the inner container, which is
    // not itself counted as a child.
    EXPECT_EQ(view->getChildrenCount(), 2);
    EXPECT_EQ(view->getChildByTag(42), plain);
    EXPECT_EQ(view->getChildByName("named"), named);
    view->removeChild(plain);
    EXPECT_EQ(view->getInnerContainer()->getChildrenCount(), 1);
    view->removeAllChildren();
    EXPECT_EQ(view->getChildrenCount(), 0);

    view->setLayoutType(ui::Layout::Type::VERTICAL);
    EXPECT_EQ(view->getInnerContainer()->getLayoutType(), ui::Layout::Type::VERTICAL);
    EXPECT_EQ(view->getLayoutType(), ui::Layout::Type::VERTICAL);
}

TEST_F(ScrollViewTest, AClonesKeepsTheSettingsAndTheChildren) {
    ui::ScrollView* view = makeView(Size(100, 100), Size(100, 300), Direction::BOTH);
    // Bounce on and inertia off are the reverse of a new view's settings, so a copy left at the
    // defaults would fail.
    view->setBounceEnabled(true);
    view->setInertiaScrollEnabled(false);
    view->setLayoutType(ui::Layout::Type::VERTICAL);
    widget("child", view, 0, 0, 10, 10);
    auto* copy = dynamic_cast<ui::ScrollView*>(view->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getDescription(), "ScrollView");
    EXPECT_EQ(copy->getDirection(), Direction::BOTH);
    EXPECT_TRUE(copy->isBounceEnabled());
    EXPECT_FALSE(copy->isInertiaScrollEnabled());
    EXPECT_EQ(copy->getInnerContainerSize(), Size(100, 300));
    EXPECT_EQ(copy->getLayoutType(), ui::Layout::Type::VERTICAL);
    ASSERT_EQ(copy->getChildrenCount(), 1);
    EXPECT_EQ(copy->getChildren().at(0)->getParent(), copy->getInnerContainer());
}

TEST_F(ScrollViewTest, LayoutFilesCanNameTheScrollingViews) {
    for (const char* name : {"ScrollView", "ListView", "PageView"}) {
        auto* node = dynamic_cast<Node*>(ObjectFactory::getInstance()->createObject(name));
        ASSERT_NE(node, nullptr) << name;
        EXPECT_EQ(node->getDescription(), name);
    }
}

// --- ownership edges ---

TEST_F(ScrollViewTest, TheViewMayBeRemovedByItsListenerInTheMiddleOfADrag) {
    ui::ScrollView* view = makeView(Size(100, 100), Size(100, 300));
    WeakRef<ui::ScrollView> alive(view);
    // The frame empties the pool, which leaves the scene as sole owner; removal from the scene
    // then destroys the view, and the weak reference shows it.
    frames(1);
    int scrolls = 0;
    view->addEventListener([&](Ref*, ScrollEvent type) {
        if (type == ScrollEvent::SCROLLING && ++scrolls == 2) view->removeFromParent();
    });
    touches.injectTouchBegan(1, 50, 50);
    touches.injectTouchMoved(1, 50, 60);
    touches.injectTouchMoved(1, 50, 70); // removed here
    frames(1);
    EXPECT_FALSE(alive);
    // The rest of the touch arrives after the view is gone and must find no stale pointer to it.
    touches.injectTouchMoved(1, 50, 80);
    touches.injectTouchEnded(1, 50, 80);
    frames(2);
}

TEST_F(ScrollViewTest, TheViewMayDieInTheMiddleOfAGlideOrABounce) {
    for (bool bouncing : {false, true}) {
        SCOPED_TRACE(bouncing);
        ui::ScrollView* view = makeView(Size(96, 96), Size(96, 960));
        WeakRef<ui::ScrollView> alive(view);
        frames(1); // the scene holds the only reference
        int scrolls = 0;
        view->addEventListener([&](Ref*, ScrollEvent type) {
            // The last bounce step, or the third step of the glide.
            if (type == ScrollEvent::BOUNCE_TOP || (type == ScrollEvent::SCROLLING && ++scrolls == 3))
                view->removeFromParent();
        });
        if (bouncing) {
            view->setBounceEnabled(true);
            drag(Vec2(48, 48), {Vec2(0, -20)}, false);
            ASSERT_TRUE(view->isBouncing());
        } else {
            view->scrollToBottom(1, false);
        }
        // Set-up must not have removed the view already, since the removal under test has to
        // happen inside a frame's step.
        ASSERT_TRUE(alive);
        // Enough for the third step of the glide and for the 13 frames of a whole bounce.
        frames(20);
        EXPECT_FALSE(alive);
    }
}

TEST_F(ScrollViewTest, AChildRemovedByAScrollListenerWhileItsTouchMovesIsFreedSafely) {
    ui::ScrollView* view = makeView(Size(100, 100), Size(100, 300));
    ui::Widget* child = widget("c", view, 10, 250, 50, 40);
    WeakRef<ui::Widget> alive(child);
    frames(1);
    view->addEventListener([&](Ref*, ScrollEvent type) {
        // The view also scrolls on later moves; the weak reference keeps the listener from using
        // the child once it has been destroyed.
        if (type == ScrollEvent::SCROLLING && alive) view->removeChild(alive.get());
    });
    touches.injectTouchBegan(1, 30, 60);
    // 20 points is past the limit of five, so this move makes the view scroll, and the listener
    // removes the child while its move is still being handled. No CANCELED reaches it afterwards.
    touches.injectTouchMoved(1, 30, 80); // the child's own move handler still runs afterwards
    touches.injectTouchMoved(1, 30, 90);
    touches.injectTouchEnded(1, 30, 90);
    frames(1);
    EXPECT_FALSE(alive);
    EXPECT_EQ(trace, (std::vector<std::string>{"c:BEGAN", "c:MOVED"}));
}

TEST_F(ScrollViewTest, AChildRemovedWhileItsTouchIsDownTakesNoFurtherPart) {
    ui::ScrollView* view = makeView(Size(100, 100), Size(100, 300));
    ui::Widget* child = widget("c", view, 10, 250, 50, 40);
    WeakRef<ui::Widget> alive(child);
    frames(1);
    touches.injectTouchBegan(1, 30, 60);
    view->removeAllChildren();
    frames(1);
    EXPECT_FALSE(alive);
    // Far enough for a takeover, but the child that would have passed the touch on is gone, so the
    // view stays where it was.
    touches.injectTouchMoved(1, 30, 80);
    touches.injectTouchEnded(1, 30, 80);
    frames(1);
    EXPECT_EQ(at(view), Vec2(0, -200));
    EXPECT_EQ(trace, std::vector<std::string>{"c:BEGAN"});
}

} // namespace
} // namespace kite::test
