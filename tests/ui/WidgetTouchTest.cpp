/*
 * Checks how ui::Widget turns injected touches into BEGAN, MOVED, ENDED and CANCELED events.
 * Widget callbacks, the target-selector listener and the intercepting layouts append to one shared
 * string trace, so its order shows who heard a touch first. A test builds a small tree, injects
 * touches and compares the trace with an exact list. The trace lasts for the whole test, so tests
 * that loop over cases clear it themselves.
 */
#include "WidgetSceneFixture.h"

#include "core/Node.h"
#include "ui/Layout.h"

#include <gtest/gtest.h>

namespace kite::test {
namespace {

using Trace = std::vector<std::string>;

// Receives the target-selector form of the touch events.
class TouchTarget : public Node {
public:
    // Not autoreleased: the caller holds the only reference.
    static TouchTarget* make(Trace* trace) {
        auto* target = new TouchTarget();
        target->init();
        target->_trace = trace;
        return target;
    }
    void onTouch(Ref*, ui::TouchEventType type) {
        // Indexed by the enum's integer value, so the names have to keep the enum's order: value 2
        // is traced as target:ENDED.
        static const char* const kCodes[] = {"BEGAN", "MOVED", "ENDED", "CANCELED"};
        _trace->push_back(std::string("target:") + kCodes[static_cast<int>(type)]);
    }

private:
    Trace* _trace = nullptr;
};

// Records the touches of descendants it intercepts.
class InterceptingLayout : public ui::Layout {
public:
    static InterceptingLayout* create(const std::string& name, Trace* trace) {
        auto* layout = new InterceptingLayout();
        layout->init();
        layout->_label = name;
        layout->_trace = trace;
        layout->autorelease();
        return layout;
    }
    void interceptTouchEvent(ui::TouchEventType type, ui::Widget* sender, Touch* touch) override {
        // Traced ahead of the base call, so this layout's line comes before anything the base call
        // sets off.
        _trace->push_back(_label + ":intercept " + std::to_string(static_cast<int>(type)));
        ui::Layout::interceptTouchEvent(type, sender, touch);
    }

private:
    std::string _label;
    Trace* _trace = nullptr;
};

class WidgetTouchTest : public WidgetScene {};

TEST_F(WidgetTouchTest, ReleaseInsideEndsAndReleaseOutsideCancels) {
    ui::Widget* button = widget("w", scene, 10, 10, 20, 20);
    struct Case {
        std::vector<Vec2> moves;
        Vec2 release;
        Trace expected;
        bool highlightedAfterMoves;
    };
    // The button spans 10 to 30 on both axes: (15, 15) and (20, 20) are inside, (50, 50) is
    // outside. The last row leaves and comes back, and still expects ENDED because the release
    // point decides, not the path taken.
    const Case cases[] = {
        {{}, Vec2(15, 15), {"w:BEGAN", "w:ENDED"}, true},
        {{Vec2(50, 50)}, Vec2(50, 50), {"w:BEGAN", "w:MOVED", "w:CANCELED"}, false},
        {{Vec2(50, 50), Vec2(20, 20)}, Vec2(20, 20), {"w:BEGAN", "w:MOVED", "w:MOVED", "w:ENDED"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.back() + " after " + std::to_string(c.moves.size()) + " moves");
        trace.clear();
        touches.injectTouchBegan(1, 15, 15);
        EXPECT_TRUE(button->isHighlighted());
        for (const Vec2& m : c.moves) touches.injectTouchMoved(1, m.x, m.y);
        EXPECT_EQ(button->isHighlighted(), c.highlightedAfterMoves);
        touches.injectTouchEnded(1, c.release.x, c.release.y);
        EXPECT_FALSE(button->isHighlighted());
        EXPECT_EQ(trace, c.expected);
    }
}

TEST_F(WidgetTouchTest, ClaimedTouchesAreSwallowedFromWidgetsBehind) {
    widget("back", scene, 0, 0, 50, 50);
    widget("front", scene, 10, 10, 20, 20); // added later: in front
    // (15, 15) lies in both widgets and must reach the front one alone; (40, 40) is past the front
    // widget's edge at 30, so the back one gets it.
    tap(15, 15);
    tap(40, 40);
    EXPECT_EQ(trace, (Trace{"front:BEGAN", "front:ENDED", "back:BEGAN", "back:ENDED"}));
}

TEST_F(WidgetTouchTest, CallbackComesBeforeTheTargetSelector) {
    ui::Widget* w = widget("w", scene, 0, 0, 20, 20);
    TouchTarget* target = TouchTarget::make(&trace);
    scene->addChild(target);
    // Gives up the reference from make(), leaving the scene's as the one that keeps the target
    // alive.
    target->release();
    w->addTouchEventListener(target, toucheventselector(TouchTarget::onTouch));
    tap(5, 5);
    EXPECT_EQ(trace, (Trace{"w:BEGAN", "target:BEGAN", "w:ENDED", "target:ENDED"}));
}

TEST_F(WidgetTouchTest, ATargetThatDiedIsSkipped) {
    ui::Widget* w = widget("w", scene, 0, 0, 20, 20);
    TouchTarget* target = TouchTarget::make(&trace);
    scene->addChild(target);
    target->release();
    w->addTouchEventListener(target, toucheventselector(TouchTarget::onTouch));
    // The target is destroyed while w still has it registered, so the tap must run the callback
    // and pass over the selector.
    scene->removeChild(target); // its last reference
    tap(5, 5);
    EXPECT_EQ(trace, (Trace{"w:BEGAN", "w:ENDED"}));
}

TEST_F(WidgetTouchTest, AncestorWidgetsInterceptNearestFirst) {
    auto* outer = InterceptingLayout::create("outer", &trace);
    outer->setContentSize(Size(100, 100));
    scene->addChild(outer);
    auto* inner = InterceptingLayout::create("inner", &trace);
    inner->setContentSize(Size(100, 100));
    outer->addChild(inner);
    widget("w", inner, 0, 0, 20, 20);
    // The point is inside w and both layouts. The three phases are each traced by inner, then
    // outer, then w itself, which gives nine entries.
    touches.injectTouchBegan(1, 5, 5);
    touches.injectTouchMoved(1, 6, 6);
    touches.injectTouchEnded(1, 6, 6);
    EXPECT_EQ(trace,
              (Trace{"inner:intercept 0", "outer:intercept 0", "w:BEGAN", "inner:intercept 1",
                     "outer:intercept 1", "w:MOVED", "inner:intercept 2", "outer:intercept 2", "w:ENDED"}));
}

TEST_F(WidgetTouchTest, TouchesUnderDisabledOrHiddenAncestorsOrOutsideClippingAreNotClaimed) {
    enum class Block { none, disabledWidgetAncestor, disabledAboveAPlainNode, hiddenNode, self, clipped };
    for (Block block : {Block::none, Block::disabledWidgetAncestor, Block::disabledAboveAPlainNode,
                        Block::hiddenNode, Block::self, Block::clipped}) {
        SCOPED_TRACE(static_cast<int>(block));
        trace.clear();
        scene->removeAllChildren();
        ui::Layout* top = layout(scene, 0, 0, 100, 100);
        // A node that is not a widget sits between the two layouts, so a search for disabled
        // ancestors has to go past it to find top.
        Node* plain = Node::create();
        top->addChild(plain);
        ui::Layout* holder = layout(plain, 0, 0, 30, 30);
        ui::Widget* w = widget("w", holder, 20, 20, 20, 20); // 20…40, beyond the holder's 30
        // Catches whatever w does not claim. Without it a blocked tap would leave the trace empty,
        // and front() must not be called on an empty vector.
        widget("back", scene, 0, 0, 100, 100)->setLocalZOrder(-1);
        switch (block) {
        case Block::none:
            break;
        case Block::disabledWidgetAncestor:
            holder->setEnabled(false);
            break;
        case Block::disabledAboveAPlainNode:
            top->setEnabled(false);
            break;
        case Block::hiddenNode:
            plain->setVisible(false);
            break;
        case Block::self:
            w->setEnabled(false);
            break;
        case Block::clipped:
            holder->setClippingType(ui::Layout::ClippingType::SCISSOR); // no GL here
            holder->setClippingEnabled(true);
            break;
        }
        stepper.step();
        // (35, 35) is inside w but beyond the holder's edge at 30. With no clipping w still claims
        // it; the other five cases send it to back.
        tap(35, 35);
        EXPECT_EQ(trace.front(), block == Block::none ? "w:BEGAN" : "back:BEGAN");
        trace.clear();
        tap(25, 25); // inside the holder: only the disabled and hidden cases stay blocked
        const bool blocked = block != Block::none && block != Block::clipped;
        EXPECT_EQ(trace.front(), blocked ? "back:BEGAN" : "w:BEGAN");
    }
}

TEST_F(WidgetTouchTest, NestedClippingLayoutsMustBothContainThePoint) {
    ui::Layout* outer = layout(scene, 0, 0, 40, 100);
    outer->setClippingType(ui::Layout::ClippingType::SCISSOR);
    outer->setClippingEnabled(true);
    ui::Layout* inner = layout(outer, 0, 0, 100, 40);
    inner->setClippingType(ui::Layout::ClippingType::SCISSOR);
    inner->setClippingEnabled(true);
    ui::Widget* w = widget("w", inner, 0, 0, 100, 100);
    // Outer covers 40 by 100 and inner 100 by 40, so they share the square up to 40. (10, 60) is
    // above inner's top, and (60, 10) is right of outer's edge.
    EXPECT_TRUE(w->isClippingParentContainsPoint(Vec2(10, 10)));
    EXPECT_FALSE(w->isClippingParentContainsPoint(Vec2(10, 60))); // outer only
    EXPECT_FALSE(w->isClippingParentContainsPoint(Vec2(60, 10))); // inner only
    tap(60, 10);
    EXPECT_TRUE(trace.empty());
}

TEST_F(WidgetTouchTest, ACallbackRemovingItsWidgetLeavesNothingDangling) {
    ui::Widget* w = widget("w", scene, 0, 0, 20, 20);
    w->addTouchEventListener([this](Ref* sender, ui::TouchEventType type) {
        record("w", type);
        // The widget leaves the tree while its own event is still being delivered. The raw pointer
        // w may be dead afterwards, so the second tap goes by coordinates.
        if (type == ui::TouchEventType::ENDED) static_cast<Node*>(sender)->removeFromParent();
    });
    tap(5, 5);
    tap(5, 5);
    EXPECT_EQ(trace, (Trace{"w:BEGAN", "w:ENDED"}));
}

TEST_F(WidgetTouchTest, TurningTouchOffRemovesTheListener) {
    ui::Widget* w = widget("w", scene, 0, 0, 20, 20);
    w->setTouchEnabled(false);
    tap(5, 5);
    w->setTouchEnabled(true);
    // The repeated call must not register a second listener; the tap below has to leave one BEGAN
    // and one ENDED.
    w->setTouchEnabled(true);
    tap(5, 5);
    EXPECT_EQ(trace, (Trace{"w:BEGAN", "w:ENDED"}));
}

} // namespace
} // namespace kite::test
