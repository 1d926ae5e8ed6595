/*
 * Checks how touch events travel through EventDispatcher: which touches a one-by-one listener
 * claims, when a claimed touch is swallowed, and what is left for all-at-once listeners. The
 * fixture owns three touches and reuses them in send(), so a claim made in a began event can be
 * recognised in later moved, ended or cancelled events. Listeners write compact entries into a
 * journal, and tests compare it whole, which catches extra calls as well as missing ones. The last
 * tests cover empty events and plain events whose type code does not match their class.
 */
#include "base/AutoreleasePool.h"
#include "base/EventCustom.h"
#include "base/EventListenerTouch.h"
#include "base/EventTouch.h"
#include "base/Touch.h"
#include "core/EventDispatcher.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace kite {
namespace {

using Code = EventTouch::EventCode;
using Strings = std::vector<std::string>;

const char* codeName(Code code) {
    switch (code) {
    case Code::BEGAN:
        return "began";
    case Code::MOVED:
        return "moved";
    case Code::ENDED:
        return "ended";
    case Code::CANCELLED:
        return "cancelled";
    }
    // Reached only by a value outside the four enumerators; without a default label the compiler
    // can warn when an enumerator is added.
    return "?";
}

// Fixed-priority touch listeners on a dispatcher of their own; each records "<label>.<code><id>".
class EventDispatcherTouchTest : public ::testing::Test {
protected:
    EventDispatcherTouchTest() {
        // Gives each touch an id equal to its array index, which send() relies on when it looks
        // touches up by id.
        for (int i = 0; i < 3; ++i) touches[i].setTouchInfo(i, 10.0f * i, 5.0f);
    }
    void SetUp() override { dispatcher.setEnabled(true); }
    void TearDown() override { PoolManager::getInstance()->getCurrentPool()->clear(); }

    // Claims the touches whose id is in `claims`.
    EventListenerTouchOneByOne* addOneByOne(const std::string& label, int priority, std::vector<int> claims,
                                            bool swallow) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        // The return value is the claim. The entry is written before that decision, so a began
        // entry appears for refused touches too, while later phases should show claimed ones
        // alone.
        listener->onTouchBegan = [this, label, claims](Touch* touch, Event* event) {
            // Listeners with a fixed priority are not attached to a node, so there is no current
            // target.
            EXPECT_EQ(event->getCurrentTarget(), nullptr);
            record(label, Code::BEGAN, touch);
            return std::find(claims.begin(), claims.end(), touch->getID()) != claims.end();
        };
        // Does not filter by claim on purpose: if the dispatcher forwarded an unclaimed touch, the
        // extra entry would make the comparison fail.
        listener->onTouchMoved = [this, label](Touch* touch, Event*) { record(label, Code::MOVED, touch); };
        listener->onTouchEnded = [this, label](Touch* touch, Event*) { record(label, Code::ENDED, touch); };
        listener->onTouchCancelled = [this, label](Touch* touch, Event*) {
            record(label, Code::CANCELLED, touch);
        };
        dispatcher.addEventListenerWithFixedPriority(listener, priority);
        return listener;
    }

    EventListenerTouchAllAtOnce* addAllAtOnce(const std::string& label, int priority) {
        auto* listener = EventListenerTouchAllAtOnce::create();
        // One callback serves all four phases and reads the phase from the event. Ids are joined
        // without separators, so "all.began[12]" means touches 1 and 2, not twelve.
        auto recordAll = [this, label](const std::vector<Touch*>& list, Event* event) {
            const auto code = static_cast<EventTouch*>(event)->getEventCode();
            std::string entry = label + "." + codeName(code) + "[";
            for (Touch* touch : list) entry += std::to_string(touch->getID());
            heard.push_back(entry + "]");
        };
        listener->onTouchesBegan = recordAll;
        listener->onTouchesMoved = recordAll;
        listener->onTouchesEnded = recordAll;
        listener->onTouchesCancelled = recordAll;
        dispatcher.addEventListenerWithFixedPriority(listener, priority);
        return listener;
    }

    // Builds a new event each time but points to the same Touch objects, as claims are compared by
    // pointer. Ids must be 0 to 2, the valid indexes of the array.
    void send(Code code, std::vector<int> ids) {
        EventTouch event;
        event.setEventCode(code);
        std::vector<Touch*> list;
        for (int id : ids) list.push_back(&touches[id]);
        event.setTouches(list);
        dispatcher.dispatchEvent(&event);
    }

    void record(const std::string& label, Code code, Touch* touch) {
        heard.push_back(label + "." + codeName(code) + std::to_string(touch->getID()));
    }

    EventDispatcher dispatcher;
    Touch touches[3];
    Strings heard;
};

// L accepts 0 and 2, so touch 1 appears once, in its began entry. Ending 0 and cancelling 2 each
// drop that claim, and the final moved event therefore adds nothing to the seven expected entries.
TEST_F(EventDispatcherTouchTest, OnlyClaimedTouchesReachMovedEndedAndCancelled) {
    EventListenerTouchOneByOne* listener = addOneByOne("L", 1, {0, 2}, false);

    send(Code::BEGAN, {0, 1, 2});
    EXPECT_EQ(listener->getClaimedTouches(), (std::vector<Touch*>{&touches[0], &touches[2]}));
    send(Code::MOVED, {0, 1, 2});
    send(Code::ENDED, {0, 1});
    send(Code::CANCELLED, {2});
    EXPECT_TRUE(listener->getClaimedTouches().empty());
    send(Code::MOVED, {0, 2}); // forgotten after ended and cancelled

    EXPECT_EQ(heard, (Strings{"L.began0", "L.began1", "L.began2", "L.moved0", "L.moved2", "L.ended0",
                              "L.cancelled2"}));
}

// Swallowing needs both a claim and the swallow flag; the cases switch each off in turn and show
// that either one alone hides nothing.
struct SwallowCase {
    const char* name;
    bool upperClaims;
    bool upperSwallows;
    bool withAllAtOnce;
    Strings expected; // after the upper listener's own entries
};

class TouchSwallowTest : public EventDispatcherTouchTest,
                         public ::testing::WithParamInterface<SwallowCase> {};

TEST_P(TouchSwallowTest, SwallowedTouchesAreHiddenFromLaterListeners) {
    const SwallowCase& c = GetParam();
    // Priority -1 puts this listener ahead of "lower", so it decides first whether touch 0 goes
    // any further.
    addOneByOne("upper", -1, c.upperClaims ? std::vector<int>{0} : std::vector<int>{}, c.upperSwallows);
    addOneByOne("lower", 1, {0}, false);
    if (c.withAllAtOnce) addAllAtOnce("all", 2);

    send(Code::BEGAN, {0});
    // A second phase checks that a swallowed touch stays hidden after began, when the claim comes
    // from memory and not from a fresh callback result.
    send(Code::MOVED, {0});

    Strings rest;
    for (const std::string& entry : heard) {
        // rfind with position 0 is a prefix test. The upper listener's entries are left out
        // because they vary with its claim and are not what the case is about.
        if (entry.rfind("upper.", 0) != 0) rest.push_back(entry);
    }
    EXPECT_EQ(rest, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TouchSwallowTest,
    ::testing::Values(SwallowCase{"claimSwallowAll", true, true, true, {}},
                      SwallowCase{"claimSwallowNoAll", true, true, false, {}},
                      SwallowCase{"claimNoSwallow",
                                  true,
                                  false,
                                  true,
                                  {"lower.began0", "all.began[0]", "lower.moved0", "all.moved[0]"}},
                      SwallowCase{"swallowWithoutClaim",
                                  false,
                                  true,
                                  true,
                                  {"lower.began0", "all.began[0]", "lower.moved0", "all.moved[0]"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Upper claims and swallows 0 but merely sees 1 and 2, so both all-at-once listeners get [12].
// When 1 and 0 end, upper hears 0 and the others get [1]. The second listener receives the same
// remainder as the first: all-at-once listeners take nothing from each other.
TEST_F(EventDispatcherTouchTest, AllAtOnceListenersGetTheTouchesNobodySwallowed) {
    addOneByOne("upper", -1, {0}, true);
    addAllAtOnce("all", 1);
    addAllAtOnce("all2", 2);

    send(Code::BEGAN, {0, 1, 2});
    send(Code::ENDED, {1, 0});

    EXPECT_EQ(heard, (Strings{"upper.began0", "upper.began1", "upper.began2", "all.began[12]",
                              "all2.began[12]", "upper.ended0", "all.ended[1]", "all2.ended[1]"}));
}

TEST_F(EventDispatcherTouchTest, StopPropagationEndsTheWholeTouchEvent) {
    EventListenerTouchOneByOne* stopper = addOneByOne("stopper", -1, {}, false);
    // Replaces the callback after registration, so the dispatcher has to use the one currently
    // set. Stopping on touch 0 must cut off touch 1 for this same listener, the lower listener and
    // the all-at-once stage.
    stopper->onTouchBegan = [this](Touch* touch, Event* event) {
        record("stopper", Code::BEGAN, touch);
        event->stopPropagation();
        return false;
    };
    addOneByOne("lower", 1, {0, 1}, false);
    addAllAtOnce("all", 2);

    send(Code::BEGAN, {0, 1});
    EXPECT_EQ(heard, Strings{"stopper.began0"});
}

TEST_F(EventDispatcherTouchTest, StopPropagationInAllAtOnceStopsLaterAllAtOnceListeners) {
    EventListenerTouchAllAtOnce* first = addAllAtOnce("first", 1);
    first->onTouchesBegan = [this](const std::vector<Touch*>&, Event* event) {
        heard.push_back("first");
        event->stopPropagation();
    };
    addAllAtOnce("second", 2);
    send(Code::BEGAN, {0});
    EXPECT_EQ(heard, Strings{"first"});
}

TEST_F(EventDispatcherTouchTest, ListenerRemovedWhileClaimingKeepsNoClaim) {
    EventListenerTouchOneByOne* listener = addOneByOne("L", 1, {0}, true);
    // Copied before the replacement, so the new callback can call the old one without calling
    // itself.
    auto claim = listener->onTouchBegan;
    listener->onTouchBegan = [&, claim](Touch* touch, Event* event) {
        // The callback still returns true for touch 0 after this removal. The dispatcher must look
        // at the registration again before it honours the result, or a removed listener would hold
        // a claim and swallow the touch.
        dispatcher.removeEventListener(listener);
        return claim(touch, event);
    };
    addOneByOne("lower", 2, {0}, false);

    send(Code::BEGAN, {0});
    EXPECT_TRUE(listener->getClaimedTouches().empty());
    // Unregistered: neither claimed nor swallowed, so the lower listener hears the touch.
    EXPECT_EQ(heard, (Strings{"L.began0", "lower.began0"}));
}

TEST_F(EventDispatcherTouchTest, ClonedListenerClaimsTheSameTouches) {
    EventListenerTouchOneByOne* original = addOneByOne("L", 1, {0}, false);
    send(Code::BEGAN, {0});

    EventListenerTouchOneByOne* copy = original->clone();
    EXPECT_EQ(copy->getClaimedTouches(), std::vector<Touch*>{&touches[0]});
    // With the original out of the way, "L.moved0" can come only from the copy. It never saw a
    // began event itself, so it gets the moved event just because the claim was cloned along with
    // the callbacks.
    dispatcher.removeEventListener(original);
    dispatcher.addEventListenerWithFixedPriority(copy, 1);
    heard.clear();
    send(Code::MOVED, {0});
    EXPECT_EQ(heard, Strings{"L.moved0"});
}

TEST_F(EventDispatcherTouchTest, TouchEventsWithoutTouchListenersAreHarmless) {
    send(Code::BEGAN, {0});
    EventTouch empty;
    dispatcher.dispatchEvent(&empty);
    addAllAtOnce("all", 1);
    // Had the callback been run with no touches, the journal would hold an entry ending in "[]".
    dispatcher.dispatchEvent(&empty); // an empty list reaches nobody
    EXPECT_TRUE(heard.empty());
}

// The type code alone does not prove the class of an event. A plain Event marked TOUCH or CUSTOM
// has none of the derived members, so it must be rejected before a cast, with one log line naming
// the expected class.
TEST_F(EventDispatcherTouchTest, PlainEventsWithATouchOrCustomCodeAreIgnoredWithALogLine) {
    addOneByOne("one", 1, {0}, false);
    addAllAtOnce("all", 2);
    bool customHeard = false;
    dispatcher.addCustomEventListener("", [&](EventCustom*) { customHeard = true; });
    for (const auto& [code, className] :
         {std::pair{Event::Type::TOUCH, "EventTouch"}, std::pair{Event::Type::CUSTOM, "EventCustom"}}) {
        SCOPED_TRACE(className);
        // Heap-made, as a script makes it, so that a read past the plain event is seen.
        auto* plain = new Event(code);
        // Opened right before the dispatch, so the count below covers this pass alone.
        test::LogCapture capture;
        dispatcher.dispatchEvent(plain);
        const auto lines = capture.logLines();
        // Released before the ASSERT, which leaves the test on failure and would otherwise leak
        // the event.
        plain->release();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(className), std::string::npos) << lines[0];
    }
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(customHeard);
}

} // namespace
} // namespace kite
