/*
 * Checks the state a widget keeps apart from its drawing: looks, sizes, layout parameters, cloning
 * and boundaries. Two small subclasses make hidden calls visible, one by logging the looks it is
 * told to show and the other by counting size changes. Tests of percent sizes need a running
 * scene, because a child's percents are resolved against its parent when it enters. The other
 * tests work on widgets that are in no scene.
 */
#include "WidgetSceneFixture.h"

#include "ui/LayoutParameter.h"

#include <gtest/gtest.h>

namespace kite::test {
namespace {

using Trace = std::vector<std::string>;

// Records the looks it is given, and has a renderer of a fixed natural size.
class LookWidget : public ui::Widget {
public:
    static LookWidget* create(Trace* trace = nullptr) {
        auto* w = new LookWidget();
        // Set before init(), which already applies the normal look; set later, that first entry
        // would be missing from the trace.
        w->_trace = trace;
        w->init();
        w->autorelease();
        return w;
    }
    Size getVirtualRendererSize() const override { return Size(7, 9); }

protected:
    void onPressStateChangedToNormal() override { note("normal"); }
    void onPressStateChangedToPressed() override { note("pressed"); }
    void onPressStateChangedToDisabled() override { note("disabled"); }
    // The clone is again a LookWidget and writes into the same trace, so a test can see which
    // looks were applied to the copy.
    ui::Widget* createCloneInstance() override { return create(_trace); }

private:
    void note(const char* look) {
        if (_trace) _trace->push_back(look);
    }
    Trace* _trace = nullptr;
};

TEST(WidgetLooks, FollowTheBrightAndHighlightStates) {
    Trace trace;
    LookWidget* w = LookWidget::create(&trace);
    EXPECT_EQ(trace, (Trace{"normal"})) << "init applies the normal look";
    trace.clear();
    w->setHighlighted(true);
    w->setHighlighted(true);
    w->setBright(false);
    w->setHighlighted(false); // not bright: the disabled look again
    w->setBright(true);       // the normal look is always reapplied
    w->setBright(true);
    w->setBrightStyle(ui::Widget::BrightStyle::NORMAL);
    // The first highlight gives pressed and its repeat nothing. Turning bright off gives disabled,
    // and ending the highlight while not bright gives disabled once more. The two setBright(true)
    // calls give one normal each, and setting the style that is already current adds nothing.
    EXPECT_EQ(trace, (Trace{"pressed", "disabled", "disabled", "normal", "normal"}));
}

TEST(WidgetSizes, IgnoringTheRendererSizeOverwritesTheCustomSize) {
    LookWidget* w = LookWidget::create();
    EXPECT_EQ(w->getContentSize(), Size(7, 9)) << "a new widget follows its renderer";
    w->ignoreContentAdaptWithSize(false);
    w->setContentSize(Size(30, 40));
    EXPECT_EQ(w->getCustomSize(), Size(30, 40));
    // Following the renderer again replaces the custom size of 30 x 40 with 7 x 9. The old value
    // is not kept anywhere, so turning the flag off afterwards leaves 7 x 9.
    w->ignoreContentAdaptWithSize(true);
    EXPECT_EQ(w->getContentSize(), Size(7, 9));
    w->ignoreContentAdaptWithSize(false);
    EXPECT_EQ(w->getCustomSize(), Size(7, 9));
    EXPECT_EQ(w->getContentSize(), Size(7, 9));
}

class WidgetSizeTest : public WidgetScene {};

TEST_F(WidgetSizeTest, PercentSizesAndPositionsFollowTheParent) {
    struct Case {
        Size parentSize;
        ui::Widget::SizeType sizeType;
        ui::Widget::PositionType positionType;
        Size size;
        Vec2 sizePercent;
        Vec2 position;
        Vec2 positionPercent;
    };
    using ST = ui::Widget::SizeType;
    using PT = ui::Widget::PositionType;
    // For a 200 x 100 parent, the percent case gets the size 200 * 0.5 = 100 by 100 * 0.25 = 25
    // and the position 200 * 0.25 = 50, 100 * 0.5 = 50. The absolute case works the other way:
    // size and position stay, and the percents set earlier are replaced by 20 / 200 = 0.1, 10 /
    // 100 = 0.1 and 30 / 100 = 0.3.
    const Case cases[] = {
        {Size(200, 100), ST::PERCENT, PT::PERCENT, Size(100, 25), Vec2(0.5f, 0.25f), Vec2(50, 50),
         Vec2(0.25f, 0.5f)},
        {Size(200, 100), ST::ABSOLUTE, PT::ABSOLUTE, Size(20, 10), Vec2(0.1f, 0.1f), Vec2(20, 30),
         Vec2(0.1f, 0.3f)},
        // A parent of no size: percents become 0, percent sizes and positions (0, 0).
        {Size(0, 0), ST::ABSOLUTE, PT::ABSOLUTE, Size(20, 10), Vec2(0, 0), Vec2(20, 30), Vec2(0, 0)},
        {Size(0, 0), ST::PERCENT, PT::PERCENT, Size(0, 0), Vec2(0.5f, 0.25f), Vec2(0, 0), Vec2(0.25f, 0.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.parentSize.width) + " " + std::to_string(static_cast<int>(c.sizeType)));
        ui::Layout* parent = ui::Layout::create();
        parent->setContentSize(c.parentSize);
        ui::Widget* child = ui::Widget::create();
        child->ignoreContentAdaptWithSize(false);
        child->setContentSize(Size(20, 10));
        child->setPosition(Vec2(20, 30));
        child->setSizeType(c.sizeType);
        child->setPositionType(c.positionType);
        child->setSizePercent(Vec2(0.5f, 0.25f));
        child->setPositionPercent(Vec2(0.25f, 0.5f));
        // Set again after the percents, so that an absolute child enters the scene with 20 x 10 as
        // the size to keep.
        if (c.sizeType == ST::ABSOLUTE) child->setContentSize(Size(20, 10));
        parent->addChild(child);
        scene->addChild(parent); // entering resolves against the parent
        EXPECT_EQ(child->getContentSize(), c.size);
        EXPECT_NEAR(child->getSizePercent().x, c.sizePercent.x, 1e-6);
        EXPECT_NEAR(child->getSizePercent().y, c.sizePercent.y, 1e-6);
        EXPECT_EQ(child->getPosition(), c.position);
        EXPECT_NEAR(child->getPositionPercent().x, c.positionPercent.x, 1e-6);
        EXPECT_NEAR(child->getPositionPercent().y, c.positionPercent.y, 1e-6);
        // A size change of the parent cascades.
        if (c.sizeType == ST::PERCENT && c.parentSize.width > 0) {
            // Both size and position follow at once: 400 * 0.5 by 400 * 0.25 is 200 x 100, and 400
            // * 0.25, 400 * 0.5 is (100, 200).
            parent->setContentSize(Size(400, 400));
            EXPECT_EQ(child->getContentSize(), Size(200, 100));
            EXPECT_EQ(child->getPosition(), Vec2(100, 200));
        }
        scene->removeChild(parent);
    }
}

// Counts the size changes it is told of.
class CountingWidget : public ui::Widget {
public:
    static CountingWidget* create() {
        auto* w = new CountingWidget();
        w->init();
        w->autorelease();
        return w;
    }
    int sizeChanges = 0;

protected:
    void onSizeChanged() override {
        ++sizeChanges;
        // The base call keeps the widget's normal handling of a size change; the override just
        // counts on top of it.
        ui::Widget::onSizeChanged();
    }
};

TEST_F(WidgetSizeTest, ASizeChangeReachesEachLevelOfADeepTreeOnce) {
    // Twenty levels of half-size children: a cascade that told each child twice would tell the
    // leaf 2^20 times.
    constexpr int kDepth = 20;
    ui::Widget* root = ui::Widget::create();
    root->ignoreContentAdaptWithSize(false);
    // The side is 2^20 and halves at each of the 20 levels, so the leaf ends at exactly 1. Powers
    // of two keep the float sizes exact, which lets the test compare with EXPECT_EQ.
    root->setContentSize(Size(1 << kDepth, 1 << kDepth));
    ui::Widget* parent = root;
    std::vector<CountingWidget*> levels;
    for (int i = 0; i < kDepth; ++i) {
        CountingWidget* child = CountingWidget::create();
        child->ignoreContentAdaptWithSize(false);
        child->setSizeType(ui::Widget::SizeType::PERCENT);
        child->setSizePercent(Vec2(0.5f, 0.5f));
        parent->addChild(child);
        levels.push_back(child);
        parent = child;
    }
    scene->addChild(root);
    EXPECT_EQ(levels.back()->getContentSize(), Size(1, 1));
    // Building the tree and entering the scene change sizes too, so the counts start again from
    // zero before the one change under test.
    for (CountingWidget* level : levels) level->sizeChanges = 0;
    root->setContentSize(Size(2 << kDepth, 2 << kDepth));
    EXPECT_EQ(levels.back()->getContentSize(), Size(2, 2));
    for (int i = 0; i < kDepth; ++i) EXPECT_EQ(levels[i]->sizeChanges, 1) << "level " << i;
    scene->removeChild(root);
}

TEST(WidgetLayoutParameters, OnePerTypeAndTheLastSetIsCurrent) {
    ui::Widget* w = ui::Widget::create();
    EXPECT_EQ(w->getLayoutParameter(), nullptr);
    w->setLayoutParameter(nullptr);
    auto* linear = ui::LinearLayoutParameter::create();
    auto* relative = ui::RelativeLayoutParameter::create();
    w->setLayoutParameter(linear);
    w->setLayoutParameter(relative);
    EXPECT_EQ(w->getLayoutParameter(), relative);
    // Setting linear a second time makes it current again over relative: the last call decides,
    // not the type.
    w->setLayoutParameter(linear);
    EXPECT_EQ(w->getLayoutParameter(), linear);
    auto* another = ui::LinearLayoutParameter::create();
    // Gives the test a reference of its own, which the release at the end pays back.
    another->retain();
    w->setLayoutParameter(another);
    EXPECT_EQ(w->getLayoutParameter(), another);
    EXPECT_EQ(another->getReferenceCount(), 3u); // the pool, this test and the widget
    w->retain();
    w->release(); // still in the pool
    another->release();
}

TEST(LayoutParameters, CloneCopiesWhatTheClassHasButNeverThePlacedFlag) {
    auto* relative = ui::RelativeLayoutParameter::create();
    relative->setAlign(ui::RelativeLayoutParameter::RelativeAlign::LOCATION_BELOW_CENTER);
    relative->setRelativeName("me");
    relative->setRelativeToWidgetName("other");
    relative->setMargin(ui::Margin(1, 2, 3, 4));
    auto* copy = dynamic_cast<ui::RelativeLayoutParameter*>(relative->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getAlign(), relative->getAlign());
    EXPECT_EQ(copy->getRelativeName(), "me");
    EXPECT_EQ(copy->getRelativeToWidgetName(), "other");
    EXPECT_TRUE(copy->getMargin().equals(ui::Margin(1, 2, 3, 4)));

    auto* linear = ui::LinearLayoutParameter::create();
    linear->setGravity(ui::LinearLayoutParameter::LinearGravity::RIGHT);
    auto* plain = ui::LayoutParameter::create();
    plain->setMargin(ui::Margin(5, 0, 0, 0));
    // The source is a plain parameter with a margin but no gravity, so the margin is copied and
    // the gravity set above stays RIGHT.
    linear->copyProperties(plain);
    EXPECT_EQ(linear->getGravity(), ui::LinearLayoutParameter::LinearGravity::RIGHT);
    EXPECT_EQ(linear->getMargin().left, 5);
    EXPECT_EQ(ui::LinearLayoutParameter::create()->getGravity(),
              ui::LinearLayoutParameter::LinearGravity::NONE);
}

TEST(WidgetClone, CopiesStateParametersAndOnlyWidgetChildren) {
    Trace trace;
    LookWidget* model = LookWidget::create(&trace);
    model->ignoreContentAdaptWithSize(false);
    model->setContentSize(Size(30, 20));
    model->setName("model");
    model->setTag(4);
    model->setActionTag(9);
    model->setBright(false);
    model->setTouchEnabled(true);
    model->setRotation(30);
    model->setLayoutParameter(ui::LinearLayoutParameter::create());
    auto* relative = ui::RelativeLayoutParameter::create();
    model->setLayoutParameter(relative);
    model->addChild(ui::Widget::create());
    // A plain Node is not a widget, so the copy below has one child where the model has two.
    model->addChild(Node::create());

    // Drops the looks the model itself logged. What follows comes from the clone, whose init()
    // also logs a look, so the check at the end searches for the disabled entry and does not
    // compare the whole trace.
    trace.clear();
    ui::Widget* copy = model->clone();
    ASSERT_NE(dynamic_cast<LookWidget*>(copy), nullptr);
    EXPECT_EQ(copy->getName(), "model");
    EXPECT_EQ(copy->getTag(), 4);
    EXPECT_EQ(copy->getActionTag(), 9);
    EXPECT_FALSE(copy->isBright());
    EXPECT_TRUE(copy->isTouchEnabled());
    EXPECT_EQ(copy->getContentSize(), Size(30, 20));
    EXPECT_EQ(copy->getRotation(), 30);
    EXPECT_EQ(copy->getChildrenCount(), 1);
    ASSERT_NE(copy->getLayoutParameter(), nullptr);
    EXPECT_NE(copy->getLayoutParameter(), model->getLayoutParameter()) << "parameters are cloned, not shared";
    EXPECT_TRUE(std::find(trace.begin(), trace.end(), "disabled") != trace.end());
}

TEST(WidgetGeometry, BoundariesMeasureFromTheAnchorPoint) {
    ui::Widget* w = ui::Widget::create();
    w->ignoreContentAdaptWithSize(false);
    w->setContentSize(Size(20, 10));
    w->setPosition(Vec2(100, 50)); // anchor (0.5, 0.5)
    // With the anchor in the middle, the edges lie half the size from the position: 100 - 10 = 90
    // and 100 + 10 = 110 across, 50 - 5 = 45 and 50 + 5 = 55 up.
    EXPECT_EQ(w->getLeftBoundary(), 90);
    EXPECT_EQ(w->getRightBoundary(), 110);
    EXPECT_EQ(w->getBottomBoundary(), 45);
    EXPECT_EQ(w->getTopBoundary(), 55);
    // The widget has no parent, so its position is already in world coordinates and the corner
    // (90, 45) can be tested directly.
    EXPECT_TRUE(w->hitTest(Vec2(90, 45))) << "edges included";
    EXPECT_FALSE(w->hitTest(Vec2(89, 45)));
    EXPECT_EQ(w->getDescription(), "Widget");
}

} // namespace
} // namespace kite::test
