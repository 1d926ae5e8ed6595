/*
 * Checks a single-line text field in two ways. EditBoxScene uses the Linux back end: taps open a
 * box, text goes in through the platform view as typing would, and a logging delegate records what
 * the box reports. Injected keyboard notices check how far the view is moved to keep the edited
 * box uncovered. ForwardingScene instead installs a factory whose back end only records its calls,
 * which shows what the box itself passes on. The factory and the input dispatcher are shared by
 * the whole process, so the fixtures reset them after each test.
 */
#include "ExtensionFixture.h"

#include "2d/nodes/Scale9Sprite.h"
#include "2d/text/Label.h"
#include "base/IMEDispatcher.h"
#include "extension/EditBox.h"
#include "extension/EditBoxImplLinux.h"
#include "platform/PlatformView.h"

#include <memory>

namespace kite::test {
namespace {

using extension::EditBox;
using extension::EditBoxImpl;
using extension::EditBoxImplLinux;
using extension::Scale9Sprite;

// Logs the delegate calls as short strings in the order they come. Two logs can also write to one
// shared list, each entry prefixed with its log's name, to show the order between two boxes.
class EditLog : public extension::EditBoxDelegate {
public:
    explicit EditLog(std::string name = "") : _name(std::move(name)) {}
    void editBoxEditingDidBegin(EditBox*) override { add("begin"); }
    void editBoxEditingDidEnd(EditBox* box) override {
        // Logged before the callback runs, because the callback may remove the box.
        add("end");
        if (onEnd) onEnd(box);
    }
    void editBoxTextChanged(EditBox*, const std::string& text) override { add("changed:" + text); }
    void editBoxReturn(EditBox*) override { add("return"); }

    std::vector<std::string>* shared = nullptr;
    std::vector<std::string> log;
    std::function<void(EditBox*)> onEnd;

private:
    void add(const std::string& entry) {
        log.push_back(entry);
        if (shared) shared->push_back(_name + entry);
    }
    std::string _name;
};

// A 100 x 30 box centred at (128, 128) on the Linux back end.
class EditBoxScene : public ExtensionScene {
protected:
    void SetUp() override {
        ExtensionScene::SetUp();
        box = makeBox(Vec2(128, 128));
        ASSERT_NE(box, nullptr);
        box->setDelegate(&edits);
    }
    void TearDown() override {
        // Some tests end with a box still attached to the shared dispatcher, so this runs before
        // the scene is torn down.
        IMEDispatcher::sharedDispatcher()->detachDelegateWithIME(nullptr);
        ExtensionScene::TearDown();
    }
    EditBox* makeBox(const Vec2& position) {
        // The box is centred on its position and 30 high, so its bottom edge is at y - 15. The
        // keyboard tests rely on this.
        EditBox* made = EditBox::create(Size(100, 30), Scale9Sprite::create(solidImage(kWhite, 16, 16)));
        if (made == nullptr) return nullptr;
        made->setPosition(position);
        scene->addChild(made);
        return made;
    }
    // The cast is unchecked and holds only while boxes are created without a replacement factory.
    EditBoxImplLinux* impl(EditBox* of) const { return static_cast<EditBoxImplLinux*>(of->getImpl()); }
    void type(const std::string& text) { context.view()->insertText(text); }
    std::string shown(EditBox* of) const { return impl(of)->getLabel()->getString(); }

    EditBox* box = nullptr;
    EditLog edits;
};

TEST_F(EditBoxScene, OpensWhenATouchIsLiftedInsideAndNeverZooms) {
    EXPECT_FALSE(box->getZoomOnTouchDown());
    press(128, 128);
    // Outside the box, which spans 78 to 178 across and 113 to 143 up.
    release(200, 200);
    EXPECT_FALSE(impl(box)->isEditing());
    press(128, 128);
    // A button with zoom enabled would have grown by now, so the box has to keep its scale while
    // the touch is held.
    frames(5);
    EXPECT_EQ(box->getScale(), 1.0f);
    release(130, 128);
    EXPECT_TRUE(impl(box)->isEditing());
    EXPECT_TRUE(context.view()->isFirstResponder());
    EXPECT_EQ(edits.log, (std::vector<std::string>{"begin"}));
}

TEST_F(EditBoxScene, TypedTextReachesTheDelegateAndEndsOnReturn) {
    tap(128, 128);
    type("ab");
    context.view()->deleteBackward();
    // The newline ends editing: the text before it is kept and reported, the text after it is
    // dropped.
    type("c\nignored");
    EXPECT_EQ(edits.log,
              (std::vector<std::string>{"begin", "changed:ab", "changed:a", "changed:ac", "end", "return"}));
    EXPECT_FALSE(impl(box)->isEditing());
    EXPECT_FALSE(context.view()->isFirstResponder());
    EXPECT_STREQ(box->getText(), "ac");
    EXPECT_EQ(shown(box), "ac");
    EXPECT_TRUE(impl(box)->getLabel()->isVisible());
    EXPECT_FALSE(impl(box)->getPlaceHolderLabel()->isVisible());
    // Nothing reaches a box that is not editing.
    type("z");
    EXPECT_STREQ(box->getText(), "ac");
}

// Building the box in two steps lets the delegate be set while there is no back end yet; the
// setting has to survive the initialisation.
TEST_F(EditBoxScene, ADelegateSetBeforeTheInitHearsTheEditing) {
    auto* bare = new EditBox();
    bare->autorelease();
    EditLog early;
    bare->setDelegate(&early);
    ASSERT_TRUE(bare->initWithSizeAndBackgroundSprite(Size(100, 30),
                                                      Scale9Sprite::create(solidImage(kWhite, 16, 16))));
    bare->setPosition(Vec2(128, 60));
    scene->addChild(bare);
    tap(128, 60);
    type("x");
    EXPECT_EQ(early.log, (std::vector<std::string>{"begin", "changed:x"}));
}

TEST_F(EditBoxScene, WhileEditingTheLabelShowsTheLiveTextAndACaret) {
    box->setPlaceHolder("name");
    EXPECT_TRUE(impl(box)->getPlaceHolderLabel()->isVisible());
    tap(128, 128);
    // An empty box shows the bare caret. The caret belongs to the label only and never reaches
    // getText.
    EXPECT_EQ(shown(box), "|");
    type("hi");
    EXPECT_EQ(shown(box), "hi|");
    EXPECT_FALSE(impl(box)->getPlaceHolderLabel()->isVisible());
    context.view()->deleteBackward();
    context.view()->deleteBackward();
    // Closing with no text left swaps the labels back: placeholder shown, text label hidden.
    box->getImpl()->closeKeyboard();
    EXPECT_TRUE(impl(box)->getPlaceHolderLabel()->isVisible());
    EXPECT_FALSE(impl(box)->getLabel()->isVisible());
}

TEST_F(EditBoxScene, MarkedTextArrivesWhenCommitted) {
    tap(128, 128);
    // Marked text is still being composed by the input method, so it stays out of getText and of
    // the delegate until it is unmarked.
    context.view()->setMarkedText("ni");
    EXPECT_STREQ(box->getText(), "");
    context.view()->unmarkText();
    EXPECT_STREQ(box->getText(), "ni");
    EXPECT_EQ(edits.log.back(), "changed:ni");
}

TEST_F(EditBoxScene, LabelsTakenOutOfTheBoxStayUsable) {
    tap(128, 128);
    // Takes the labels out of the node tree. The back end goes on writing to them, so it cannot
    // depend on the box's children to keep them alive.
    box->removeAllChildren();
    type("still");
    box->getImpl()->closeKeyboard();
    EXPECT_STREQ(box->getText(), "still");
    EXPECT_EQ(shown(box), "still");
}

// The emoji takes four bytes in UTF-8 and two units in UTF-16. With a limit of 3, "a" and the
// emoji fill the box exactly (1 + 2), and the next letter is refused.
TEST_F(EditBoxScene, MaxLengthCountsUtf16Units) {
    box->setMaxLength(4);
    tap(128, 128);
    type("abcd");
    type("e");
    EXPECT_STREQ(box->getText(), "abcd");
    box->setText("");
    box->setMaxLength(3);
    type("a");
    type("\xF0\x9F\x98\x80"); // one character, two units
    EXPECT_STREQ(box->getText(), "a\xF0\x9F\x98\x80");
    type("b");
    EXPECT_STREQ(box->getText(), "a\xF0\x9F\x98\x80");
    // A negative maximum lifts the limit.
    box->setMaxLength(-1);
    type("bcdefg");
    // The literal is split because a hex escape swallows the hex digits after it, and b to f are
    // hex digits.
    EXPECT_STREQ(box->getText(), "a\xF0\x9F\x98\x80"
                                 "bcdefg");
}

// The three bytes EF BF BC are U+FFFC in UTF-8. It has to go whether it is typed or set from code.
TEST_F(EditBoxScene, ObjectReplacementCharactersAreStripped) {
    tap(128, 128);
    type("a\xEF\xBF\xBC"
         "b");
    EXPECT_STREQ(box->getText(), "ab");
    box->setText("x\xEF\xBF\xBCy");
    EXPECT_STREQ(box->getText(), "xy");
}

TEST_F(EditBoxScene, SecureTextShowsADotPerCharacterAndStaysSecure) {
    box->setInputFlag(EditBox::InputFlag::PASSWORD);
    box->setText("abc");
    EXPECT_EQ(shown(box), "\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F");
    // Choosing another flag afterwards must not reveal the text.
    box->setInputFlag(EditBox::InputFlag::SENSITIVE);
    EXPECT_TRUE(impl(box)->isSecure());
    box->setText("\xE4\xB8\xAD\xE6\x96\x87"); // two characters of three bytes
    // Two dots, not six: characters are counted, not bytes.
    EXPECT_EQ(shown(box), "\xE2\x97\x8F\xE2\x97\x8F");
}

TEST_F(EditBoxScene, AnotherBoxAttachingEndsTheFirst) {
    std::vector<std::string> order;
    EditLog first("first:");
    EditLog second("second:");
    first.shared = second.shared = &order;
    box->setDelegate(&first);
    EditBox* other = makeBox(Vec2(128, 60));
    other->setDelegate(&second);
    tap(128, 128);
    tap(128, 60);
    // The first box finishes completely, return included, before the second one begins.
    EXPECT_EQ(order, (std::vector<std::string>{"first:begin", "first:end", "first:return", "second:begin"}));
    EXPECT_FALSE(impl(box)->isEditing());
    EXPECT_TRUE(impl(other)->isEditing());
    type("x");
    EXPECT_STREQ(other->getText(), "x");
    EXPECT_STREQ(box->getText(), "");
}

TEST_F(EditBoxScene, LeavingTheSceneEndsEditing) {
    tap(128, 128);
    // Keeps the box alive past its removal so that the end of editing can be checked apart from
    // destruction.
    box->retain();
    box->removeFromParent();
    EXPECT_EQ(edits.log, (std::vector<std::string>{"begin", "end", "return"}));
    EXPECT_FALSE(context.view()->isFirstResponder());
    box->release();
}

TEST_F(EditBoxScene, ABoxDestroyedByItsDelegateWhileEndingIsSafe) {
    // Removes the box in the middle of ending, which drops the scene's reference. The log must
    // still hold one end and then the return, so leaving the scene may not start a second ending.
    edits.onEnd = [](EditBox* ending) { ending->removeFromParent(); };
    tap(128, 128);
    type("q\n");
    EXPECT_EQ(edits.log, (std::vector<std::string>{"begin", "changed:q", "end", "return"}));
    frames(2);
}

TEST_F(EditBoxScene, ADelegateThatDiesFirstIsNotCalled) {
    auto doomed = std::make_unique<EditLog>();
    box->setDelegate(doomed.get());
    tap(128, 128);
    // The delegate dies while the box is editing. The box must notice, answer null and still
    // accept the text typed afterwards.
    doomed.reset();
    EXPECT_EQ(box->getDelegate(), nullptr);
    type("abc\n");
    EXPECT_STREQ(box->getText(), "abc");
}

TEST_F(EditBoxScene, DestroyedWhileEditingLeavesTheDispatcher) {
    tap(128, 128);
    box->removeFromParentAndCleanup(true); // ends editing, then the box goes
    type("late");
    EXPECT_FALSE(IMEDispatcher::sharedDispatcher()->hasAttachedDelegate());
}

// The keyboard covers the bottom 100 points; box bottoms 3, 4 and 5 points above it.
TEST_F(EditBoxScene, KeyboardOverlapLowersTheBoxByFourPoints) {
    struct Case {
        float bottom;
        float adjust;
        // Whether the view hears of a move at all. At bottom 104 it is told to move by 0, at 105
        // it is left alone.
        bool told;
    };
    for (const Case& c : {Case{103, 1, true}, Case{104, 0, true}, Case{105, 0, false}}) {
        EditBox* probe = makeBox(Vec2(60, c.bottom + 15));
        // The adjustment is 100 + 4 - bottom, so 103 gives 1 and 104 gives 0. Tapping at x = 60
        // avoids the fixture's own box, which starts at 78.
        tap(60, c.bottom + 15);
        view->doAnimationWhenKeyboardMove(0, 99); // a marker the probe must replace, or not
        context.view()->injectKeyboardWillShow(Rect(0, -100, 256, 100), Rect(0, 0, 256, 100), 0.25f);
        EXPECT_FLOAT_EQ(probe->getAdjustHeight(), c.adjust) << c.bottom;
        EXPECT_FLOAT_EQ(view->getKeyboardShift(), c.told ? c.adjust : 99.0f) << c.bottom;
        context.view()->injectKeyboardWillHide(Rect(0, 0, 256, 100), Rect(0, -100, 256, 100), 0.25f);
        // Holds for bottom 105 too, where the marker of 99 was still in place before the keyboard
        // went.
        EXPECT_FLOAT_EQ(view->getKeyboardShift(), 0.0f);
        probe->getImpl()->closeKeyboard();
        probe->removeFromParent();
    }
}

TEST_F(EditBoxScene, OnlyTheEditedBoxShiftsTheView) {
    box->setPosition(Vec2(128, 110));      // bottom 95: adjust 9
    EditBox* low = makeBox(Vec2(128, 60)); // bottom 45: adjust 59, not editing
    tap(128, 110);
    context.view()->injectKeyboardWillShow(Rect(0, -100, 256, 100), Rect(0, 0, 256, 100), 0.25f);
    // Both boxes work out their adjustment from the notice, but only the one being edited passes
    // it to the view.
    EXPECT_FLOAT_EQ(low->getAdjustHeight(), 59.0f);
    EXPECT_FLOAT_EQ(box->getAdjustHeight(), 9.0f);
    EXPECT_FLOAT_EQ(view->getKeyboardShift(), 9.0f);
    EXPECT_FLOAT_EQ(view->getKeyboardShiftDuration(), 0.25f);
    context.view()->injectKeyboardDidShow(Rect(0, -100, 256, 100), Rect(0, 0, 256, 100), 0.25f);
    EXPECT_TRUE(view->isKeyboardShown());

    // The keyboard is up when the low box is chosen: the kept notice is posted again for it.
    tap(128, 60);
    frames(2);
    EXPECT_FLOAT_EQ(view->getKeyboardShift(), 59.0f);
    context.view()->injectKeyboardWillHide(Rect(0, 0, 256, 100), Rect(0, -100, 256, 100), 0.25f);
    EXPECT_FLOAT_EQ(view->getKeyboardShift(), 0.0f);
}

// --- forwarding to the back end ---

class RecordingImpl : public EditBoxImpl {
public:
    // Takes the list to write to, or null for none, and the answer initWithSize should give.
    RecordingImpl(EditBox* box, std::vector<std::string>* log, bool initResult)
        : EditBoxImpl(box), _log(log), _initResult(initResult) {}
    bool initWithSize(const Size&) override { return _initResult; }
    void setFont(const char* name, int size) override {
        // Building a string from a null name would be undefined, so this relies on the box holding
        // back fonts without a name.
        add("font:" + std::string(name) + ":" + std::to_string(size));
    }
    void setFontColor(const Color3B&) override {}
    void setPlaceholderFont(const char* name, int size) override {
        add("placeholderFont:" + std::string(name) + ":" + std::to_string(size));
    }
    void setPlaceholderFontColor(const Color3B&) override {}
    void setInputMode(EditBox::InputMode mode) override {
        add("mode:" + std::to_string(static_cast<int>(mode)));
    }
    void setInputFlag(EditBox::InputFlag) override {}
    void setMaxLength(int) override {}
    int getMaxLength() override { return 0; }
    void setReturnType(EditBox::KeyboardReturnType) override {}
    bool isEditing() override { return false; }
    void setText(const char* text) override { add("text:" + std::string(text)); }
    // Null on purpose of the double: the box has to answer an empty string all the same, as the
    // font test checks.
    const char* getText() override { return nullptr; }
    void setPlaceHolder(const char*) override {}
    void doAnimationWhenKeyboardMove(float, float distance) override {
        // Cut to a whole number, since to_string would write the float as 9.000000.
        add("move:" + std::to_string(int(distance)));
    }
    void openKeyboard() override { add("open"); }
    void closeKeyboard() override { add("close"); }
    void setPosition(const Vec2&) override {}
    void setVisible(bool) override {}
    void setContentSize(const Size&) override {}
    void setAnchorPoint(const Vec2&) override {}
    void updatePosition(float) override { add("update"); }
    void visit() override {}
    void onEnter() override { add("enter"); }

private:
    void add(const std::string& entry) {
        if (_log) _log->push_back(entry);
    }
    std::vector<std::string>* _log;
    bool _initResult;
};

class ForwardingScene : public ExtensionScene {
protected:
    void SetUp() override {
        ExtensionScene::SetUp();
        // The factory reads initResult when a box is made, so a test has to set it before calling
        // make.
        EditBox::setImplFactory([this](EditBox* b) { return new RecordingImpl(b, &log, initResult); });
    }
    void TearDown() override {
        // The factory holds a pointer to this fixture and must not outlive it.
        EditBox::setImplFactory(nullptr);
        ExtensionScene::TearDown();
    }
    EditBox* make() {
        return EditBox::create(Size(100, 30), Scale9Sprite::create(solidImage(kWhite, 16, 16)));
    }

    std::vector<std::string> log;
    bool initResult = true;
};

// Creation returns null when the back end cannot start, instead of a box that has nothing behind
// it.
TEST_F(ForwardingScene, ABackEndThatFailsToInitFailsTheBox) {
    initResult = false;
    EXPECT_EQ(make(), nullptr);
}

TEST_F(ForwardingScene, FontSettersForwardOnlyWithANameAndASize) {
    EditBox* box = make();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getInputMode(), EditBox::InputMode::SINGLE_LINE);
    // Creating the box already passes on its input mode, so the log is cleared before the setters
    // are tried.
    EXPECT_EQ(log, (std::vector<std::string>{"mode:0"}));
    log.clear();
    // A name without a size, and below a size without a name: each is kept by the box until its
    // other half arrives.
    box->setFontName("Arial");
    box->setPlaceholderFontSize(20);
    EXPECT_TRUE(log.empty());
    box->setFontSize(12);
    box->setPlaceholderFontName("Arial");
    // Neither this call nor the null text below reaches the back end, as the two expected entries
    // show.
    box->setFont(nullptr, 9);
    box->setText(nullptr);
    EXPECT_STREQ(box->getText(), "");
    EXPECT_EQ(log, (std::vector<std::string>{"font:Arial:12", "placeholderFont:Arial:20"}));
}

TEST_F(ForwardingScene, EnterSchedulesUpdatesAndHideSendsMinusTheAdjustment) {
    EditBox* box = make();
    ASSERT_NE(box, nullptr);
    box->setPosition(Vec2(128, 110));
    scene->addChild(box);
    frames(1);
    frames(13); // a little over 0.1 s
    EXPECT_EQ(std::count(log.begin(), log.end(), "enter"), 1);
    EXPECT_GE(std::count(log.begin(), log.end(), "update"), 1);
    // Drops the enter and update entries. No frame runs until the comparison, so no scheduled
    // update can slip in between the two moves.
    log.clear();
    context.view()->injectKeyboardWillShow(Rect(0, -100, 256, 100), Rect(0, 0, 256, 100), 0.25f);
    context.view()->injectKeyboardWillHide(Rect(0, 0, 256, 100), Rect(0, -100, 256, 100), 0.25f);
    // The bottom is at 110 - 15 = 95, so the adjustment is 104 - 95 = 9, and hiding sends it back
    // negated. This back end says it is not editing and still gets both calls, so the box does not
    // filter them.
    EXPECT_EQ(log, (std::vector<std::string>{"move:9", "move:-9"}));
    log.clear();
    box->removeFromParent();
    // Leaving the scene closes the keyboard without first asking whether the box is being edited.
    EXPECT_EQ(log, (std::vector<std::string>{"close"}));
}

} // namespace
} // namespace kite::test
