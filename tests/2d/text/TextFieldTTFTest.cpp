/*
 * Drives text fields with typed keys and checks them on three levels: the string and character
 * count a field stores, the string and colour its label shows, and the pixels that end up in the
 * frame. Keys enter at the platform view and reach whichever field is attached to the input-method
 * dispatcher, so a test attaches a field before it types. A delegate can refuse, filter or merely
 * record these steps. Delegates live on the test's stack while the fixture keeps its fields until
 * teardown, so a test clears the delegate of a field that outlives it.
 */
#include "2d/text/TextFieldTTF.h"

#include "base/AutoreleasePool.h"
#include "base/IMEDispatcher.h"
#include "base/WeakRef.h"
#include "platform/PlatformView.h"

#include "SystemFont.h"
#include "support/DrawingTestFixture.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kite {
namespace {

constexpr const char* kEAcute = "\xc3\xa9";           // é, two bytes
constexpr const char* kEuro = "\xe2\x82\xac";         // €, three bytes
constexpr const char* kGrinning = "\xf0\x9f\x98\x80"; // U+1F600, four bytes
// The mask character, three bytes long whatever character it covers, so a masked string differs in
// byte length from the stored one.
constexpr const char* kBullet = "\xe2\x80\xa2";

std::string bullets(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += kBullet;
    return text;
}

// Records what the field asks and answers as told.
struct RecordingDelegate : TextFieldDelegate {
    bool refuseAttach(TextFieldTTF*) override { return refuseAttaching; }
    bool refuseDetach(TextFieldTTF*) override { return refuseDetaching; }
    // Copies the text by its length, so the record needs no terminator and stays valid after the
    // call. Returning true means the delegate has dealt with the text and the field leaves its own
    // string as it is.
    bool filterInsertText(TextFieldTTF*, const char* text, size_t length) override {
        inserts.emplace_back(text, length);
        return filterInserts;
    }
    bool filterDeleteBackward(TextFieldTTF*, const char* text, size_t length) override {
        deletes.emplace_back(text, length);
        return filterDeletes;
    }
    bool skipDrawing(TextFieldTTF*, Renderer*, const Mat4&, uint32_t) override { return skip; }

    // With these defaults the delegate permits everything and only records; a test switches on the
    // one answer it needs.
    bool refuseAttaching = false;
    bool refuseDetaching = false;
    bool filterInserts = false;
    bool filterDeletes = false;
    bool skip = false;
    std::vector<std::string> inserts;
    std::vector<std::string> deletes;
};

// Text fields over the 64 x 64 frame of DrawingTest; typed text comes from the context's
// platform view through the input-method dispatcher, as the keyboard delivers it.
class TextFieldTTFTest : public test::DrawingTest {
protected:
    // The release gives up the fixture's own reference and clearing the pool gives up the one from
    // creation. Both happen before the base teardown, so the fields are gone by the time it runs.
    void TearDown() override {
        for (auto object = owned.rbegin(); object != owned.rend(); ++object) (*object)->release();
        owned.clear();
        PoolManager::getInstance()->getCurrentPool()->clear();
        test::DrawingTest::TearDown();
    }

    // The factory hands out an autoreleased field, so the fixture retains it to keep it alive
    // should the pool be cleared during a test.
    TextFieldTTF* field(const std::string& placeholder = "name") {
        TextFieldTTF* made = TextFieldTTF::textFieldWithPlaceHolder(placeholder, "Helvetica", 24);
        made->retain();
        owned.push_back(made);
        return made;
    }

    // The text goes to the attached field, not to one named here; with no field attached it is
    // dropped.
    void type(const std::string& text) { context.view()->insertText(text); }
    void backspace() { context.view()->deleteBackward(); }
    bool keyboardOpen() const { return context.view()->isFirstResponder(); }

    // What the label itself shows, and in which colour.
    static const std::string& shown(TextFieldTTF* field) { return field->Label::getString(); }
    static const Color4B& shownColor(TextFieldTTF* field) { return field->Label::getTextColor(); }

    // Clears to alpha 0, which brightestRed relies on to tell drawn pixels from untouched ones.
    // The visit only queues draw commands; renderer()->render() then issues them, so both calls
    // are needed before pixels are read.
    void render(Node* root) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        root->visit(renderer(), Mat4::IDENTITY, Node::FLAGS_TRANSFORM_DIRTY);
        renderer()->render();
    }

    // The brightest red channel and the number of lit pixels.
    std::pair<int, int> brightestRed() const {
        // Four bytes per pixel, red first and alpha last. Red alone is enough because the colours
        // compared are grey and white, and taking the maximum keeps darker, partly covered glyph
        // edges from swaying the result. An untouched frame gives {0, 0}.
        const std::vector<uint8_t> frame = context.readPixels(0, 0, kSize, kSize);
        int brightest = 0;
        int lit = 0;
        for (size_t i = 0; i < frame.size(); i += 4) {
            if (frame[i + 3] == 0) continue;
            ++lit;
            brightest = std::max<int>(brightest, frame[i]);
        }
        return {brightest, lit};
    }

    std::vector<Ref*> owned;
};

const Color4B kPlaceholderGrey(127, 127, 127, 255);

TEST_F(TextFieldTTFTest, StartsWithItsPlaceholder) {
    // Uses the overload with a size and an alignment, which field() does not cover, so the retain
    // and the entry in owned are done by hand.
    TextFieldTTF* made = TextFieldTTF::textFieldWithPlaceHolder("name", Size(50.9f, 20.5f),
                                                                TextHAlignment::RIGHT, "Helvetica", 24);
    made->retain();
    owned.push_back(made);
    EXPECT_EQ(made->getPlaceHolder(), "name");
    // The placeholder is never part of the text: the field's own string is empty while its label
    // shows \"name\".
    EXPECT_EQ(made->getString(), "");
    EXPECT_EQ(made->getCharCount(), 0);
    EXPECT_EQ(shown(made), "name");
    EXPECT_EQ(shownColor(made), kPlaceholderGrey);
    EXPECT_EQ(made->getColorSpaceHolder(), kPlaceholderGrey);
    // Fractions of the requested size are cut off, not rounded: 50.9 becomes 50 and 20.5 becomes
    // 20.
    EXPECT_EQ(made->getDimensions(), Size(50, 20));
    EXPECT_EQ(made->getHorizontalAlignment(), TextHAlignment::RIGHT);
    EXPECT_EQ(made->getVerticalAlignment(), TextVAlignment::CENTER);
    EXPECT_EQ(made->getSystemFontName(), "Helvetica");
    EXPECT_EQ(made->getSystemFontSize(), 24);
    EXPECT_FALSE(made->isSecureTextEntry());
}

TEST_F(TextFieldTTFTest, AttachingOpensAndDetachingClosesTheKeyboard) {
    TextFieldTTF* first = field();
    TextFieldTTF* second = field();
    EXPECT_TRUE(first->attachWithIME());
    EXPECT_TRUE(keyboardOpen());

    type("ab");
    EXPECT_EQ(first->getString(), "ab");
    EXPECT_EQ(first->getContentText(), "ab");

    // The keyboard moves to the second field; typing follows it.
    EXPECT_TRUE(second->attachWithIME());
    type("c");
    EXPECT_EQ(first->getString(), "ab");
    EXPECT_EQ(second->getString(), "c");

    EXPECT_FALSE(first->detachWithIME()); // not the attached one
    EXPECT_TRUE(keyboardOpen());
    EXPECT_TRUE(second->detachWithIME());
    EXPECT_FALSE(keyboardOpen());
    type("d");
    EXPECT_EQ(second->getString(), "c");
}

// One typing step: the string before, the keys, and the string after. charCount counts characters,
// not bytes, and stillAttached is false where the typed text contains a line feed.
struct InsertCase {
    const char* name;
    std::string before;
    std::string typed;
    std::string after;
    int charCount;
    bool stillAttached;
};

class TextFieldInsertTest : public TextFieldTTFTest, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(TextFieldInsertTest, AppendsUpToTheFirstLineFeed) {
    const InsertCase& c = GetParam();
    TextFieldTTF* made = field();
    // The starting string is set directly, without going through the keyboard. For \"ab\\ncd\"
    // typed into an empty field, \"ab\" is appended, the line feed then detaches the field and
    // closes the keyboard, and \"cd\" is lost.
    made->setString(c.before);
    ASSERT_TRUE(made->attachWithIME());
    type(c.typed);
    EXPECT_EQ(made->getString(), c.after);
    EXPECT_EQ(made->getCharCount(), c.charCount);
    EXPECT_EQ(shown(made), c.after.empty() ? "name" : c.after);
    EXPECT_EQ(IMEDispatcher::sharedDispatcher()->hasAttachedDelegate(), c.stillAttached);
    EXPECT_EQ(keyboardOpen(), c.stillAttached);
}

// MultiByte ends with 1 + 2 + 3 = 6 bytes but a count of 3, so counting bytes would fail it.
// LoneLineFeed checks that a line feed with nothing before it still ends editing.
INSTANTIATE_TEST_SUITE_P(Typing, TextFieldInsertTest,
                         ::testing::Values(InsertCase{"LineFeedEndsEditing", "", "ab\ncd", "ab", 2, false},
                                           InsertCase{"LoneLineFeed", "", "\n", "", 0, false},
                                           InsertCase{"MultiByte", "x", std::string(kEAcute) + kEuro,
                                                      std::string("x") + kEAcute + kEuro, 3, true},
                                           InsertCase{"FourBytes", "", kGrinning, kGrinning, 1, true}),
                         [](const ::testing::TestParamInfo<InsertCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(TextFieldTTFTest, NullTextIsIgnored) {
    TextFieldTTF* made = field();
    made->setString("ab");
    ASSERT_TRUE(made->attachWithIME());
    // Called on the field directly because type() takes a std::string and cannot pass null. The
    // length of 4 shows that the pointer is tested before the length is used.
    made->insertText(nullptr, 4);
    EXPECT_EQ(made->getString(), "ab");
    EXPECT_EQ(made->getCharCount(), 2);
    EXPECT_TRUE(IMEDispatcher::sharedDispatcher()->hasAttachedDelegate());
}

TEST_F(TextFieldTTFTest, DeletesWholeCharactersThenShowsThePlaceholder) {
    TextFieldTTF* made = field();
    // Green differs from both the default white and the placeholder grey, so the colour checks
    // show which of the two stored colours the label was given.
    made->setTextColor(Color4B(0, 255, 0, 255));
    made->setString(std::string("a") + kEAcute);
    ASSERT_TRUE(made->attachWithIME());
    EXPECT_EQ(made->getCharCount(), 2);

    // Both bytes of the last character go in one step; taking one byte would leave a broken
    // sequence behind the \"a\".
    backspace();
    EXPECT_EQ(made->getString(), "a");
    EXPECT_EQ(made->getCharCount(), 1);
    EXPECT_EQ(shownColor(made), Color4B(0, 255, 0, 255));

    backspace();
    EXPECT_EQ(made->getString(), "");
    EXPECT_EQ(made->getCharCount(), 0);
    EXPECT_EQ(shown(made), "name");
    EXPECT_EQ(shownColor(made), kPlaceholderGrey);

    backspace(); // nothing left
    EXPECT_EQ(shown(made), "name");

    // The field is still attached, so the backspace reaches the new string: the three bytes of the
    // euro sign go and the four bytes before them stay whole.
    made->setString(std::string(kGrinning) + kEuro);
    backspace();
    EXPECT_EQ(made->getString(), kGrinning);
}

struct SecureCase {
    const char* name;
    std::string text;
    int bulletCount;
};

class TextFieldSecureTest : public TextFieldTTFTest, public ::testing::WithParamInterface<SecureCase> {};

TEST_P(TextFieldSecureTest, ShowsOneBulletPerCharacter) {
    const SecureCase& c = GetParam();
    TextFieldTTF* made = field();
    // The text is set before masking is switched on, so the switch itself has to redraw the label.
    // getString still returns the real text, which is what lets masking be undone at the end.
    made->setString(c.text);
    made->setSecureTextEntry(true);
    EXPECT_TRUE(made->isSecureTextEntry());
    EXPECT_EQ(shown(made), bullets(c.bulletCount));
    EXPECT_EQ(made->getString(), c.text);
    EXPECT_EQ(made->getCharCount(), c.bulletCount);

    // Typing and deleting keep the mask in step.
    ASSERT_TRUE(made->attachWithIME());
    type(kEuro);
    EXPECT_EQ(shown(made), bullets(c.bulletCount + 1));
    backspace();
    EXPECT_EQ(shown(made), bullets(c.bulletCount));

    made->setSecureTextEntry(false);
    EXPECT_EQ(shown(made), c.text);
}

// Mixed is 1 + 3 + 1 = 5 bytes and three characters, so it expects three bullets, not five.
INSTANTIATE_TEST_SUITE_P(Masking, TextFieldSecureTest,
                         ::testing::Values(SecureCase{"Ascii", "ab", 2}, SecureCase{"TwoBytes", kEAcute, 1},
                                           SecureCase{"FourBytes", kGrinning, 1},
                                           SecureCase{"Mixed", std::string("a") + kEuro + "b", 3}),
                         [](const ::testing::TestParamInfo<SecureCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(TextFieldTTFTest, DelegateVetoesAttachDetachAndDelete) {
    TextFieldTTF* made = field();
    RecordingDelegate delegate;
    made->setDelegate(&delegate);

    delegate.refuseAttaching = true;
    EXPECT_FALSE(made->attachWithIME());
    EXPECT_FALSE(keyboardOpen());
    delegate.refuseAttaching = false;
    ASSERT_TRUE(made->attachWithIME());

    delegate.refuseDetaching = true;
    EXPECT_FALSE(made->detachWithIME());
    EXPECT_TRUE(keyboardOpen());
    delegate.refuseDetaching = false;

    // One call of the view reaches the delegate as one insert with the whole string, not as one
    // call per character.
    type(std::string("a") + kEuro);
    EXPECT_EQ(delegate.inserts, (std::vector<std::string>{std::string("a") + kEuro}));
    // The delegate is asked before anything is removed and sees only the last character, here the
    // three bytes of the euro sign. Since it answers true, the stored string is unchanged.
    delegate.filterDeletes = true;
    backspace();
    EXPECT_EQ(delegate.deletes, (std::vector<std::string>{kEuro}));
    EXPECT_EQ(made->getString(), std::string("a") + kEuro);

    delegate.filterDeletes = false;
    backspace();
    EXPECT_EQ(made->getString(), "a");
    made->setDelegate(nullptr);
}

TEST_F(TextFieldTTFTest, FilteredTextChangesNothingAndKeepsTheFieldAttached) {
    TextFieldTTF* made = field();
    RecordingDelegate delegate;
    made->setDelegate(&delegate);
    made->setString("x");
    ASSERT_TRUE(made->attachWithIME());

    // Only the part before the line feed is offered. Once that is filtered, the line feed and
    // \"cd\" are not offered either, so the field stays attached.
    delegate.filterInserts = true;
    type("ab\ncd");
    EXPECT_EQ(made->getString(), "x");
    EXPECT_EQ(made->getCharCount(), 1);
    EXPECT_TRUE(IMEDispatcher::sharedDispatcher()->hasAttachedDelegate());
    EXPECT_EQ(delegate.inserts, (std::vector<std::string>{"ab"}));

    // A delegate that takes only the line feed keeps the keyboard.
    delegate.inserts.clear();
    delegate.filterInserts = false;
    // Records through the base class but takes only a lone line feed, so ordinary text still goes
    // in.
    struct TakesLineFeed : RecordingDelegate {
        bool filterInsertText(TextFieldTTF* sender, const char* text, size_t length) override {
            RecordingDelegate::filterInsertText(sender, text, length);
            return std::string(text, length) == "\n";
        }
    } takesLineFeed;
    made->setDelegate(&takesLineFeed);
    // \"y\" is accepted and appended, then \"\\n\" is offered on its own and taken, which stops it
    // from ending the editing. \"z\" is dropped even so, since text after a line feed is not
    // inserted.
    type("y\nz");
    EXPECT_EQ(made->getString(), "xy");
    EXPECT_EQ(takesLineFeed.inserts, (std::vector<std::string>{"y", "\n"}));
    EXPECT_TRUE(keyboardOpen());
    made->setDelegate(nullptr);
}

// A delegate that takes the field from its parent, its only owner, while it is asked about a key:
// the field lives through the key and dies after it.
TEST_F(TextFieldTTFTest, DelegateRemovingTheFieldDuringAKeyIsSafe) {
    // Answers false after removing the field, so the field carries on with its normal handling of
    // the key although its last owner has let go. That is when it would touch freed memory if
    // nothing held it through the key.
    struct Removes : TextFieldDelegate {
        bool filterInsertText(TextFieldTTF* sender, const char* text, size_t length) override {
            if (std::string(text, length) == removeOn) sender->removeFromParent();
            return false;
        }
        bool filterDeleteBackward(TextFieldTTF* sender, const char*, size_t) override {
            if (removeOn == "backspace") sender->removeFromParent();
            return false;
        }
        std::string removeOn;
    };
    // [removed on, keys]
    const std::pair<std::string, std::function<void()>> cases[] = {
        {"ab", [&] { type("ab"); }},
        {"\n", [&] { type("ab\n"); }},
        {"backspace", [&] { backspace(); }},
    };
    for (const auto& [removeOn, keys] : cases) {
        SCOPED_TRACE(removeOn);
        Node* parent = Node::create();
        parent->retain();
        TextFieldTTF* made = TextFieldTTF::textFieldWithPlaceHolder("name", "Helvetica", 24);
        parent->addChild(made);
        made->setString("x");
        PoolManager::getInstance()->getCurrentPool()->clear(); // the parent is the only owner
        ASSERT_EQ(made->getReferenceCount(), 1u);
        // Watches the field without owning it. After the keys the pointer made may dangle, so the
        // checks use this reference and the parent instead.
        WeakRef<TextFieldTTF> watched(made);
        Removes delegate;
        delegate.removeOn = removeOn;
        made->setDelegate(&delegate);
        ASSERT_TRUE(made->attachWithIME());
        keys();
        EXPECT_EQ(watched.get(), nullptr);
        EXPECT_EQ(parent->getChildrenCount(), 0);
        EXPECT_FALSE(IMEDispatcher::sharedDispatcher()->hasAttachedDelegate());
        parent->release();
    }
}

// Bytes that are all continuation bytes are deleted at once; the delegate sees only those bytes.
TEST_F(TextFieldTTFTest, DeletingMalformedTextStaysWithinIt) {
    TextFieldTTF* made = field();
    RecordingDelegate delegate;
    made->setDelegate(&delegate);
    // Neither byte starts a UTF-8 character, so stepping back in search of a lead byte finds none
    // and has to stop at the start of the string.
    made->setString("\x80\xbf");
    ASSERT_TRUE(made->attachWithIME());
    backspace();
    ASSERT_EQ(delegate.deletes.size(), 1u);
    EXPECT_EQ(delegate.deletes[0], "\x80\xbf");
    EXPECT_EQ(made->getString(), "");
    EXPECT_EQ(shown(made), "name");
    made->setDelegate(nullptr);
}

TEST_F(TextFieldTTFTest, PlaceholderAndColoursApplyWhenTheShownTextChanges) {
    TextFieldTTF* made = field();
    made->setString("abc");
    EXPECT_EQ(shownColor(made), Color4B::WHITE);

    made->setPlaceHolder("other");
    EXPECT_EQ(shown(made), "abc");
    EXPECT_EQ(made->getPlaceHolder(), "other");

    // The three-byte form is given an alpha of 255. As \"abc\" is showing, the new colour is only
    // stored until the text becomes empty.
    made->setColorSpaceHolder(Color3B(10, 20, 30));
    EXPECT_EQ(made->getColorSpaceHolder(), Color4B(10, 20, 30, 255));
    made->setString("");
    EXPECT_EQ(shown(made), "other");
    EXPECT_EQ(shownColor(made), Color4B(10, 20, 30, 255));

    // The 4-byte form keeps alpha; neither redraws what is shown now.
    made->setColorSpaceHolder(Color4B(1, 2, 3, 4));
    EXPECT_EQ(made->getColorSpaceHolder(), Color4B(1, 2, 3, 4));
    EXPECT_EQ(shownColor(made), Color4B(10, 20, 30, 255));

    // The text colour is stored for the text and given to the label at once.
    made->setTextColor(Color4B(0, 0, 255, 255));
    EXPECT_EQ(shownColor(made), Color4B(0, 0, 255, 255));
    // Setting the placeholder while it is showing redraws it, and this brings in the colour stored
    // earlier and replaces the blue.
    made->setPlaceHolder("third");
    EXPECT_EQ(shownColor(made), Color4B(1, 2, 3, 4));
    made->setString("t");
    EXPECT_EQ(shownColor(made), Color4B(0, 0, 255, 255));
}

// A full block: grey while it is the placeholder, white once typed, nothing while skipped.
TEST_F(TextFieldTTFTest, DrawsThePlaceholderGreyAndTheTextInItsColour) {
    KITE_REQUIRE_SYSTEM_FONT();
    // U+2588 fills its cell, which gives plenty of fully covered pixels whose colour is not
    // thinned by antialiasing.
    const std::string block = "\xe2\x96\x88";
    TextFieldTTF* made = field(block);
    made->setPosition(Vec2(32, 32));

    render(made);
    const auto [placeholderRed, placeholderLit] = brightestRed();
    // Stops here if hardly anything was drawn, since a brightness taken from a few stray pixels
    // would prove nothing.
    ASSERT_GT(placeholderLit, 20);
    EXPECT_NEAR(placeholderRed, 127, 2);

    ASSERT_TRUE(made->attachWithIME());
    type(block);
    render(made);
    const auto [textRed, textLit] = brightestRed();
    ASSERT_GT(textLit, 20);
    EXPECT_EQ(textRed, 255);

    RecordingDelegate delegate;
    delegate.skip = true;
    made->setDelegate(&delegate);
    render(made);
    EXPECT_EQ(brightestRed().second, 0);
    made->setDelegate(nullptr);
}

} // namespace
} // namespace kite
