/*
 * Exercises the event listener kinds together with the events they receive. Listeners come from
 * static create calls that leave their one reference with the autorelease pool, so test bodies
 * hold plain pointers and the fixture empties the pool afterwards. Events mostly live on the stack
 * and are handed straight to a listener's generic callback, which has to recognise the concrete
 * event, pick the matching typed callback and skip empty ones. Further tests cover cloning, events
 * whose id or type code does not fit their class, and the plain data kept by the mouse, touch and
 * custom event objects.
 */
#include "base/AutoreleasePool.h"
#include "base/EventAcceleration.h"
#include "base/EventCustom.h"
#include "base/EventFocus.h"
#include "base/EventKeyboard.h"
#include "base/EventListenerAcceleration.h"
#include "base/EventListenerCustom.h"
#include "base/EventListenerFocus.h"
#include "base/EventListenerKeyboard.h"
#include "base/EventListenerMouse.h"
#include "base/EventListenerTouch.h"
#include "base/EventMouse.h"
#include "base/EventTouch.h"
#include "base/Touch.h"
#include "core/Director.h"
#include "support/FrameStepper.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kite {

namespace {

class EventListenerTest : public ::testing::Test {
protected:
    // Runs after the test body has returned, so locals that the callbacks captured by reference
    // are already gone. Dropping the listeners here is fine as long as nothing delivers an event
    // to them any more.
    void TearDown() override { PoolManager::getInstance()->getCurrentPool()->clear(); }

    // Runs the listener's generic callback as the dispatcher would.
    static void deliver(EventListener* listener, Event* event) {
        // A failed ASSERT leaves just this helper, not the calling test, so the caller's later
        // expectations still run. The check is needed because calling an empty std::function
        // throws.
        ASSERT_TRUE(listener->getEventCallback());
        listener->getEventCallback()(event);
    }
};

// A custom listener has no fixed id: the event name given to create becomes its id, which is why
// the last row expects "game_over".
TEST_F(EventListenerTest, NewListenersAreUnregisteredPausedAndEnabledWithTheirKindAndId) {
    struct Case {
        EventListener* listener;
        EventListener::Type type;
        const char* id;
    };
    // All seven listeners are made while the table is initialised, so they sit in the pool side by
    // side until TearDown.
    const Case cases[] = {
        {EventListenerTouchOneByOne::create(), EventListener::Type::TOUCH_ONE_BY_ONE,
         "__cc_touch_one_by_one"},
        {EventListenerTouchAllAtOnce::create(), EventListener::Type::TOUCH_ALL_AT_ONCE,
         "__cc_touch_all_at_once"},
        {EventListenerKeyboard::create(), EventListener::Type::KEYBOARD, "__cc_keyboard"},
        {EventListenerMouse::create(), EventListener::Type::MOUSE, "__cc_mouse"},
        {EventListenerAcceleration::create(nullptr), EventListener::Type::ACCELERATION, "__cc_acceleration"},
        {EventListenerFocus::create(), EventListener::Type::FOCUS, "__cc_focus_event"},
        {EventListenerCustom::create("game_over", nullptr), EventListener::Type::CUSTOM, "game_over"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NE(c.listener, nullptr);
        EXPECT_EQ(c.listener->getType(), c.type);
        EXPECT_EQ(c.listener->getListenerID(), c.id);
        EXPECT_FALSE(c.listener->isRegistered());
        EXPECT_TRUE(c.listener->isPaused());
        EXPECT_TRUE(c.listener->isEnabled());
        EXPECT_EQ(c.listener->getReferenceCount(), 1u); // the pool's
    }
    // Checked apart from the table because no listener above carries this id.
    EXPECT_EQ(kGameControllerListenerID, "__cc_controller");
}

// The rules differ by kind. One-by-one touch needs onTouchBegan, and onTouchMoved alone is not
// enough. For all-at-once touch and keyboard a single callback such as cancelled or released will
// do. Mouse and acceleration listeners are available even with no callback, while focus and custom
// ones need theirs.
TEST_F(EventListenerTest, CheckAvailableNeedsTheCallbacksOfTheKind) {
    struct Case {
        const char* name;
        // A factory instead of a finished listener, so that each one is created inside the loop,
        // under the trace that names its case.
        std::function<EventListener*()> make;
        bool available;
    };
    const Case cases[] = {
        {"one by one, no callbacks", [] { return EventListenerTouchOneByOne::create(); }, false},
        {"one by one, moved only",
         [] {
             auto* l = EventListenerTouchOneByOne::create();
             l->onTouchMoved = [](Touch*, Event*) {};
             return l;
         },
         false},
        {"one by one, began only",
         [] {
             auto* l = EventListenerTouchOneByOne::create();
             l->onTouchBegan = [](Touch*, Event*) { return true; };
             return l;
         },
         true},
        {"all at once, no callbacks", [] { return EventListenerTouchAllAtOnce::create(); }, false},
        {"all at once, cancelled only",
         [] {
             auto* l = EventListenerTouchAllAtOnce::create();
             l->onTouchesCancelled = [](const std::vector<Touch*>&, Event*) {};
             return l;
         },
         true},
        {"keyboard, no callbacks", [] { return EventListenerKeyboard::create(); }, false},
        {"keyboard, released only",
         [] {
             auto* l = EventListenerKeyboard::create();
             l->onKeyReleased = [](EventKeyboard::KeyCode, Event*) {};
             return l;
         },
         true},
        {"mouse, no callbacks", [] { return EventListenerMouse::create(); }, true},
        {"acceleration, empty callback", [] { return EventListenerAcceleration::create(nullptr); }, true},
        {"focus, no callback", [] { return EventListenerFocus::create(); }, false},
        {"focus, callback",
         [] {
             auto* l = EventListenerFocus::create();
             l->onFocusChanged = [](ui::Widget*, ui::Widget*) {};
             return l;
         },
         true},
        {"custom, empty callback", [] { return EventListenerCustom::create("e", nullptr); }, false},
        {"custom, callback", [] { return EventListenerCustom::create("e", [](EventCustom*) {}); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventListener* listener = c.make();
        EXPECT_EQ(listener->checkAvailable(), c.available);
        // A clone is as available as its source.
        EventListener* copy = listener->clone();
        // An ASSERT, because the next line dereferences the copy.
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->checkAvailable(), c.available);
    }
}

TEST_F(EventListenerTest, KeyboardEventsReachTheCallbackOfTheirState) {
    std::vector<std::string> calls;
    auto* listener = EventListenerKeyboard::create();
    // Only the release callback is set at first, so the first delivery meets a listener that has a
    // callback, but none for the pressed state.
    listener->onKeyReleased = [&](EventKeyboard::KeyCode code, Event*) {
        calls.push_back(std::string("up").append(std::to_string(code)));
    };

    EventKeyboard pressed(7, true);
    deliver(listener, &pressed); // no pressed callback: nothing
    EXPECT_TRUE(calls.empty());

    listener->onKeyPressed = [&](EventKeyboard::KeyCode code, Event* event) {
        // Compares addresses: the callback has to get the very event that was delivered, not a
        // copy of it.
        EXPECT_EQ(event, &pressed);
        calls.push_back(std::string("down").append(std::to_string(code)));
    };
    deliver(listener, &pressed);
    // A negative code shows that key codes pass through unchanged: -3 ends up as "up-3".
    EventKeyboard released(-3, false);
    deliver(listener, &released);
    // Two entries for three deliveries, since the first press found no callback and was not kept
    // for later.
    EXPECT_EQ(calls, (std::vector<std::string>{"down7", "up-3"}));
}

TEST_F(EventListenerTest, MouseEventTypesPickTheirCallback) {
    std::string called;
    auto* listener = EventListenerMouse::create();
    // The callbacks append instead of assigning, so a callback run twice would show up as
    // "downdown" and two different ones as "downup".
    listener->onMouseDown = [&](EventMouse*) { called += "down"; };
    listener->onMouseUp = [&](EventMouse*) { called += "up"; };
    listener->onMouseMove = [&](EventMouse*) { called += "move"; };
    listener->onMouseScroll = [&](EventMouse* event) {
        // The cast to int drops the decimals: -2.0f is recorded as "scroll-2".
        called.append("scroll").append(std::to_string(int(event->getScrollY())));
    };

    // The type is a plain int so that the table can hold values outside the four handled ones. For
    // 0, 5 and -1 no callback may run, hence the empty expectations.
    const struct {
        int type;
        const char* expected;
    } cases[] = {{0, ""}, {1, "down"}, {2, "up"}, {3, "move"}, {4, "scroll-2"}, {5, ""}, {-1, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        called.clear();
        EventMouse event(static_cast<EventMouse::MouseEventType>(c.type));
        // Set for each type, though only the scroll callback reads it; the other results must not
        // be affected by scroll data.
        event.setScrollData(0.5f, -2.0f);
        deliver(listener, &event);
        EXPECT_EQ(called, c.expected);
        EXPECT_EQ(static_cast<int>(event.getMouseEventType()), c.type); // carried as given
    }
}

TEST_F(EventListenerTest, MouseEventFields) {
    EventMouse event(EventMouse::MouseEventType::MOVE);
    // Until a button is set the event reports -1, which keeps "no button" apart from button 0.
    EXPECT_EQ(event.getMouseButton(), -1);
    EXPECT_EQ(event.getCursorX(), 0.0f);
    EXPECT_EQ(event.getScrollX(), 0.0f);
    event.setMouseButton(2);
    event.setCursorPosition(3.5f, 4.5f);
    event.setScrollData(-1.0f, 1.0f);
    EXPECT_EQ(event.getMouseButton(), 2);
    EXPECT_EQ(event.getCursorX(), 3.5f);
    EXPECT_EQ(event.getCursorY(), 4.5f);
    EXPECT_EQ(event.getScrollX(), -1.0f);
    EXPECT_EQ(event.getScrollY(), 1.0f);
    EXPECT_EQ(event.getType(), Event::Type::MOUSE);
}

TEST_F(EventListenerTest, AccelerationEventCarriesItsOwnCopyOfTheSample) {
    Acceleration sample;
    sample.x = 0.25;
    sample.y = -1.0;
    sample.z = 9.5;
    sample.timestamp = 12.0;
    EventAcceleration event(sample);
    // If the event merely pointed at the sample, the callback below would see x as 100 instead of
    // 0.25.
    sample.x = 100.0; // the event keeps what it was given

    Acceleration* seen = nullptr;
    auto* listener = EventListenerAcceleration::create([&](Acceleration* acc, Event* e) {
        EXPECT_EQ(e, &event);
        // Keeps the pointer beyond the callback. That works here because the event it was
        // delivered with stays in scope until the end of the test.
        seen = acc;
    });
    deliver(listener, &event);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->x, 0.25);
    EXPECT_EQ(seen->y, -1.0);
    EXPECT_EQ(seen->z, 9.5);
    EXPECT_EQ(seen->timestamp, 12.0);
    EXPECT_NE(seen, &sample);

    // An empty callback is skipped, also in a clone.
    auto* empty = EventListenerAcceleration::create(nullptr);
    // No expectation follows: it is enough that the call returns, as invoking the empty
    // std::function would throw std::bad_function_call.
    deliver(empty, &event);
    auto* copy = listener->clone();
    // Reset first, so that a non-null value afterwards can only come from the clone's callback.
    seen = nullptr;
    deliver(copy, &event);
    EXPECT_NE(seen, nullptr);
}

TEST_F(EventListenerTest, FocusCallbackGetsTheLosingWidgetFirst) {
    // Widgets are only pointers here: the event never looks into them.
    int losingSlot = 0, gettingSlot = 0;
    // The two ints merely supply distinct, valid addresses. Nothing may dereference these pointers
    // as widgets.
    auto* losing = reinterpret_cast<ui::Widget*>(&losingSlot);
    auto* getting = reinterpret_cast<ui::Widget*>(&gettingSlot);
    EventFocus event(losing, getting);
    EXPECT_EQ(event.getWidgetLosingFocus(), losing);
    EXPECT_EQ(event.getWidgetGettingFocus(), getting);

    std::vector<ui::Widget*> seen;
    auto* listener = EventListenerFocus::create();
    listener->onFocusChanged = [&](ui::Widget* lose, ui::Widget* get) { seen = {lose, get}; };
    // Delivered through a clone, so the test covers the copied callback as well as the order of
    // the arguments.
    deliver(listener->clone(), &event);
    EXPECT_EQ(seen, (std::vector<ui::Widget*>{losing, getting}));
}

TEST_F(EventListenerTest, CustomEventCarriesNameAndUserData) {
    int payload = 42;
    EventCustom event("score_changed");
    EXPECT_EQ(event.getUserData(), nullptr);
    event.setUserData(&payload);

    EventCustom* seen = nullptr;
    auto* listener = EventListenerCustom::create("score_changed", [&](EventCustom* e) { seen = e; });
    deliver(listener, &event);
    ASSERT_EQ(seen, &event);
    EXPECT_EQ(seen->getEventName(), "score_changed");
    // User data travels as an untyped pointer, so the reader has to cast it back to the type that
    // was stored, here int.
    EXPECT_EQ(*static_cast<int*>(seen->getUserData()), 42);

    EventListenerCustom* copy = listener->clone();
    EXPECT_EQ(copy->getListenerID(), "score_changed");
    seen = nullptr;
    deliver(copy, &event);
    EXPECT_EQ(seen, &event);
}

// One listener of each typed kind (autoreleased), every callback of which sets `called`.
struct CallingListeners {
    // The lambdas hold a reference to the caller's flag, so the flag must outlive the last
    // delivery to these listeners.
    CallingListeners(bool& called, const std::string& customName) {
        keyboard->onKeyPressed = [&called](EventKeyboard::KeyCode, Event*) { called = true; };
        keyboard->onKeyReleased = [&called](EventKeyboard::KeyCode, Event*) { called = true; };
        // The four mouse callbacks share one type, so a loop over pointers to the members can fill
        // them all.
        for (auto* callback :
             {&mouse->onMouseDown, &mouse->onMouseUp, &mouse->onMouseMove, &mouse->onMouseScroll})
            *callback = [&called](EventMouse*) { called = true; };
        acceleration = EventListenerAcceleration::create([&called](Acceleration*, Event*) { called = true; });
        focus->onFocusChanged = [&called](ui::Widget*, ui::Widget*) { called = true; };
        custom = EventListenerCustom::create(customName, [&called](EventCustom*) { called = true; });
    }
    // Member initialisers run before the constructor body, so keyboard, mouse and focus already
    // exist when the body sets their callbacks. The acceleration and custom listeners take their
    // callback in create and are therefore made in the body.
    EventListenerKeyboard* keyboard = EventListenerKeyboard::create();
    EventListenerMouse* mouse = EventListenerMouse::create();
    EventListenerAcceleration* acceleration = nullptr;
    EventListenerFocus* focus = EventListenerFocus::create();
    EventListenerCustom* custom = nullptr;
};

// An id is only a string, and a custom event may use the same one as a built-in kind. The typed
// listeners must therefore look at the event itself before treating it as theirs.
TEST_F(EventListenerTest, TypedCallbacksIgnoreCustomEventsThatBorrowTheirId) {
    bool called = false;
    const CallingListeners listeners(called, "__cc_keyboard");

    EventCustom borrowed("__cc_keyboard");
    // The casts give the braced list one element type, which the range loop needs to deduce it.
    for (EventListener* listener :
         {static_cast<EventListener*>(listeners.keyboard), static_cast<EventListener*>(listeners.mouse),
          static_cast<EventListener*>(listeners.acceleration),
          static_cast<EventListener*>(listeners.focus)}) {
        deliver(listener, &borrowed);
    }
    // The opposite mix-up: a real keyboard event delivered to a custom listener registered under
    // the keyboard id.
    EventKeyboard key(1, true);
    deliver(listeners.custom, &key);
    EXPECT_FALSE(called);
}

// Here the type code matches the listener but the object is a bare Event, so trusting the code
// alone would lead to a bad downcast. The listener has to skip the event and log one line naming
// the class it expected.
TEST_F(EventListenerTest, PlainEventsWithAnotherKindsCodeAreIgnoredWithALogLine) {
    bool called = false;
    const CallingListeners listeners(called, "x");
    const struct {
        EventListener* listener;
        Event::Type code;
        const char* className;
    } cases[] = {
        {listeners.keyboard, Event::Type::KEYBOARD, "EventKeyboard"},
        {listeners.mouse, Event::Type::MOUSE, "EventMouse"},
        {listeners.acceleration, Event::Type::ACCELERATION, "EventAcceleration"},
        {listeners.focus, Event::Type::FOCUS, "EventFocus"},
        {listeners.custom, Event::Type::CUSTOM, "EventCustom"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className);
        // Heap-made, as a script makes it, so that a read past the plain event is seen.
        auto* plain = new Event(c.code);
        // Made anew in each round, so the count of one line below covers this delivery alone.
        test::LogCapture capture;
        deliver(c.listener, plain);
        const auto lines = capture.logLines();
        // The event never went to the pool, so it is released by hand, and before the ASSERT
        // below, which could leave the test early.
        plain->release();
        EXPECT_FALSE(called);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.className), std::string::npos) << lines[0];
    }
}

TEST_F(EventListenerTest, ClonesAreFreshAndKeepTheCallbacks) {
    auto* source = EventListenerTouchOneByOne::create();
    int began = 0;
    // Counts the call and returns true in one expression, since the incremented count is above
    // zero.
    source->onTouchBegan = [&](Touch*, Event*) { return ++began > 0; };
    source->setSwallowTouches(true);
    // Paused, registered and enabled are all moved away from their defaults, so a clone that
    // copied them would fail the checks below. Swallowing is a setting rather than state, and is
    // expected to carry over.
    source->setPaused(false);
    source->setRegistered(true);
    source->setEnabled(false);
    source->setFixedPriority(4);

    EventListenerTouchOneByOne* copy = source->clone();
    EXPECT_TRUE(copy->isSwallowTouches());
    EXPECT_FALSE(copy->isRegistered());
    EXPECT_TRUE(copy->isPaused());
    EXPECT_TRUE(copy->isEnabled());
    // Null arguments are fine because the lambda ignores both. The count of 1 shows that the clone
    // shares the captured variable with its source.
    EXPECT_TRUE(copy->onTouchBegan(nullptr, nullptr));
    EXPECT_EQ(began, 1);
    EXPECT_FALSE(copy->onTouchMoved);
    // Takes back the flag set by hand above, so the source is no longer marked as registered when
    // TearDown drops it.
    source->setRegistered(false);
}

TEST_F(EventListenerTest, TouchEventDefaults) {
    EventTouch event;
    EXPECT_EQ(event.getType(), Event::Type::TOUCH);
    EXPECT_EQ(event.getEventCode(), EventTouch::EventCode::BEGAN);
    EXPECT_TRUE(event.getTouches().empty());
    EXPECT_FALSE(event.isStopped());
    EXPECT_EQ(event.getCurrentTarget(), nullptr);

    Touch a, b;
    event.setTouches({&a, &b});
    event.setEventCode(EventTouch::EventCode::CANCELLED);
    // Compares pointers, so the event has to return the same touches in the same order.
    EXPECT_EQ(event.getTouches(), (std::vector<Touch*>{&a, &b}));
    EXPECT_EQ(event.getEventCode(), EventTouch::EventCode::CANCELLED);
    event.stopPropagation();
    EXPECT_TRUE(event.isStopped());
}

TEST_F(EventListenerTest, TouchKeepsItsStartAndLastTwoPoints) {
    Touch touch;
    EXPECT_EQ(touch.getID(), 0);
    EXPECT_TRUE(touch.getLocationInView().equals(Vec2(0, 0)));

    // The first call fixes the start point, and the previous point becomes the location held
    // before it, here the initial (0, 0).
    touch.setTouchInfo(3, 10.0f, 20.0f);
    EXPECT_TRUE(touch.getStartLocationInView().equals(Vec2(10, 20)));
    EXPECT_TRUE(touch.getPreviousLocationInView().equals(Vec2(0, 0)));
    touch.setTouchInfo(3, 15.0f, 25.0f);
    // The id changes to 4, yet the start stays at (10, 20): it belongs to the first setTouchInfo
    // call, not to the id. The previous point moves on to (15, 25).
    touch.setTouchInfo(4, 40.0f, 5.0f);

    EXPECT_EQ(touch.getID(), 4);
    EXPECT_TRUE(touch.getStartLocationInView().equals(Vec2(10, 20)));
    EXPECT_TRUE(touch.getPreviousLocationInView().equals(Vec2(15, 25)));
    EXPECT_TRUE(touch.getLocationInView().equals(Vec2(40, 5)));

    test::FrameStepper stepper; // a Director for the conversion, purged afterwards
    Director* director = stepper.director();
    // The expected points come from the Director's own conversion, so the test does not depend on
    // the window size.
    const Vec2 location = director->convertToGL(Vec2(40, 5));
    const Vec2 previous = director->convertToGL(Vec2(15, 25));
    EXPECT_TRUE(touch.getLocation().equals(location));
    EXPECT_TRUE(touch.getPreviousLocation().equals(previous));
    EXPECT_TRUE(touch.getStartLocation().equals(director->convertToGL(Vec2(10, 20))));
    // The delta is the current minus the previous point, both taken after conversion, not in view
    // coordinates.
    EXPECT_TRUE(touch.getDelta().equals(Vec2(location.x - previous.x, location.y - previous.y)));
}

} // namespace
} // namespace kite
