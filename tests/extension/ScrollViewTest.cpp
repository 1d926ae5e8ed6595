#include "ExtensionFixture.h"

#include "2d/sprites/Sprite.h"
#include "extension/ScrollView.h"
#include "platform/Device.h"

#include <cmath>

namespace kite::test {
namespace {

using extension::ScrollView;
using extension::ScrollViewDelegate;

class Notices : public ScrollViewDelegate {
public:
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
    void scrollViewDidZoom(ScrollView*) override { ++zooms; }
    int scrolls = 0;
    int zooms = 0;
};

// A 100 x 100 view at (50, 50) onto a 100 x 400 vertical container.
class ScrollScene : public ExtensionScene {
protected:
    void SetUp() override {
        ExtensionScene::SetUp();
        scroll = ScrollView::create(Size(100, 100));
        ASSERT_NE(scroll, nullptr);
        scroll->setPosition(Vec2(50, 50));
        scroll->setDirection(ScrollView::Direction::VERTICAL);
        scroll->setContentSize(Size(100, 400));
        scroll->setDelegate(&notices);
        scene->addChild(scroll);
        deadZone = 0.04375f * static_cast<float>(Device::getDPI());
    }
    float offsetY() const { return scroll->getContentOffset().y; }
    // A drag from (100, 100) that is armed (past the dead zone) and ends at `y`.
    void armedDragTo(float y) {
        press(100, 100);
        move(100, 100 - deadZone - 1);
        move(100, y);
    }

    ScrollView* scroll = nullptr;
    Notices notices;
    float deadZone = 0;
};

TEST_F(ScrollScene, TheDeadZoneThenAFirstMoveThatDoesNotJump) {
    EXPECT_EQ(scroll->getViewSize(), Size(100, 100));
    EXPECT_EQ(scroll->getContentSize(), Size(100, 400));
    press(100, 100);
    move(100, 100 - (deadZone - 1));
    EXPECT_FALSE(scroll->isTouchMoved());
    EXPECT_EQ(offsetY(), 0.0f);
    move(100, 100 - (deadZone + 1));
    EXPECT_TRUE(scroll->isTouchMoved());
    EXPECT_EQ(offsetY(), 0.0f);
    move(100, 100 - (deadZone + 11));
    EXPECT_FLOAT_EQ(offsetY(), -10.0f);
    release(100, 100 - (deadZone + 11));
}

TEST_F(ScrollScene, PastTheEdgeTheContainerMovesAtAThird) {
    press(100, 100);
    move(100, 100 + deadZone + 1);
    move(100, 100 + deadZone + 21); // from 0 upwards: still inside on the first step
    EXPECT_FLOAT_EQ(offsetY(), 20.0f);
    move(100, 100 + deadZone + 41);
    EXPECT_FLOAT_EQ(offsetY(), 20.0f + 20.0f * 0.35f);
    cancel(100, 100);
    EXPECT_FALSE(scroll->isDragging());
}

TEST_F(ScrollScene, TheGlideDecaysPerFrameAndReturnsInsideTheLimits) {
    armedDragTo(100 - deadZone - 41); // the last move was 40 points down
    release(100, 100 - deadZone - 41);
    EXPECT_FLOAT_EQ(offsetY(), -40.0f);
    frames(1); // the timer's first frame only starts it
    frames(1);
    EXPECT_FLOAT_EQ(offsetY(), -80.0f);
    frames(1);
    EXPECT_NEAR(offsetY(), -80.0f - 38.0f, 1e-3);
    frames(200);
    // Past the lower inset of 0.2 x 100 beyond -300 the glide stopped and the view came back.
    EXPECT_FLOAT_EQ(offsetY(), -300.0f);
    EXPECT_GT(notices.scrolls, 10);
}

TEST_F(ScrollScene, ASlowGlideStopsWhereItIsInsideTheLimits) {
    scroll->setContentOffset(Vec2(0, -150));
    armedDragTo(100 - deadZone - 5); // the last move was 4 points down
    release(100, 100 - deadZone - 5);
    frames(40);
    const float resting = offsetY();
    // Steps of 4 x 0.95^n until the next is 1 point or less: 28 steps, 61 points in all.
    EXPECT_NEAR(resting, -150.0f - 4.0f - 80.0f * (1.0f - std::pow(0.95f, 28.0f)), 0.01f);
    frames(20);
    EXPECT_EQ(offsetY(), resting);
}

TEST_F(ScrollScene, BothDirectionsMeasureTheDeadZoneAlongTheMove) {
    scroll->setDirection(ScrollView::Direction::BOTH);
    scroll->setContentSize(Size(400, 400));
    const float side = (deadZone + 1) / std::sqrt(2.0f);
    press(100, 100);
    move(100 - side + 2, 100 - side + 2);
    EXPECT_FALSE(scroll->isTouchMoved());
    move(100 - side, 100 - side);
    EXPECT_TRUE(scroll->isTouchMoved());
    move(100 - side - 10, 100 - side - 5);
    EXPECT_EQ(scroll->getContentOffset(), Vec2(-10, -5));
    release(100 - side - 10, 100 - side - 5);
}

TEST_F(ScrollScene, ANonBounceableViewStaysInsideItsLimits) {
    scroll->setBounceable(false);
    armedDragTo(100 + 300);
    EXPECT_EQ(offsetY(), 0.0f);
    release(100, 400);
    scroll->setContentOffset(Vec2(0, -1000));
    EXPECT_EQ(offsetY(), -300.0f);
}

TEST_F(ScrollScene, ASecondFingerAfterAMoveIsRefusedBeforeItPinches) {
    armedDragTo(80);
    press(120, 120, 2);
    EXPECT_EQ(scroll->getClaimedTouches().size(), 1u);
    release(100, 80);
    release(120, 120, 2);
    press(100, 100);
    press(120, 120, 2);
    EXPECT_EQ(scroll->getClaimedTouches().size(), 2u);
    EXPECT_FALSE(scroll->isDragging());
    move(130, 130, 2); // a pinch: the scale is held at 1, the delegate is told
    EXPECT_EQ(scroll->getZoomScale(), 1.0f);
    EXPECT_EQ(notices.zooms, 1);
    release(100, 100);
    release(130, 130, 2);
}

TEST_F(ScrollScene, ZoomRequestsAreHeldAtOneButTold) {
    scroll->setZoomScale(2.0f);
    EXPECT_EQ(scroll->getZoomScale(), 1.0f);
    EXPECT_EQ(notices.zooms, 1);
    scroll->setZoomScale(1.0f);
    EXPECT_EQ(notices.zooms, 1);
    scroll->setZoomScale(3.0f, true);
    frames(12);
    EXPECT_EQ(scroll->getZoomScale(), 1.0f);
    EXPECT_GT(notices.zooms, 1);
}

TEST_F(ScrollScene, AnimatedOffsetsArriveInTheirTimeAndZeroJumps) {
    scroll->setContentOffset(Vec2(0, -200), true);
    frames(1);
    frames(5);
    EXPECT_GT(offsetY(), -200.0f);
    frames(10); // 0.15 s
    EXPECT_FLOAT_EQ(offsetY(), -200.0f);
    scroll->setContentOffsetInDuration(Vec2(0, -100), 0.0f);
    EXPECT_FLOAT_EQ(offsetY(), -100.0f);
}

TEST_F(ScrollScene, ADelegateThatDiesFirstIsNotCalled) {
    auto* doomed = new Notices();
    scroll->setDelegate(doomed);
    delete doomed;
    EXPECT_EQ(scroll->getDelegate(), nullptr);
    armedDragTo(60);
    release(100, 60);
    frames(30); // glide and return under the sanitizers
}

TEST_F(ScrollScene, RemovedWhileGlidingStopsCleanly) {
    armedDragTo(40);
    release(100, 40);
    frames(2);
    scroll->removeFromParent();
    frames(30);
}

TEST_F(ScrollScene, TakenOutOfTheSceneMidTouchForgetsTheTouch) {
    press(100, 100);
    scroll->retain();
    scroll->removeFromParent();
    release(100, 100); // the end does not reach the view, and the touch goes
    scene->addChild(scroll);
    scroll->release();
    EXPECT_TRUE(scroll->getClaimedTouches().empty());
    press(100, 100, 2);
    press(110, 110, 3); // a pinch of two live touches, under the sanitizers
    EXPECT_EQ(scroll->getClaimedTouches().size(), 2u);
    release(100, 100, 2);
    release(110, 110, 3);
}

TEST_F(ScrollScene, DisablingTouchForgetsTheDrag) {
    armedDragTo(80);
    scroll->setTouchEnabled(false);
    EXPECT_FALSE(scroll->isTouchEnabled());
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_TRUE(scroll->getClaimedTouches().empty());
    release(100, 80);
}

TEST_F(ScrollScene, ANegativeAncestorScaleStillGivesTheScreenRectangle) {
    auto* mirror = Node::create();
    mirror->setPosition(Vec2(200, 0));
    mirror->setScaleX(-1);
    auto* other = ScrollView::create(Size(100, 50));
    mirror->addChild(other);
    scene->addChild(mirror);
    EXPECT_EQ(other->getViewRect(), Rect(100, 0, 100, 50));
}

// A container must become the view's child; the current one survives being set again.
TEST_F(ScrollScene, ContainersThatCannotBeTheViewsChildAreRefused) {
    Node* container = scroll->getContainer();
    auto* shownElsewhere = Node::create();
    scene->addChild(shownElsewhere);
    for (Node* refused : {static_cast<Node*>(scroll), static_cast<Node*>(scene), shownElsewhere}) {
        scroll->setContainer(refused);
        EXPECT_EQ(scroll->getContainer(), container);
    }
    scroll->setContainer(container);
    EXPECT_EQ(scroll->getContainer(), container);
    EXPECT_EQ(container->getParent(), scroll);
    EXPECT_FLOAT_EQ(scroll->getContentSize().height, 400.0f);

    auto* other = new ScrollView();
    other->autorelease();
    EXPECT_EQ(other->initWithViewSize(Size(50, 50), scroll), false);
    EXPECT_EQ(other->initWithViewSize(Size(50, 50), shownElsewhere), false);
    EXPECT_FALSE(other->isInitialised());
}

// Made without init: no container, and the node hooks do nothing.
TEST_F(ExtensionScene, ABareScrollViewMeasuresAndAddsNothing) {
    auto* bare = new ScrollView();
    bare->autorelease();
    EXPECT_FALSE(bare->isInitialised());
    bare->setContentSize(Size(10, 10));
    EXPECT_EQ(bare->getContentSize(), Size::ZERO);
    auto* child = Node::create();
    child->retain();
    bare->addChild(child);
    bare->addChild(child, 1, "name");
    EXPECT_EQ(child->getParent(), nullptr);
    scene->addChild(bare);
    frames(1);
    EXPECT_TRUE(bare->init());
    EXPECT_TRUE(bare->isInitialised());
    bare->addChild(child);
    EXPECT_EQ(child->getParent(), bare->getContainer());
    child->release();
}

// Drawing: the view clips its container; inside another view the scissor is the intersection,
// and afterwards what follows draws unclipped.
TEST_F(ExtensionScene, ScrollViewsClipToTheirRectanglesAndRestoreTheScissor) {
    auto* outer = ScrollView::create(Size(120, 120));
    outer->setPosition(Vec2(0, 0));
    outer->setContentSize(Size(120, 120));
    scene->addChild(outer);
    auto* inner = ScrollView::create(Size(100, 100));
    inner->setPosition(Vec2(50, 50));
    inner->setContentSize(Size(100, 100));
    outer->addChild(inner);
    auto* red = Sprite::create(solidImage(kRed, 200, 200));
    red->setPosition(Vec2(50, 50));
    inner->addChild(red);
    auto* after = Sprite::create(solidImage(kGreen, 20, 20));
    after->setPosition(Vec2(230, 230));
    scene->addChild(after);

    EXPECT_EQ(drawnPixel(100, 100), kRed);
    EXPECT_EQ(context.readPixel(40, 100), kBackground);  // left of the inner view
    EXPECT_EQ(context.readPixel(130, 100), kBackground); // inside the inner, outside the outer
    EXPECT_EQ(context.readPixel(100, 130), kBackground);
    EXPECT_EQ(context.readPixel(230, 230), kGreen);

    inner->setClippingToBounds(false);
    EXPECT_EQ(drawnPixel(40, 100), kRed);
    EXPECT_EQ(context.readPixel(130, 100), kBackground); // the outer view still clips
    EXPECT_EQ(context.readPixel(230, 230), kGreen);
}

} // namespace
} // namespace kite::test
