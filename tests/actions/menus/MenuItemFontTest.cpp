/*
 * Checks that font items take the class-wide size and name when they are made, and that per-item
 * setters rebuild the label and resize the item to it. The defaults are static and outlive a test,
 * so the fixture puts them back after each one.
 */
#include "2d/text/Label.h"
#include "actions/menus/MenuItem.h"

#include "support/DrawingTestFixture.h"

namespace kite::test {
namespace {

class MenuItemFontTest : public DrawingTest {
protected:
    void TearDown() override {
        MenuItemFont::setFontSize(32);
        MenuItemFont::setFontName("Marker Felt");
        DrawingTest::TearDown();
    }
};

TEST_F(MenuItemFontTest, DefaultsApplyWhenAnItemIsMade) {
    EXPECT_EQ(MenuItemFont::getFontName(), "Marker Felt");
    EXPECT_EQ(MenuItemFont::getFontSize(), 32);
    MenuItemFont* early = MenuItemFont::create("Play");
    ASSERT_NE(early, nullptr);
    // Paired with the release at the end of the test.
    early->retain();
    MenuItemFont::setFontSize(48);
    MenuItemFont* late = MenuItemFont::create("Play");
    EXPECT_EQ(early->getFontSizeObj(), 32);
    EXPECT_EQ(late->getFontSizeObj(), 48);
    EXPECT_EQ(late->getFontNameObj(), "Marker Felt");
    auto* label = dynamic_cast<Label*>(late->getLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(late->getContentSize(), label->getContentSize());
    // 48 against 32 points, so this has to run before `early` grows to 64.
    EXPECT_GT(label->getContentSize().height, early->getContentSize().height);

    early->setFontSizeObj(64);
    EXPECT_EQ(early->getContentSize(), early->getLabel()->getContentSize());
    EXPECT_EQ(early->getFontSizeObj(), 64);
    early->setString("Quit the game");
    EXPECT_EQ(early->getContentSize(), early->getLabel()->getContentSize());
    early->release();
}

TEST_F(MenuItemFontTest, SettersLeaveALabelOfAnotherKindAlone) {
    MenuItemFont* item = MenuItemFont::create("Play");
    Node* plain = Node::create();
    plain->setContentSize(Size(5, 5));
    // The 5 x 5 node is no text label: the setters below store their values, but the item's size
    // stays 5 x 5.
    item->setLabel(plain);
    item->setFontSizeObj(80);
    item->setFontNameObj("Helvetica");
    EXPECT_EQ(item->getFontSizeObj(), 80);
    EXPECT_EQ(item->getFontNameObj(), "Helvetica");
    EXPECT_EQ(item->getContentSize(), Size(5, 5));
}

} // namespace
} // namespace kite::test
