/*
 * Checks that a layout collects the changes of a frame and places its children once, just before
 * the draw. A subclass counts the layout managers requested, which stands for the number of
 * placements, and each step of the stepper draws one frame. The count runs from 1 on entering to 2
 * with the children and 6 after the four changes.
 */
#include "WidgetSceneFixture.h"

#include "ui/LayoutManager.h"

#include <gtest/gtest.h>

namespace kite::test {
namespace {

// A vertical layout that counts the managers it makes: one a placement.
class CountingLayout : public ui::Layout {
public:
    static CountingLayout* create() {
        auto* layout = new CountingLayout();
        layout->init();
        layout->setLayoutType(Type::VERTICAL);
        layout->autorelease();
        return layout;
    }
    ui::LayoutManager* createLayoutManager() override {
        // Counting before handing over to the base leaves the placement itself as it is in a plain
        // layout.
        ++managers;
        return ui::Layout::createLayoutManager();
    }
    int managers = 0;
};

class DeferredLayoutTest : public WidgetScene {};

TEST_F(DeferredLayoutTest, ChangesOfAFrameArePlacedOnceJustBeforeTheDraw) {
    CountingLayout* layout = CountingLayout::create();
    layout->setContentSize(Size(100, 100));
    scene->addChild(layout);
    stepper.step();
    EXPECT_EQ(layout->managers, 1) << "entering marks it";
    stepper.step();
    EXPECT_EQ(layout->managers, 1) << "nothing changed";

    ui::Widget* a = widget("a", layout, 0, 0, 10, 10);
    ui::Widget* b = widget("b", layout, 0, 0, 10, 20);
    EXPECT_EQ(layout->managers, 1) << "placement waits for the draw";
    EXPECT_EQ(a->getPosition(), Vec2(0, 0));
    stepper.step();
    EXPECT_EQ(layout->managers, 2);
    // Children stack from the top: in a height of 100, a of height 10 sits at 90 and b of height
    // 20 below it at 70.
    EXPECT_EQ(a->getPosition(), Vec2(0, 90));
    EXPECT_EQ(b->getPosition(), Vec2(0, 70));

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"size", [&] { layout->setContentSize(Size(100, 50)); }},
        {"type", [&] { layout->setLayoutType(ui::Layout::Type::VERTICAL); }},
        {"request", [&] { layout->requestDoLayout(); }},
        {"removal", [&] { layout->removeChild(b); }},
    };
    // Making each change twice before one step shows that marks do not add up. Setting the type it
    // already has counts as a change too.
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const int before = layout->managers;
        change.make();
        change.make();
        stepper.step();
        EXPECT_EQ(layout->managers, before + 1);
    }
    // The height is now 50, so a sits at 50 - 10.
    EXPECT_EQ(a->getPosition(), Vec2(0, 40));

    layout->setVisible(false);
    layout->requestDoLayout();
    stepper.step();
    EXPECT_EQ(layout->managers, 6) << "an invisible layout is not placed";
}

} // namespace
} // namespace kite::test
