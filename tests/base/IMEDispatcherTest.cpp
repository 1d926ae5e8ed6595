/*
 * Checks how IMEDispatcher passes text, backspace and keyboard notifications to its delegates, and
 * when the attachment may move from one delegate to another. Constructing a delegate is enough to
 * register it for notifications, and destroying it takes it out again. Recording delegates write
 * their name and the event into the fixture's journal, so a single list shows the order of calls
 * across delegates. The dispatcher is shared by the tests, which leave it without attachment
 * because their delegates die with the test body.
 */
#include "base/IMEDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kite {
namespace {

// Records what the dispatcher asks of it into a shared journal.
class RecordingDelegate : public IMEDelegate {
public:
    // The journal is borrowed and must outlive the delegate. The fixture owns it, and the
    // delegates are gone by the end of the test body.
    RecordingDelegate(std::string name, std::vector<std::string>* journal)
        : _name(std::move(name)), _journal(journal) {}

    // The answers to the dispatcher's questions are public flags, so a test can change them
    // between two calls on the same delegate.
    bool allowAttach = true;
    bool allowDetach = true;
    std::string text;
    int deletes = 0;

protected:
    bool canAttachWithIME() override { return allowAttach; }
    void didAttachWithIME() override { log("didAttach"); }
    bool canDetachWithIME() override { return allowDetach; }
    void didDetachWithIME() override { log("didDetach"); }
    void insertText(const char* t, size_t len) override {
        // Goes by the length alone, as the text may run on after it.
        text.append(t, len);
        log("insert:" + std::string(t, len));
    }
    void deleteBackward() override {
        ++deletes;
        log("delete");
    }
    void keyboardWillShow(IMEKeyboardNotificationInfo&) override { log("willShow"); }
    void keyboardDidShow(IMEKeyboardNotificationInfo&) override { log("didShow"); }
    void keyboardWillHide(IMEKeyboardNotificationInfo&) override { log("willHide"); }
    // Also logs the duration, which shows that the caller's info reaches the delegate.
    // std::to_string prints six decimals, so 0.25 appears as 0.250000.
    void keyboardDidHide(IMEKeyboardNotificationInfo& info) override {
        log(std::string("didHide@").append(std::to_string(info.duration)));
    }

private:
    void log(const std::string& what) { _journal->push_back(_name + "." + what); }

    std::string _name;
    std::vector<std::string>* _journal;
};

// A delegate that keeps the base class's answers.
class PlainDelegate : public IMEDelegate {};

class IMEDispatcherTest : public ::testing::Test {
protected:
    IMEDispatcher* ime = IMEDispatcher::sharedDispatcher();
    std::vector<std::string> journal;
};

TEST_F(IMEDispatcherTest, KeyboardNotificationsReachEveryDelegateNewestFirst) {
    RecordingDelegate a("A", &journal);
    RecordingDelegate b("B", &journal);
    // Only A is attached, yet both delegates are expected below: attachment decides who gets text,
    // not who gets notifications.
    ASSERT_TRUE(a.attachWithIME());
    // Drops A's didAttach, so that the journal holds the notifications alone.
    journal.clear();

    IMEKeyboardNotificationInfo info;
    info.duration = 0.25f;
    ime->dispatchKeyboardWillShow(info);
    ime->dispatchKeyboardDidShow(info);
    ime->dispatchKeyboardWillHide(info);
    ime->dispatchKeyboardDidHide(info);

    const std::vector<std::string> expected = {"B.willShow",         "A.willShow",        "B.didShow",
                                               "A.didShow",          "B.willHide",        "A.willHide",
                                               "B.didHide@0.250000", "A.didHide@0.250000"};
    EXPECT_EQ(journal, expected);
}

TEST_F(IMEDispatcherTest, DelegateDestroyedByANotificationIsNotNotified) {
    // Made before `killer`, so with the newest served first it is still waiting when `killer`
    // deletes it. A pass over a plain copy of the list would go on to call a dead object.
    auto* doomed = new RecordingDelegate("doomed", &journal);
    struct Killer : RecordingDelegate {
        using RecordingDelegate::RecordingDelegate;
        // Points at the test's own pointer, so the deletion also sets `doomed` to null for the
        // last check.
        RecordingDelegate** victim = nullptr;
        void keyboardWillShow(IMEKeyboardNotificationInfo& info) override {
            RecordingDelegate::keyboardWillShow(info);
            delete *victim;
            *victim = nullptr;
        }
    } killer("killer", &journal);
    killer.victim = &doomed;

    IMEKeyboardNotificationInfo info;
    ime->dispatchKeyboardWillShow(info);
    EXPECT_EQ(journal, std::vector<std::string>{"killer.willShow"});
    EXPECT_EQ(doomed, nullptr);
}

// One combination of answers: the swap takes place only if the old delegate lets go and the new
// one accepts.
struct SwapCase {
    const char* name;
    bool oldAllowsDetach;
    bool newAllowsAttach;
    bool swaps;
};

class IMEAttachSwapTest : public IMEDispatcherTest, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(IMEAttachSwapTest, AttachingAnotherDelegateNeedsBothConsents) {
    const SwapCase& c = GetParam();
    RecordingDelegate a("A", &journal);
    RecordingDelegate b("B", &journal);
    ASSERT_TRUE(a.attachWithIME());
    journal.clear();
    // Set only after A is attached, so that a refusal concerns the swap and not A's own
    // attachment.
    a.allowDetach = c.oldAllowsDetach;
    b.allowAttach = c.newAllowsAttach;

    EXPECT_EQ(b.attachWithIME(), c.swaps);

    // Text goes to the attached delegate, so the journal shows who holds the attachment as well as
    // the callbacks.
    ime->dispatchInsertText("x", 1);
    if (c.swaps) {
        EXPECT_EQ(journal, (std::vector<std::string>{"A.didDetach", "B.didAttach", "B.insert:x"}));
    } else {
        // A refused swap leaves no trace: A hears neither didDetach nor didAttach and still
        // receives the text.
        EXPECT_EQ(journal, (std::vector<std::string>{"A.insert:x"}));
    }
}

// The last argument names each case in the test output. Such names must be unique and cannot
// contain spaces, hence the run-together words.
INSTANTIATE_TEST_SUITE_P(Consents, IMEAttachSwapTest,
                         ::testing::Values(SwapCase{"both", true, true, true},
                                           SwapCase{"oldRefusesDetach", false, true, false},
                                           SwapCase{"newRefusesAttach", true, false, false},
                                           SwapCase{"neither", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IMEDispatcherTest, ReattachingTheAttachedDelegateDetachesAndAttachesIt) {
    RecordingDelegate a("A", &journal);
    ASSERT_TRUE(a.attachWithIME());
    journal.clear();

    // The delegate is not skipped for being attached already: it goes through the full swap with
    // itself as both sides.
    ASSERT_TRUE(a.attachWithIME());
    EXPECT_EQ(journal, (std::vector<std::string>{"A.didDetach", "A.didAttach"}));

    journal.clear();
    // Since attaching again begins with a detach, refusing to detach makes it fail, and the
    // delegate hears nothing.
    a.allowDetach = false;
    EXPECT_FALSE(a.attachWithIME());
    EXPECT_TRUE(journal.empty());
}

TEST_F(IMEDispatcherTest, AttachFailsWithoutConsentOrForUnknownDelegates) {
    RecordingDelegate a("A", &journal);
    a.allowAttach = false;
    EXPECT_FALSE(a.attachWithIME());
    EXPECT_FALSE(ime->hasAttachedDelegate());

    PlainDelegate plain; // the base answers no
    EXPECT_FALSE(plain.attachWithIME());

    // The constructor has registered it, so it is taken out by hand. It would still consent, which
    // leaves its absence from the list as the reason for the refusal.
    RecordingDelegate unknown("U", &journal);
    ime->removeDelegate(&unknown);
    EXPECT_FALSE(unknown.attachWithIME());
    EXPECT_FALSE(ime->attachDelegateWithIME(nullptr));
    EXPECT_FALSE(ime->hasAttachedDelegate());
    EXPECT_TRUE(journal.empty());
}

TEST_F(IMEDispatcherTest, DetachRules) {
    RecordingDelegate a("A", &journal);
    RecordingDelegate b("B", &journal);
    ASSERT_TRUE(a.attachWithIME());
    journal.clear();

    EXPECT_FALSE(b.detachWithIME()); // not the attached one
    EXPECT_FALSE(ime->detachDelegateWithIME(nullptr));
    // With B and null turned away above, this is the attached delegate itself refusing. The
    // attachment stays and nothing is logged.
    a.allowDetach = false;
    EXPECT_FALSE(a.detachWithIME());
    EXPECT_TRUE(ime->hasAttachedDelegate());
    EXPECT_TRUE(journal.empty());

    a.allowDetach = true;
    EXPECT_TRUE(a.detachWithIME());
    EXPECT_EQ(journal, std::vector<std::string>{"A.didDetach"});
    EXPECT_FALSE(ime->hasAttachedDelegate());
}

TEST_F(IMEDispatcherTest, TextAndBackspaceGoToTheAttachedDelegateOnly) {
    RecordingDelegate a("A", &journal);
    RecordingDelegate b("B", &journal);

    // Both delegates are registered but neither is attached, so the text is dropped and not kept
    // for the next one to attach.
    ime->dispatchInsertText("lost", 4);
    ime->dispatchDeleteBackward();
    EXPECT_TRUE(journal.empty());

    ASSERT_TRUE(b.attachWithIME());
    // The first three bytes are h and the two bytes of é, so the text is cut after a whole
    // character.
    ime->dispatchInsertText("h\xC3\xA9llo", 3); // a byte count, not a character count
    ime->dispatchInsertText("", 0);
    // A null text must not be read, whatever length comes with it.
    ime->dispatchInsertText(nullptr, 3);
    ime->dispatchInsertText("abc", 0);
    ime->dispatchDeleteBackward();

    EXPECT_EQ(b.text, "h\xC3\xA9");
    EXPECT_EQ(b.deletes, 1);
    EXPECT_TRUE(a.text.empty());
    EXPECT_EQ(a.deletes, 0);
}

TEST_F(IMEDispatcherTest, DestroyingTheAttachedDelegateLeavesNoneAttached) {
    RecordingDelegate survivor("S", &journal);
    {
        // The inner scope destroys the delegate while it is attached and the dispatcher lives on.
        RecordingDelegate attached("A", &journal);
        ASSERT_TRUE(attached.attachWithIME());
    }
    EXPECT_FALSE(ime->hasAttachedDelegate());
    journal.clear();

    ime->dispatchInsertText("dropped", 7);
    IMEKeyboardNotificationInfo info;
    ime->dispatchKeyboardWillShow(info);
    EXPECT_EQ(journal, std::vector<std::string>{"S.willShow"}); // no didDetach, no text

    EXPECT_TRUE(survivor.attachWithIME()); // nothing to detach first
}

TEST_F(IMEDispatcherTest, AddingADelegateTwiceKeepsOneEntry) {
    RecordingDelegate a("A", &journal);
    // The constructor has already added it, so this is the second time. Two entries would log
    // didShow twice.
    ime->addDelegate(&a);
    ime->addDelegate(nullptr);
    IMEKeyboardNotificationInfo info;
    ime->dispatchKeyboardDidShow(info);
    EXPECT_EQ(journal, std::vector<std::string>{"A.didShow"});
}

} // namespace
} // namespace kite
