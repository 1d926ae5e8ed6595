/*
 * Drives a text field by touch and by text fed to the platform view, and checks the stored string,
 * the drawn string and the events sent to two listeners. What happens to the field is not reported
 * at once: it is held until the next stepper.step(), which tells the selector target before the
 * callable. In the trace, code 0 stands for attaching to the keyboard, 1 for detaching, 2 for
 * inserted text and 3 for deleted text.
 */
#include "WidgetsFixture.h"

#include "base/EventListenerTouch.h"
#include "base/IMEDispatcher.h"
#include "core/EventDispatcher.h"
#include "platform/PlatformView.h"
#include "ui/TextField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kite::test {
namespace {

using ui::TextField;
using Trace = std::vector<std::string>;

// A running field at (32, 32), 40 x 20 points of its own, with both listener forms recording.
class TextFieldTest : public WidgetsScene {
protected:
    void SetUp() override {
        WidgetsScene::SetUp();
        field = TextField::create("name", "NoSuchFont", 12);
        ASSERT_NE(field, nullptr);
        field->ignoreContentAdaptWithSize(false);
        field->setContentSize(Size(40, 20));
        field->setPosition(Vec2(32, 32));
        scene->addChild(field);
        // The test owns the reference that new gives. TearDown gives it back, unless a test has
        // released the probe earlier and set the pointer to null.
        probe = new EventProbe(&trace);
        field->addEventListener(probe, static_cast<TextField::Selector>(&EventProbe::onEvent));
        field->addEventListener([this](Ref*, TextField::EventType type) {
            trace.push_back("callable:" + std::to_string(static_cast<int>(type)));
        });
        stepper.step();
    }
    void TearDown() override {
        if (probe) probe->release();
        WidgetsScene::TearDown();
    }

    void type(const std::string& text) { context.view()->insertText(text); }
    void backspace() { context.view()->deleteBackward(); }
    bool attached() const { return IMEDispatcher::sharedDispatcher()->hasAttachedDelegate(); }

    TextField* field = nullptr;
    EventProbe* probe = nullptr;
    Trace trace;
};

TEST_F(TextFieldTest, TouchAttachesAndEventsComeOnceAFrameInOrder) {
    tap(32, 32);
    EXPECT_TRUE(attached());
    type("ab");
    backspace();
    EXPECT_TRUE(trace.empty()); // nothing before the frame
    stepper.step();
    EXPECT_EQ(trace,
              (Trace{"selector:0", "callable:0", "selector:2", "callable:2", "selector:3", "callable:3"}));
    EXPECT_EQ(field->getStringValue(), "a");
    trace.clear();
    stepper.step();
    EXPECT_TRUE(trace.empty());
}

TEST_F(TextFieldTest, TouchThatMissesDetachesWithoutClaiming) {
    int claimedBehind = 0;
    auto* behind = EventListenerTouchOneByOne::create();
    behind->onTouchBegan = [&](Touch*, Event*) {
        ++claimedBehind;
        return true;
    };
    // Priority 1 comes after the listeners of the scene, so this one sees the touch only if the
    // field has not claimed it.
    stepper.director()->getEventDispatcher()->addEventListenerWithFixedPriority(behind, 1);
    field->attachWithIME();
    EXPECT_TRUE(attached());
    tap(2, 2);
    EXPECT_FALSE(attached());
    EXPECT_EQ(claimedBehind, 1);
    stepper.step();
    EXPECT_EQ(trace, (Trace{"selector:0", "callable:0", "selector:1", "callable:1"}));
    // The callback refers to the local claimedBehind, so the listener has to be gone before the
    // test returns.
    stepper.director()->getEventDispatcher()->removeEventListener(behind);
}

// The x goes in before the newline detaches the field, yet detach (1) is reported ahead of insert
// (2): within a frame the events follow the order of their codes, not the order in which they
// happened.
TEST_F(TextFieldTest, ReturnKeyDetachesAndInsertsNothing) {
    field->attachWithIME();
    type("x\n");
    EXPECT_FALSE(attached());
    EXPECT_EQ(field->getStringValue(), "x");
    stepper.step();
    EXPECT_EQ(trace,
              (Trace{"selector:0", "callable:0", "selector:1", "callable:1", "selector:2", "callable:2"}));
}

// The limit counts UTF-8 characters, not bytes. In the third case two three-byte characters leave
// room for one more, so the next pair is cut to its first character and still reports an insert.
// In the last case one byte and three bytes make up the two characters kept, and z is dropped.
TEST_F(TextFieldTest, MaxLengthCountsCharactersAndDropsTextForAFullField) {
    struct Case {
        int maxLength;
        std::vector<std::string> typed;
        std::string expected;
        int insertEvents;
    };
    const Case cases[] = {
        {5, {"abcdefg"}, "abcde", 1},
        {5, {"abcde", "f"}, "abcde", 1}, // the full field reports nothing more
        {3,
         {"\xe4\xbd\xa0\xe5\xa5\xbd", "\xe5\x90\x97\xe5\x90\x97"},
         "\xe4\xbd\xa0\xe5\xa5\xbd\xe5\x90\x97",
         2},
        {2, {"a\xe4\xbd\xa0z"}, "a\xe4\xbd\xa0", 1},
    };
    for (const Case& c : cases) {
        field->setText("");
        field->setMaxLengthEnabled(true);
        field->setMaxLength(c.maxLength);
        field->attachWithIME();
        // Sends the attach event now, so that the trace cleared next holds just what the typing
        // causes.
        stepper.step();
        trace.clear();
        for (const std::string& text : c.typed) {
            type(text);
            stepper.step();
        }
        EXPECT_EQ(field->getStringValue(), c.expected) << c.maxLength;
        int inserts = 0;
        for (const std::string& event : trace) inserts += event == "callable:2" ? 1 : 0;
        EXPECT_EQ(inserts, c.insertEvents) << c.maxLength;
    }
}

TEST_F(TextFieldTest, SetMaxLengthCutsTheText) {
    field->setText("abcd");
    field->setMaxLengthEnabled(true);
    field->setMaxLength(2);
    EXPECT_EQ(field->getStringValue(), "ab");
}

TEST_F(TextFieldTest, PasswordModeShowsOneMaskPerCharacter) {
    field->setPasswordEnabled(true);
    field->setText("abcd");
    EXPECT_EQ(field->getStringValue(), "abcd");
    // The qualified call goes past the renderer's own getString to the text the label shows; the
    // field's value stays unmasked.
    EXPECT_EQ(field->getTextFieldRenderer()->Label::getString(), "****");
    EXPECT_EQ(field->getStringLength(), 4);
    // Through the keyboard path: reported at the next frame.
    stepper.step();
    EXPECT_EQ(trace, (Trace{"selector:2", "callable:2"}));

    field->attachWithIME();
    backspace();
    EXPECT_EQ(field->getTextFieldRenderer()->Label::getString(), "***");
    EXPECT_EQ(field->getStringValue(), "abc");
}

// The cases share one field and depend on their order: # becomes the mask first, the next three
// styles are stored but leave # in use, and ~ then replaces it.
TEST_F(TextFieldTest, MaskMustBeOnePrintableByte) {
    struct Case {
        const char* style;
        std::string shown;
    };
    const Case cases[] = {{"#", "###"}, {"ab", "###"}, {" ", "###"}, {"", "###"}, {"~", "~~~"}};
    field->setPasswordEnabled(true);
    for (const Case& c : cases) {
        field->setPasswordStyleText(c.style);
        EXPECT_STREQ(field->getPasswordStyleText(), c.style);
        field->setText("xyz");
        EXPECT_EQ(field->getTextFieldRenderer()->Label::getString(), c.shown) << c.style;
    }
}

TEST_F(TextFieldTest, EmptyFieldMeasuresThePlaceholderAndNormalSetTextReportsNothing) {
    EXPECT_EQ(field->getStringLength(), 4); // "name"
    field->setText("hello");
    stepper.step();
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(field->getStringLength(), 5);
}

// The 100 x 40 touch size is centred on the local origin, giving -50..50 by -20..20 with the edges
// included: (50, 20) just hits and (0, -21) misses by one. (-40, 10) hits although it lies outside
// the field's own 40 x 20 box.
TEST_F(TextFieldTest, TouchAreaIsPlacedAboutTheAnchoredOrigin) {
    field->setTouchAreaEnabled(true);
    field->setTouchSize(Size(100, 40));
    struct Case {
        Vec2 local;
        bool hit;
    };
    const Case cases[] = {
        {Vec2(-40, 10), true}, {Vec2(60, 10), false}, {Vec2(50, 20), true}, {Vec2(0, -21), false}};
    for (const Case& c : cases) {
        EXPECT_EQ(field->hitTest(field->convertToWorldSpace(c.local)), c.hit)
            << c.local.x << "," << c.local.y;
    }
}

TEST_F(TextFieldTest, TargetThatDiesFirstIsForgottenAndAFieldGoneDetaches) {
    probe->release();
    probe = nullptr;
    tap(32, 32);
    stepper.step();
    EXPECT_EQ(trace, (Trace{"callable:0"}));
    // The test holds no reference to the field, so the pointer must not be used after this.
    field->removeFromParent();
    stepper.step();
    type("late"); // no attached field is left to take it
    EXPECT_FALSE(attached());
}

} // namespace
} // namespace kite::test
