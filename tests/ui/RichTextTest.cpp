/*
 * Lays out rich texts made of fixed-size nodes and of text, then checks where the pieces land. The
 * helpers build nodes of known size, so their positions can be worked out by hand, with y measured
 * upward from the bottom of the text. A change to the element list takes effect at the next
 * formatText or drawn frame, so the tests format again before they look at positions.
 */
#include "WidgetsFixture.h"

#include "2d/text/Label.h"
#include "core/Node.h"
#include "ui/RichText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kite::test {
namespace {

using ui::RichElementCustomNode;
using ui::RichElementText;
using ui::RichText;

Node* block(float width, float height) {
    Node* node = Node::create();
    node->setContentSize(Size(width, height));
    return node;
}

// The colour differs from a node's default white, so a test can tell whether formatting passed it
// on.
RichElementCustomNode* custom(Node* node) {
    return RichElementCustomNode::create(0, Color3B(10, 20, 30), 128, node);
}

// A rich text of custom size width x height that wraps.
RichText* wrapping(float width, float height) {
    RichText* text = RichText::create();
    // Without this the text takes its natural size on one line, and the size set next would not
    // act as the row width.
    text->ignoreContentAdaptWithSize(false);
    text->setContentSize(Size(width, height));
    return text;
}

// The strings of the container's labels in child order.
std::vector<std::string> labelStrings(RichText* text) {
    std::vector<std::string> strings;
    for (Node* child : text->getElementRenderersContainer()->getChildren()) {
        if (auto* label = dynamic_cast<Label*>(child)) strings.push_back(label->getString());
    }
    return strings;
}

class RichTextTest : public WidgetsScene {};

TEST_F(RichTextTest, OneLineTakesTheNaturalSizeAndColoursEveryElement) {
    RichText* text = RichText::create();
    Node* a = block(10, 5);
    Node* b = block(20, 8);
    text->pushBackElement(custom(a));
    text->pushBackElement(custom(b));
    text->formatText();
    // The widths add up, 10 + 20, and the height is that of the tallest element, 8.
    EXPECT_EQ(text->getContentSize(), Size(30, 8));
    EXPECT_EQ(a->getPosition(), Vec2(0, 0));
    EXPECT_EQ(b->getPosition(), Vec2(10, 0));
    EXPECT_EQ(b->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(b->getOpacity(), 128);
}

TEST_F(RichTextTest, RowsRunTopDownWithTheGapAboveEachRow) {
    RichText* text = wrapping(100, 100);
    text->setVerticalSpace(5);
    Node* a = block(60, 20);
    Node* b = block(60, 30);
    text->pushBackElement(custom(a));
    text->pushBackElement(custom(b));
    text->formatText();
    // Two blocks of 60 exceed the width of 100, so b wraps. From the top: 100 - 5 - 20 = 75 for a,
    // then 75 - 5 - 30 = 40 for b.
    EXPECT_EQ(a->getPosition(), Vec2(0, 75));
    EXPECT_EQ(b->getPosition(), Vec2(0, 40));
    // Colour applies only in one-line mode.
    EXPECT_EQ(a->getColor(), Color3B(255, 255, 255));
    EXPECT_EQ(text->getContentSize(), Size(100, 100));
}

TEST_F(RichTextTest, NodeWiderThanTheRowLeavesAnEmptyRowAndTextAfterItStartsANewRow) {
    RichText* text = wrapping(100, 100);
    Node* wide = block(150, 20);
    text->pushBackElement(custom(wide));
    text->pushBackElement(RichElementText::create(0, Color3B::WHITE, 255, "abc", "NoSuchFont", 12));
    text->formatText();
    EXPECT_EQ(wide->getPosition(), Vec2(0, 80)); // below the empty first row
    ASSERT_EQ(labelStrings(text), (std::vector<std::string>{"abc"}));
    Node* label = text->getElementRenderersContainer()->getChildren().back();
    EXPECT_FLOAT_EQ(label->getPositionX(), 0);
    EXPECT_LT(label->getPositionY(), 80);
}

TEST_F(RichTextTest, LongTextIsCutByTheEstimateAndWrappedAgain) {
    const std::string whole = "abcdefghij";
    Label* measured = Label::createWithSystemFont(whole, "NoSuchFont", 20);
    float width = measured->getContentSize().width;
    float room = width / 2 + 1;
    RichText* text = wrapping(room, 200);
    text->pushBackElement(RichElementText::create(0, Color3B::WHITE, 255, whole, "NoSuchFont", 20));
    text->formatText();
    std::vector<std::string> strings = labelStrings(text);
    ASSERT_GE(strings.size(), 2u);
    // The share of the characters that fits, rounded down. With a width of 100 the room is 51, the
    // overrun 49, and 10 * (1 - 0.49) = 5.1 gives a first piece of 5 characters.
    int head = static_cast<int>(10.0f * (1.0f - (width - room) / width));
    EXPECT_EQ(strings.front(), whole.substr(0, static_cast<size_t>(head)));
    std::string joined;
    for (const std::string& piece : strings) {
        EXPECT_FALSE(piece.empty());
        joined += piece;
    }
    EXPECT_EQ(joined, whole);
}

// With so little room the estimate comes to no characters at all; one per row must still be
// placed, or the wrapping would make no progress. The three-byte character counts as one and is
// not split.
TEST_F(RichTextTest, RowTooNarrowForOneCharacterStillPlacesOnePerRow) {
    for (float width : {0.0f, 1.0f}) {
        RichText* text = wrapping(width, 50);
        text->pushBackElement(
            RichElementText::create(0, Color3B::WHITE, 255, "w\xe4\xbd\xa0xy", "NoSuchFont", 20));
        text->formatText();
        EXPECT_EQ(labelStrings(text), (std::vector<std::string>{"w", "\xe4\xbd\xa0", "x", "y"})) << width;
    }
}

TEST_F(RichTextTest, ElementEditsOutsideTheListChangeNothing) {
    RichText* text = RichText::create();
    Node* a = block(10, 5);
    text->pushBackElement(custom(a));
    text->formatText();
    struct Case {
        int index;
        ssize_t count;
    };
    // Starting from one element, -1 and 2 are out of range and ignored. Index 1 equals the count
    // and appends, and 0 inserts at the front.
    const Case cases[] = {{-1, 1}, {2, 1}, {1, 2}, {0, 3}};
    for (const Case& c : cases) {
        text->insertElement(custom(block(1, 1)), c.index);
        EXPECT_EQ(text->getElementCount(), c.count) << c.index;
    }
    text->insertElement(nullptr, 0);
    EXPECT_EQ(text->getElementCount(), 3);
    // An index equal to the count is valid for inserting but not for removing.
    text->removeElement(3);
    text->removeElement(-1);
    EXPECT_EQ(text->getElementCount(), 3);
    text->removeElement(0);
    EXPECT_EQ(text->getElementCount(), 2);
}

TEST_F(RichTextTest, SpacingAloneWaitsForAChangeAndADisabledTextIsNotDrawn) {
    RichText* text = wrapping(40, 40);
    Node* a = block(10, 10);
    text->pushBackElement(custom(a));
    text->formatText();
    EXPECT_EQ(a->getPositionY(), 30);
    // A new gap does not mark the layout dirty, so the next formatText keeps 40 - 10 = 30. Adding
    // an element does, and the gap then gives 40 - 5 - 10 = 25.
    text->setVerticalSpace(5);
    text->formatText();
    EXPECT_EQ(a->getPositionY(), 30);
    text->pushBackElement(custom(block(1, 1)));
    text->formatText();
    EXPECT_EQ(a->getPositionY(), 25);

    RichText* hidden = RichText::create();
    hidden->pushBackElement(RichElementText::create(0, Color3B::WHITE, 255, "WWW", "NoSuchFont", 30));
    hidden->setEnabled(false);
    hidden->setPosition(Vec2(32, 32));
    scene->addChild(hidden);
    stepper.step();
    // A disabled text is skipped by the frame and stays unformatted until it is enabled.
    EXPECT_TRUE(hidden->isFormatDirty());
    for (int x = 0; x < kSize; x += 2) EXPECT_EQ(pixel(x, 32), kBlack) << x;
    hidden->setEnabled(true);
    stepper.step();
    EXPECT_FALSE(hidden->isFormatDirty());
}

TEST_F(RichTextTest, CustomNodeOutlivesItsElementAndTheText) {
    Node* node = block(5, 5);
    // The test's own reference, the one that must be left once the text, its container and the
    // element are gone.
    node->retain();
    {
        RichText* text = RichText::create();
        text->retain();
        text->pushBackElement(custom(node));
        text->formatText();
        EXPECT_EQ(node->getParent(), text->getElementRenderersContainer());
        text->release();
    }
    stepper.step(); // the pool lets the element go
    EXPECT_EQ(node->getReferenceCount(), 1u);
    node->release();
}

} // namespace
} // namespace kite::test
