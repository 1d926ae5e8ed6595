/*
 * Pins down the observable contract of EventDispatcher for fixed-priority listeners: calling
 * order, registration rules, custom events, and above all what happens when listeners are added or
 * removed while a dispatch is running. The fixture gives each test a dispatcher and a journal;
 * recorder() builds a listener that writes its label there, addFixed() registers it and ping()
 * sends the shared event, after which the journal is compared with the expected order. Lifetime is
 * checked in two ways, through reference counts and through a weak_ptr to a token that a
 * listener's callback owns. Those checks depend on draining the autorelease pool first, since the
 * pool otherwise holds a reference of its own.
 */
#include "core/EventDispatcher.h"
#include "base/AutoreleasePool.h"
#include "base/EventCustom.h"
#include "base/EventKeyboard.h"
#include "base/EventListenerCustom.h"
#include "base/EventListenerKeyboard.h"
#include "base/EventListenerMouse.h"
#include "base/EventListenerTouch.h"
#include "base/EventTouch.h"
#include "base/Touch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kite {
namespace {

constexpr const char* kEvent = "ping";

// A dispatcher of its own (enabled) and a journal of who heard what. Listeners are created
// autoreleased; the pool is cleared once they are registered, so the dispatcher holds the
// only reference and the tests can see exactly when it lets go.
class EventDispatcherTest : public ::testing::Test {
protected:
    // Makes the enabled state explicit, because a disabled dispatcher calls nobody and an
    // "expected silence" test would then pass for the wrong reason.
    void SetUp() override { dispatcher.setEnabled(true); }
    // Drops the pool's references while the fixture still exists, so listeners left over from one
    // test do not reach the next one.
    void TearDown() override { drainPool(); }

    // A listener that is neither registered nor retained dies here, so a raw pointer to it must
    // not be used afterwards.
    static void drainPool() { PoolManager::getInstance()->getCurrentPool()->clear(); }

    // A custom listener for kEvent that records its label, then runs the extra step.
    EventListenerCustom* recorder(const std::string& label, std::function<void(EventCustom*)> then = nullptr,
                                  const std::string& eventName = kEvent) {
        // Label and extra step are captured by value because the callback outlives this call; the
        // fixture is captured by pointer and must outlive any dispatch.
        return EventListenerCustom::create(eventName, [this, label, then](EventCustom* event) {
            // Recorded before the extra step runs, so entries made by a nested dispatch come after
            // this listener's own label.
            heard.push_back(label);
            if (then) then(event);
        });
    }

    // The returned pointer is borrowed: it stays valid through the pool's reference until a drain,
    // and after that through the dispatcher's while the listener is registered. Priority 0 is
    // refused, so tests pass a nonzero one.
    EventListenerCustom* addFixed(const std::string& label, int priority,
                                  std::function<void(EventCustom*)> then = nullptr) {
        EventListenerCustom* listener = recorder(label, std::move(then));
        dispatcher.addEventListenerWithFixedPriority(listener, priority);
        return listener;
    }

    void ping() { dispatcher.dispatchCustomEvent(kEvent); }

    // Observes the death of a listener through a token held by its callback.
    static std::function<void(EventCustom*)> holding(const std::shared_ptr<int>& token) {
        // The copy in the lambda keeps the token alive exactly as long as the callback exists.
        // Once the test resets its own shared_ptr, an expired weak_ptr means that the callback has
        // been destroyed.
        return [token](EventCustom*) {};
    }

    EventDispatcher dispatcher;
    std::vector<std::string> heard;
};

using Strings = std::vector<std::string>;

// One registration order and the order in which the labels must be heard. Priority 0 does not
// appear, as the dispatcher does not accept it for fixed listeners.
struct FixedOrderCase {
    const char* name;
    std::vector<int> priorities; // listener i is labelled "p<priority>"
    Strings expected;
};

class FixedPriorityOrderTest : public EventDispatcherTest,
                               public ::testing::WithParamInterface<FixedOrderCase> {};

// Registration order must not matter. In "mixed", 3, -5, 1, -1 are added in that order and heard
// as p-5, p-1, p1, p3: negative priorities come first, then positive ones, both ascending.
TEST_P(FixedPriorityOrderTest, LowestPriorityHearsFirst) {
    for (int priority : GetParam().priorities)
        addFixed(std::string("p").append(std::to_string(priority)), priority);
    ping();
    EXPECT_EQ(heard, GetParam().expected);
}

// The last argument turns the case name into the test's suffix, so names must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Orders, FixedPriorityOrderTest,
    ::testing::Values(FixedOrderCase{"mixed", {3, -5, 1, -1}, {"p-5", "p-1", "p1", "p3"}},
                      FixedOrderCase{"negativeOnly", {-1, -9}, {"p-9", "p-1"}},
                      FixedOrderCase{"positiveOnly", {7, 2}, {"p2", "p7"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventDispatcherTest, PrioritiesAddedLaterAreSortedAtTheNextDispatch) {
    addFixed("p5", 5);
    // This dispatch leaves a list already in order with one entry. The two later additions have to
    // mark it for sorting again, or p-2 and p1 would be heard after p5.
    ping();
    addFixed("p-2", -2);
    addFixed("p1", 1);
    heard.clear();
    ping();
    EXPECT_EQ(heard, (Strings{"p-2", "p1", "p5"}));
}

TEST_F(EventDispatcherTest, SetPriorityReordersFixedListenersOnly) {
    EventListenerCustom* a = addFixed("a", 1);
    addFixed("b", 2);
    // Raising a from 1 to 3 moves it past b, which stays at 2, so the order turns from a, b into
    // b, a.
    dispatcher.setPriority(a, 3);
    ping();
    EXPECT_EQ(heard, (Strings{"b", "a"}));
    EXPECT_EQ(a->getFixedPriority(), 3);

    // Unknown and null listeners change nothing.
    EventListenerCustom* stranger = recorder("stranger");
    // The stranger was never registered, so its priority stays at 0 instead of taking -7.
    dispatcher.setPriority(stranger, -7);
    dispatcher.setPriority(nullptr, 1);
    EXPECT_EQ(stranger->getFixedPriority(), 0);
}

TEST_F(EventDispatcherTest, DisabledDispatcherCallsNobodyButStillRegisters) {
    dispatcher.setEnabled(false);
    EXPECT_FALSE(dispatcher.isEnabled());
    EventListenerCustom* listener = addFixed("a", 1);
    EXPECT_TRUE(listener->isRegistered());
    // An event sent while the dispatcher is disabled is lost, not queued: the journal ends with
    // one "a", from the ping after enabling.
    ping();
    EXPECT_TRUE(heard.empty());

    dispatcher.setEnabled(true);
    ping();
    EXPECT_EQ(heard, Strings{"a"});
}

TEST_F(EventDispatcherTest, StopPropagationKeepsTheEventFromLaterListeners) {
    addFixed("first", -1);
    // The stopper's own label is still recorded, since recorder() writes it before the step that
    // stops the event.
    addFixed("stopper", 1, [](EventCustom* event) { event->stopPropagation(); });
    addFixed("last", 2);
    ping();
    EXPECT_EQ(heard, (Strings{"first", "stopper"}));
}

TEST_F(EventDispatcherTest, DisabledListenersAreSkipped) {
    EventListenerCustom* quiet = addFixed("quiet", 1);
    addFixed("loud", 2);
    // Disabling leaves the listener registered and does not end the walk, so the event goes on to
    // the next priority.
    quiet->setEnabled(false);
    ping();
    EXPECT_EQ(heard, Strings{"loud"});
}

// Follows the reference count through a whole registration. The pool is deliberately not drained,
// so the count is 1 for the pool alone and 2 while the dispatcher holds the listener too.
TEST_F(EventDispatcherTest, RegistrationRulesAndReferences) {
    EventListenerCustom* listener = recorder("a");
    EXPECT_EQ(listener->getReferenceCount(), 1u);

    dispatcher.addEventListenerWithFixedPriority(listener, 0); // 0 is for scene-graph listeners
    EXPECT_FALSE(listener->isRegistered());

    dispatcher.addEventListenerWithFixedPriority(listener, 4);
    EXPECT_TRUE(listener->isRegistered());
    EXPECT_FALSE(listener->isPaused());
    EXPECT_EQ(listener->getNode(), nullptr);
    EXPECT_EQ(listener->getReferenceCount(), 2u);

    dispatcher.addEventListenerWithFixedPriority(listener, 5); // already registered: refused
    dispatcher.addEventListenerWithSceneGraphPriority(listener, nullptr);
    EXPECT_EQ(listener->getFixedPriority(), 4);
    EXPECT_EQ(listener->getReferenceCount(), 2u);
    // A single "a" shows that the refused registrations did not put the listener into a list
    // twice.
    ping();
    EXPECT_EQ(heard, Strings{"a"});

    dispatcher.removeEventListener(listener);
    EXPECT_FALSE(listener->isRegistered());
    EXPECT_EQ(listener->getReferenceCount(), 1u);
    dispatcher.removeEventListener(listener); // not registered: nothing
    dispatcher.removeEventListener(nullptr);
    EXPECT_EQ(listener->getReferenceCount(), 1u);

    // Reusable after removal.
    dispatcher.addEventListenerWithFixedPriority(listener, -1);
    heard.clear();
    ping();
    EXPECT_EQ(heard, Strings{"a"});
}

TEST_F(EventDispatcherTest, UnavailableListenersAreSilentlyRefused) {
    // With no callback set the listener has nothing to call, so it is turned away and no reference
    // is taken: the count stays at the pool's 1.
    auto* keyboard = EventListenerKeyboard::create(); // no callbacks
    dispatcher.addEventListenerWithFixedPriority(keyboard, 1);
    EXPECT_FALSE(keyboard->isRegistered());
    EXPECT_EQ(keyboard->getReferenceCount(), 1u);

    // The helper returns the listener even when registration was refused, so a non-null result
    // does not mean success; isRegistered() tells.
    EventListenerCustom* refused = dispatcher.addCustomEventListener(kEvent, nullptr);
    ASSERT_NE(refused, nullptr);
    EXPECT_FALSE(refused->isRegistered());
}

TEST_F(EventDispatcherTest, CustomEventHelpersCarryUserData) {
    std::vector<int> values;
    EventListenerCustom* listener = dispatcher.addCustomEventListener("score", [&](EventCustom* event) {
        EXPECT_EQ(event->getEventName(), "score");
        EXPECT_EQ(event->getCurrentTarget(), nullptr);
        // Maps missing user data to -1, so that a dispatch without data can be told from one that
        // carries 12.
        values.push_back(event->getUserData() ? *static_cast<int*>(event->getUserData()) : -1);
    });
    EXPECT_TRUE(listener->isRegistered());
    EXPECT_EQ(listener->getFixedPriority(), 1);

    int score = 12;
    // The event carries a bare pointer to score, which has to stay alive for the length of the
    // dispatch. Of these three dispatches two reach the listener, giving 12 and -1; "other" is a
    // different name.
    dispatcher.dispatchCustomEvent("score", &score);
    dispatcher.dispatchCustomEvent("score");
    dispatcher.dispatchCustomEvent("other", &score);
    EXPECT_EQ(values, (std::vector<int>{12, -1}));

    dispatcher.removeCustomEventListeners("score");
    EXPECT_FALSE(listener->isRegistered());
    dispatcher.dispatchCustomEvent("score", &score);
    EXPECT_EQ(values.size(), 2u);
}

// Additions made during a dispatch are held back until it ends. Priority -1 makes this visible:
// late sorts before adder, yet is absent from the first journal and leads the second.
TEST_F(EventDispatcherTest, ListenerAddedInsideACallbackIsHeardFromTheNextDispatch) {
    EventListenerCustom* late = recorder("late");
    addFixed("adder", 1, [&](EventCustom*) {
        if (!late->isRegistered()) dispatcher.addEventListenerWithFixedPriority(late, -1);
    });
    // Must come before the drain, because at this point the pool owns the only reference to late.
    late->retain(); // the test's own reference
    drainPool();
    ASSERT_EQ(late->getReferenceCount(), 1u);

    ping();
    EXPECT_EQ(heard, Strings{"adder"});
    EXPECT_TRUE(late->isRegistered());
    // One reference for the test and one for the dispatcher: moving from pending to registered
    // must not add another.
    EXPECT_EQ(late->getReferenceCount(), 2u);

    heard.clear();
    ping();
    EXPECT_EQ(heard, (Strings{"late", "adder"}));
    // Returns the test's reference only; the dispatcher still owns the registered listener.
    late->release();
}

// The remover has the lower priority number, so it runs first and takes out a listener that the
// same walk has yet to reach. The victim must then be skipped, but its memory has to last until
// the walk no longer refers to it.
TEST_F(EventDispatcherTest, ListenerRemovedInsideACallbackIsReleasedWhenTheDispatchEnds) {
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> alive = token;
    EventListenerCustom* victim = recorder("victim", holding(token));
    // From here on the victim's callback is the token's sole owner.
    token.reset();
    dispatcher.addEventListenerWithFixedPriority(victim, 2);
    addFixed("remover", 1, [&](EventCustom*) {
        dispatcher.removeEventListener(victim);
        EXPECT_FALSE(alive.expired()); // still held until the dispatch is done
    });
    // Without this the pool would keep the victim alive, and the token could not expire when the
    // dispatch ends.
    drainPool();

    ping();
    EXPECT_EQ(heard, Strings{"remover"});
    EXPECT_TRUE(alive.expired());
}

TEST_F(EventDispatcherTest, ListenerAddedAndRemovedDuringADispatchNeverJoins) {
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> alive = token;
    EventListenerCustom* ghost = recorder("ghost", holding(token));
    token.reset();
    bool once = true;
    addFixed("host", 1, [&](EventCustom*) {
        // True for the first call alone. On the second ping ghost has already been destroyed, so
        // touching it again would use a dangling pointer.
        if (!std::exchange(once, false)) return;
        dispatcher.addEventListenerWithFixedPriority(ghost, 2);
        dispatcher.removeEventListener(ghost);
    });
    ghost->retain(); // the test's own reference
    drainPool();

    ping();
    EXPECT_FALSE(ghost->isRegistered());
    EXPECT_EQ(ghost->getReferenceCount(), 1u); // the pending entry gave its reference back
    ghost->release();
    EXPECT_TRUE(alive.expired());
    heard.clear();
    ping();
    EXPECT_EQ(heard, Strings{"host"});
}

// Covers a listener that is erased by an inner dispatch while its own callback is still on the
// stack. The outer dispatch has to hold it until the callback returns, or the code after the
// nested ping would run on destroyed captures.
TEST_F(EventDispatcherTest, ListenerThatRemovesItselfSurvivesANestedCleanUp) {
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> alive = token;
    EventListenerCustom* self = nullptr;
    int depth = 0;
    // self is captured by reference because it is assigned after the lambda is built; token is
    // captured by value so that it lives and dies with the callback.
    self = addFixed("self", 1, [&, token](EventCustom*) {
        // Ends the recursion should the nested ping ever call this listener again; the count of
        // "self" below would then show 2.
        if (depth++ > 0) return;
        dispatcher.removeEventListener(self);
        ping();               // the nested clean-up erases this listener
        EXPECT_EQ(*token, 0); // its callback (and what it holds) is still intact
        EXPECT_FALSE(alive.expired());
    });
    token.reset();
    addFixed("other", 2);
    drainPool();

    ping();
    EXPECT_TRUE(alive.expired());
    EXPECT_EQ(heard.front(), "self");
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "self"), 1);
    // At least one, not an exact number: the nested ping reaches "other", and whether the outer
    // walk also does so is left open here.
    EXPECT_GE(std::count(heard.begin(), heard.end(), "other"), 1);

    heard.clear();
    ping();
    EXPECT_EQ(heard, Strings{"other"});
}

// Here the id being walked loses its last listener in a nested dispatch, and a further removal
// then searches the remaining lists. Neither may disturb the outer walk, nor the unrelated
// listener registered under kEvent.
TEST_F(EventDispatcherTest, ListsEmptiedByANestedDispatchOutliveTheOuterWalk) {
    EventListenerCustom* other = addFixed("other", 1, nullptr);
    EventListenerCustom* other2 = EventListenerCustom::create("elsewhere", [](EventCustom*) {});
    dispatcher.addEventListenerWithFixedPriority(other2, 1);
    EventListenerCustom* only = nullptr;
    only = EventListenerCustom::create("solo", [&](EventCustom*) {
        heard.push_back("only");
        dispatcher.removeEventListener(only);
        dispatcher.dispatchCustomEvent("solo"); // erases it: the id's lists are now empty
        // other2 belongs to a different id, so finding it means going through the dispatcher's
        // other lists while "solo" is still being dispatched.
        dispatcher.removeEventListener(other2); // a removal that walks past the emptied lists
    });
    dispatcher.addEventListenerWithFixedPriority(only, 1);

    dispatcher.dispatchCustomEvent("solo");
    EXPECT_EQ(heard, Strings{"only"});
    EXPECT_FALSE(other2->isRegistered());
    EXPECT_TRUE(other->isRegistered());
    dispatcher.dispatchCustomEvent("solo");
    EXPECT_EQ(heard, Strings{"only"});
}

// Being pending is tied to the outermost dispatch, not the innermost. The first ping gives outer,
// then inner, which registers late, then outer again from the nested ping; late stays silent
// although its registration came before that nested ping.
TEST_F(EventDispatcherTest, PendingListenersJoinWhenTheOutermostDispatchEnds) {
    EventListenerCustom* late = recorder("late");
    int outerCalls = 0;
    addFixed("outer", 1, [&](EventCustom*) {
        // The first call sees 0 and runs the nested dispatches; the call made by the nested ping
        // sees 1 and returns.
        if (outerCalls++ > 0) return;
        dispatcher.dispatchCustomEvent("inner");
        // The nested dispatch has ended, the outer one has not: still pending.
        dispatcher.dispatchCustomEvent(kEvent);
    });
    dispatcher.addEventListenerWithFixedPriority(recorder(
                                                     "inner",
                                                     [&](EventCustom*) {
                                                         if (!late->isRegistered())
                                                             dispatcher.addEventListenerWithFixedPriority(
                                                                 late, 5);
                                                     },
                                                     "inner"),
                                                 1);
    ping();
    EXPECT_EQ(heard, (Strings{"outer", "inner", "outer"}));

    heard.clear();
    // Any value above 0 makes the outer callback return at once, so the next ping has no nested
    // dispatches and its journal shows just outer and then late (priority 5).
    outerCalls = 1;
    ping();
    EXPECT_EQ(heard, (Strings{"outer", "late"}));
}

TEST_F(EventDispatcherTest, RemoveForTypeRemovesOnlyThatKind) {
    bool keyHeard = false;
    auto* keyboard = EventListenerKeyboard::create();
    // A callback is needed for registration to be accepted at all, and the flag later shows
    // whether a key event still arrives.
    keyboard->onKeyPressed = [&](EventKeyboard::KeyCode, Event*) { keyHeard = true; };
    dispatcher.addEventListenerWithFixedPriority(keyboard, 1);
    // Accepted without any callback set here, unlike the keyboard listener, as the isRegistered()
    // check further down requires.
    auto* mouse = EventListenerMouse::create();
    dispatcher.addEventListenerWithFixedPriority(mouse, 1);
    EventListenerCustom* custom = addFixed("custom", 1);

    dispatcher.removeEventListenersForType(EventListener::Type::CUSTOM); // not a removable type
    dispatcher.removeEventListenersForType(EventListener::Type::FOCUS);
    EXPECT_TRUE(custom->isRegistered());

    dispatcher.removeEventListenersForType(EventListener::Type::KEYBOARD);
    EXPECT_FALSE(keyboard->isRegistered());
    EXPECT_TRUE(mouse->isRegistered());
    // Sending a real key event checks that the listener is gone from dispatching too, not merely
    // flagged as unregistered.
    EventKeyboard key(1, true);
    dispatcher.dispatchEvent(&key);
    EXPECT_FALSE(keyHeard);
}

TEST_F(EventDispatcherTest, RemoveAllKeepsInternalCustomListenersUntilDestruction) {
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> alive = token;
    // Created on the heap and ended with release(), so the test decides when the dispatcher dies
    // and can look at the token right after.
    auto* owned = new EventDispatcher();
    EventListenerCustom* background =
        owned->addCustomEventListener("event_come_to_background", [token](EventCustom*) {});
    EventListenerCustom* ordinary = owned->addCustomEventListener("game_over", [](EventCustom*) {});
    token.reset();
    drainPool();
    // Retained after the drain, which is possible because the dispatcher still holds it. This
    // keeps ordinary readable once removeAllEventListeners() has let go; the count of 1 below is
    // this reference.
    ordinary->retain();

    owned->removeAllEventListeners();
    EXPECT_TRUE(background->isRegistered());
    EXPECT_FALSE(ordinary->isRegistered());
    EXPECT_EQ(ordinary->getReferenceCount(), 1u);

    owned->release();
    // The background listener survived the general removal, so its callback, and with it the
    // token, goes away only with the dispatcher.
    EXPECT_TRUE(alive.expired());
    ordinary->release();
}

// The pending listener uses an id of its own, so at the time of the removal it exists just in the
// pending set and not in any list. Clearing the lists alone would let it join after the dispatch.
TEST_F(EventDispatcherTest, RemoveAllDuringADispatchAlsoDropsPendingListeners) {
    EventListenerCustom* late = recorder("late", nullptr, "fresh_id");
    addFixed("host", 1, [&](EventCustom*) {
        dispatcher.addEventListenerWithFixedPriority(late, 1);
        dispatcher.removeAllEventListeners();
    });
    late->retain();
    ping();
    EXPECT_FALSE(late->isRegistered());
    EXPECT_EQ(late->getReferenceCount(), 2u); // the pool's and the test's

    heard.clear();
    // The host was removed as well, so this ping does not run its callback and cannot register
    // late a second time.
    ping();
    dispatcher.dispatchCustomEvent("fresh_id");
    EXPECT_TRUE(heard.empty());
    late->release();
}

// Listeners are filed under string ids, so a custom event or custom listener can share an id with
// a built-in kind. Matching ids must not be enough: handing a custom event to a touch or key
// callback would treat it as the wrong event class.
TEST_F(EventDispatcherTest, CustomEventsBorrowingBuiltInIdsAreHarmless) {
    bool called = false;
    auto* oneByOne = EventListenerTouchOneByOne::create();
    oneByOne->onTouchBegan = [&](Touch*, Event*) {
        called = true;
        return true;
    };
    dispatcher.addEventListenerWithFixedPriority(oneByOne, 1);
    auto* keyboard = EventListenerKeyboard::create();
    keyboard->onKeyPressed = [&](EventKeyboard::KeyCode, Event*) { called = true; };
    dispatcher.addEventListenerWithFixedPriority(keyboard, 1);

    dispatcher.dispatchCustomEvent(EventListenerTouchOneByOne::LISTENER_ID);
    dispatcher.dispatchCustomEvent(EventListenerKeyboard::LISTENER_ID);
    EXPECT_FALSE(called);

    // And a custom listener named like the touch id does not take touches.
    dispatcher.addCustomEventListener(EventListenerTouchOneByOne::LISTENER_ID,
                                      [&](EventCustom*) { called = true; });
    // The event code is left at its default, which has to arrive as a began event, since that is
    // the one callback oneByOne has.
    Touch touch;
    EventTouch event;
    event.setTouches({&touch});
    dispatcher.dispatchEvent(&event);
    EXPECT_TRUE(called); // the real one-by-one listener claimed it
    called = false;
    // With the real touch listener gone, the custom listener is the last one under the touch id,
    // so any call now would have to come from it.
    dispatcher.removeEventListener(oneByOne);
    dispatcher.dispatchEvent(&event);
    EXPECT_FALSE(called);
}

} // namespace
} // namespace kite
