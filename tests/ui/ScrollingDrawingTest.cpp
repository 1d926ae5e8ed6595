/*
 * Draws scroll, list and page views into a small frame and reads single pixels to check what shows
 * and what is clipped. The views cover 16 to 47 on both axes. Samples outside that range are
 * mostly placed where content would show if clipping failed, so black there is a real result and
 * not just empty background.
 */
#include "WidgetsFixture.h"

#include "2d/layers/Layer.h"
#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/ScrollView.h"

#include <gtest/gtest.h>

namespace kite::test {
namespace {

using ClipType = ui::Layout::ClippingType;

// Every view is 32 x 32 at (16, 16) of the 64 x 64 frame.
class ScrollingDrawingTest : public WidgetsScene {
protected:
    static LayerColor* fill(const Rgba& colour, float x, float y, float w, float h) {
        LayerColor* layer = LayerColor::create(Color4B(colour[0], colour[1], colour[2], colour[3]), w, h);
        layer->setPosition(Vec2(x, y));
        return layer;
    }
    // The background has no alpha of its own here: the fourth channel of the colour is dropped.
    static ui::Layout* solid(const Rgba& colour, Size size) {
        ui::Layout* made = ui::Layout::create();
        made->setContentSize(size);
        made->setBackGroundColor(Color3B(colour[0], colour[1], colour[2]));
        made->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
        return made;
    }
};

// The inner container is 32 x 64: red below, green above; the red half starts out of view.
TEST_F(ScrollingDrawingTest, TheScrollViewShowsOnlyTheVisiblePartOfItsContent) {
    // Both ways of clipping must give the same picture.
    for (ClipType type : {ClipType::STENCIL, ClipType::SCISSOR}) {
        SCOPED_TRACE(static_cast<int>(type));
        ui::ScrollView* view = ui::ScrollView::create();
        view->setClippingType(type);
        view->setContentSize(Size(32, 32));
        view->setPosition(Vec2(16, 16));
        view->setInnerContainerSize(Size(32, 64));
        view->addChild(fill(kRed, 0, 0, 32, 32));
        view->addChild(fill(kGreen, 0, 32, 32, 32));
        scene->addChild(view);

        EXPECT_EQ(drawnPixel(32, 32), kGreen);
        // The container starts at 16 + 32 - 64 = -16 in the scene, so red covers -16 to 15 and
        // would show at 8 if it were not clipped.
        EXPECT_EQ(pixel(32, 8), kBlack) << "the red half lies below the view";

        // A drag up by 16 shows both halves.
        press(32, 32);
        move(32, 48);
        release(32, 48);
        // The container now starts at 0: red covers 0 to 31 and green 32 to 63, and the view cuts
        // both to 16 to 47.
        EXPECT_EQ(drawnPixel(32, 20), kRed);
        EXPECT_EQ(pixel(32, 44), kGreen);
        EXPECT_EQ(pixel(32, 4), kBlack);
        EXPECT_EQ(pixel(32, 60), kBlack);

        view->jumpToBottom();
        // At the bottom red fills 16 to 47 and green starts at 48.
        EXPECT_EQ(drawnPixel(32, 32), kRed);
        EXPECT_EQ(pixel(32, 56), kBlack) << "the green half lies above the view";
        view->removeFromParent();
    }
}

// Items of 32 x 10 a point apart from the top; the fourth lies below the view.
TEST_F(ScrollingDrawingTest, TheListViewDrawsItsItemsInOrderWithTheirMargins) {
    ui::ListView* list = ui::ListView::create();
    list->setContentSize(Size(32, 32));
    list->setPosition(Vec2(16, 16));
    list->setItemsMargin(1);
    for (const Rgba& colour : {kRed, kGreen, kBlue, kWhite})
        list->pushBackCustomItem(solid(colour, Size(32, 10)));
    scene->addChild(list);

    // From the top at 48, the items cover 38 to 47, 27 to 36, 16 to 25 and 5 to 14, with one row
    // of margin between them.
    EXPECT_EQ(drawnPixel(32, 43), kRed);
    EXPECT_EQ(pixel(32, 37), kBlack) << "the margin";
    EXPECT_EQ(pixel(32, 32), kGreen);
    EXPECT_EQ(pixel(32, 21), kBlue);
    EXPECT_EQ(pixel(32, 10), kBlack) << "the fourth item is clipped";

    // The content is 4 * 10 + 3 = 43 high, so this moves it up by 11: white lands on 16 to 25, and
    // red on 49 to 58, above the view.
    list->jumpToBottom();
    EXPECT_EQ(drawnPixel(32, 20), kWhite);
    EXPECT_EQ(pixel(32, 50), kBlack);
}

TEST_F(ScrollingDrawingTest, ThePageViewShowsOnePageAtATime) {
    ui::PageView* view = ui::PageView::create();
    view->setContentSize(Size(32, 32));
    view->setPosition(Vec2(16, 16));
    view->addPage(solid(kRed, Size(32, 32)));
    view->addPage(solid(kGreen, Size(32, 32)));
    scene->addChild(view);

    EXPECT_EQ(drawnPixel(32, 32), kRed);
    EXPECT_EQ(pixel(56, 32), kBlack) << "the second page lies right of the view";

    view->scrollToPage(1);
    // The scroll runs over several frames, so the pixels are read after it has had time to arrive.
    // The first page then covers -16 to 15 and would show at x 8 without clipping.
    stepper.steps(15);
    EXPECT_EQ(drawnPixel(32, 32), kGreen);
    EXPECT_EQ(pixel(8, 32), kBlack);
    EXPECT_EQ(pixel(56, 32), kBlack);
}

} // namespace
} // namespace kite::test
