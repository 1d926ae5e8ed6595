/*
 * Drives an InputDelegate with touch, key and acceleration events and compares the handler calls
 * with an expected list of strings. RecordingDelegate and the witness listeners append to the one
 * log of the fixture, so a single equality check proves which handlers ran, how often and in what
 * order. Touches enter through the injector, while keys and acceleration are dispatched directly
 * as events. The accelerometer tests also watch the device switch and a user count shared between
 * delegates, and the last tests destroy a delegate, the Director or an owning node while input is
 * still switched on.
 */
#include "scene/SceneFixture.h"

#include "base/EventAcceleration.h"
#include "base/EventKeyboard.h"
#include "base/EventListenerTouch.h"
#include "base/Touch.h"
#include "core/EventDispatcher.h"
#include "kit/TouchInjector.h"
#include "platform/Accelerometer.h"
#include "scene/ComController.h"
#include "scene/InputDelegate.h"

#include <functional>
#include <memory>

namespace kite::test {
namespace {

using studio::InputDelegate;

// Writes down each handler call, with the touch ids of the touch handlers.
class RecordingDelegate : public InputDelegate {
public:
    // The log is held by reference and must outlive the delegate; the name matters only when
    // several delegates share a log.
    explicit RecordingDelegate(std::vector<std::string>& log, std::string name = "delegate")
        : _log(log), _name(std::move(name)) {}

    void onAcceleration(Acceleration* acceleration, Event*) override {
        // The cast keeps the entry short: x = 2.0 is written as "acceleration 2", where to_string
        // on the double would give "2.000000".
        add("acceleration " + std::to_string(static_cast<int>(acceleration->x)));
    }
    void onKeyPressed(EventKeyboard::KeyCode key, Event*) override { add("pressed " + std::to_string(key)); }
    void onKeyReleased(EventKeyboard::KeyCode key, Event*) override {
        add("released " + std::to_string(key));
    }
    bool onTouchBegan(Touch* touch, Event* event) override {
        add("began " + std::to_string(touch->getID()));
        // The base class decides the claim. Its answer goes into a local before whenBegan runs,
        // because that callback may delete this object and no member may be read afterwards.
        const bool claimed = InputDelegate::onTouchBegan(touch, event);
        if (whenBegan) whenBegan();
        return claimed;
    }
    void onTouchMoved(Touch* touch, Event*) override { add("moved " + std::to_string(touch->getID())); }
    void onTouchEnded(Touch* touch, Event*) override { add("ended " + std::to_string(touch->getID())); }
    void onTouchCancelled(Touch* touch, Event*) override {
        add("cancelled " + std::to_string(touch->getID()));
    }
    void onTouchesBegan(const std::vector<Touch*>& touches, Event*) override {
        add("touches began", touches);
    }
    void onTouchesMoved(const std::vector<Touch*>& touches, Event*) override {
        add("touches moved", touches);
    }
    void onTouchesEnded(const std::vector<Touch*>& touches, Event*) override {
        add("touches ended", touches);
    }
    void onTouchesCancelled(const std::vector<Touch*>& touches, Event*) override {
        add("touches cancelled", touches);
    }

    // Runs inside onTouchBegan, after the call is written down.
    std::function<void()> whenBegan;

private:
    // The default name doubles as the marker for no prefix, so a lone delegate writes "began 1"
    // while one named "first" writes "first began 1".
    void add(const std::string& call) { _log.push_back(_name == "delegate" ? call : _name + " " + call); }
    void add(const std::string& call, const std::vector<Touch*>& touches) {
        std::string text = call;
        // Ids follow in the order of the vector, so one call with several touches is still a
        // single log entry.
        for (Touch* touch : touches) text += " " + std::to_string(touch->getID());
        add(text);
    }

    // A reference rather than a copy, so entries can still be checked after the delegate is
    // destroyed.
    std::vector<std::string>& _log;
    std::string _name;
};

class InputDelegateTest : public SceneTest {
protected:
    void TearDown() override {
        // The accelerometer dispatcher is a singleton; dropping it here keeps a device left
        // switched on from leaking into the next test.
        platform::AccelerometerDispatcher::destroyInstance();
        SceneTest::TearDown();
    }

    EventDispatcher* dispatcher() const { return stepper.director()->getEventDispatcher(); }

    // A one-by-one listener at a fixed priority that writes "<name> began <id>" and claims
    // nothing.
    EventListener* addWitness(const std::string& name, int priority) {
        auto* listener = EventListenerTouchOneByOne::create();
        // The name is captured by value because the listener outlives this call. Returning false
        // lets the touch travel on, so the place of this entry in the log shows whether the
        // witness ran before or after the delegate.
        listener->onTouchBegan = [this, name](Touch* touch, Event*) {
            log.push_back(name + " began " + std::to_string(touch->getID()));
            return false;
        };
        dispatcher()->addEventListenerWithFixedPriority(listener, priority);
        return listener;
    }

    // Both halves use the same id. A one-by-one listener hears the end only if it claimed the
    // beginning.
    void tap(int id) {
        touches.injectTouchBegan(id, 10, 10);
        touches.injectTouchEnded(id, 10, 10);
    }

    void press(EventKeyboard::KeyCode key) {
        EventKeyboard down(key, true);
        dispatcher()->dispatchEvent(&down);
        EventKeyboard up(key, false);
        dispatcher()->dispatchEvent(&up);
    }

    // The event goes straight to the dispatcher and bypasses the device, so whether it is heard
    // depends on the delegate's listener and not on the device switch.
    void shake(double x) {
        Acceleration sample;
        sample.x = x;
        EventAcceleration event(sample);
        dispatcher()->dispatchEvent(&event);
    }

    static bool deviceAccelerometerOn() {
        return platform::AccelerometerDispatcher::getInstance()->isAccelerometerEnabled();
    }

    std::vector<std::string> log;
    TouchInjector touches;
};

TEST_F(InputDelegateTest, StartsWithEverythingOffAndTheDocumentedDefaults) {
    InputDelegate delegate;
    EXPECT_FALSE(delegate.isTouchEnabled());
    EXPECT_FALSE(delegate.isAccelerometerEnabled());
    EXPECT_FALSE(delegate.isKeypadEnabled());
    EXPECT_EQ(delegate.getTouchMode(), InputDelegate::kTouchesAllAtOnce);
    EXPECT_EQ(delegate.getTouchPriority(), -1);
    // Both arguments are null, so the base handlers have to answer without reading them. The true
    // returned here is what makes RecordingDelegate claim its touches.
    EXPECT_TRUE(delegate.onTouchBegan(nullptr, nullptr));
    EXPECT_FALSE(delegate.legacyTouchBegan(nullptr, nullptr));
}

TEST_F(InputDelegateTest, AllAtOnceTouchesReachTheTouchesHandlersOnce) {
    RecordingDelegate delegate(log);
    delegate.setTouchEnabled(true);
    delegate.setTouchEnabled(true); // no second listener
    touches.injectTouchBegan(1, 10, 10);
    touches.injectTouchMoved(1, 12, 10);
    touches.injectTouchEnded(1, 12, 10);
    touches.injectTouchBegan(2, 10, 10);
    touches.injectTouchCancelled(2, 10, 10);
    // The mode was never set, so this also exercises the all-at-once default. A doubled listener
    // would show up as repeated entries.
    EXPECT_EQ(log, (std::vector<std::string>{"touches began 1", "touches moved 1", "touches ended 1",
                                             "touches began 2", "touches cancelled 2"}));
    log.clear();
    delegate.setTouchEnabled(false);
    tap(3);
    EXPECT_TRUE(log.empty());
}

TEST_F(InputDelegateTest, OneByOneTouchesAreClaimedAndSwallowedAheadOfTheSceneGraph) {
    RecordingDelegate delegate(log);
    delegate.setTouchMode(InputDelegate::kTouchesOneByOne);
    delegate.setTouchEnabled(true);
    // Another fixed listener after it, and one on a node of the scene.
    addWitness("later", 5);
    Node* node = Node::create();
    scene->addChild(node);
    auto* sceneListener = EventListenerTouchOneByOne::create();
    sceneListener->onTouchBegan = [this](Touch*, Event*) {
        log.push_back("scene graph");
        return true;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(sceneListener, node);
    stepper.step();

    touches.injectTouchBegan(1, 10, 10);
    touches.injectTouchMoved(1, 11, 10);
    touches.injectTouchEnded(1, 11, 10);
    touches.injectTouchBegan(2, 10, 10);
    touches.injectTouchCancelled(2, 10, 10);
    // Claiming alone would not be enough: without swallowing, "later began 1" or "scene graph"
    // would appear among these entries.
    EXPECT_EQ(log, (std::vector<std::string>{"began 1", "moved 1", "ended 1", "began 2", "cancelled 2"}));
}

TEST_F(InputDelegateTest, ChangingThePriorityWhileOnReplacesTheListener) {
    RecordingDelegate delegate(log);
    delegate.setTouchMode(InputDelegate::kTouchesOneByOne);
    delegate.setTouchEnabled(true);
    addWitness("witness", 5);
    tap(1);
    EXPECT_EQ(log, (std::vector<std::string>{"began 1", "ended 1"}));

    log.clear();
    // Moving from -1 to 10 puts the delegate behind the witness at 5. The witness claims nothing,
    // so touch 2 still reaches the delegate; a listener left over at -1 would log "began 2" first.
    delegate.setTouchPriority(10);
    EXPECT_EQ(delegate.getTouchPriority(), 10);
    tap(2);
    EXPECT_EQ(log, (std::vector<std::string>{"witness began 2", "began 2", "ended 2"}));

    // Back in front, and a mode change keeps the priority.
    log.clear();
    // Priority 1 is again ahead of 5, so the delegate swallows touch 3 and the witness stays
    // silent.
    delegate.setTouchPriority(1);
    delegate.setTouchMode(InputDelegate::kTouchesAllAtOnce);
    delegate.setTouchMode(InputDelegate::kTouchesOneByOne);
    tap(3);
    EXPECT_EQ(log, (std::vector<std::string>{"began 3", "ended 3"}));
}

TEST_F(InputDelegateTest, ThePriorityAndModeOnlyStoreWhileTouchIsOff) {
    RecordingDelegate delegate(log);
    delegate.setTouchPriority(10);
    delegate.setTouchMode(InputDelegate::kTouchesOneByOne);
    tap(1);
    EXPECT_TRUE(log.empty());
    addWitness("witness", 5);
    // Only now is a listener registered, and it must pick up both stored values: 10 places it
    // after the witness at 5, and the mode gives single-touch entries.
    delegate.setTouchEnabled(true);
    tap(2);
    EXPECT_EQ(log, (std::vector<std::string>{"witness began 2", "began 2", "ended 2"}));
}

TEST_F(InputDelegateTest, KeysReachTheKeypadHandlersWhileOn) {
    RecordingDelegate delegate(log);
    press(65);
    delegate.setKeypadEnabled(true);
    // Switching on twice must not register twice, or key 66 would be logged two times.
    delegate.setKeypadEnabled(true);
    press(66);
    delegate.setKeypadEnabled(false);
    press(67);
    EXPECT_EQ(log, (std::vector<std::string>{"pressed 66", "released 66"}));
    EXPECT_FALSE(delegate.isKeypadEnabled());
}

TEST_F(InputDelegateTest, AccelerationReachesTheHandlerAndSwitchesTheDevice) {
    RecordingDelegate delegate(log);
    delegate.setAccelerometerEnabled(true);
    EXPECT_TRUE(deviceAccelerometerOn());
    shake(2);
    delegate.setAccelerometerEnabled(false);
    EXPECT_FALSE(deviceAccelerometerOn());
    // The missing "acceleration 3" shows that the listener is gone, separately from the device
    // being off.
    shake(3);
    EXPECT_EQ(log, (std::vector<std::string>{"acceleration 2"}));
}

TEST_F(InputDelegateTest, TheDeviceAccelerometerGoesOffWithItsLastUser) {
    auto first = std::make_unique<RecordingDelegate>(log, "first");
    RecordingDelegate second(log, "second");
    RecordingDelegate bystander(log, "bystander");
    first->setAccelerometerEnabled(true);
    second.setAccelerometerEnabled(true);
    second.setAccelerometerEnabled(true);
    // Delegates are counted, not calls: second switched on twice still adds one, giving 2.
    EXPECT_EQ(InputDelegate::accelerometerUsers(), 2);

    second.setAccelerometerEnabled(false);
    // The repeated switch-off must not take away the share of first; the count stays at 1 and the
    // device stays on.
    second.setAccelerometerEnabled(false);
    EXPECT_TRUE(deviceAccelerometerOn());
    shake(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first acceleration 1"}));

    // A delegate that never used it changes nothing as it goes.
    { InputDelegate unused; }
    EXPECT_TRUE(deviceAccelerometerOn());

    second.setAccelerometerEnabled(true);
    // The count goes from 2 to 1 here, and the switch-off of second below brings it to 0.
    first.reset(); // destroyed while on, not the last
    EXPECT_TRUE(deviceAccelerometerOn());
    second.setAccelerometerEnabled(false);
    EXPECT_FALSE(deviceAccelerometerOn());
    EXPECT_EQ(InputDelegate::accelerometerUsers(), 0);

    bystander.setAccelerometerEnabled(true);
    {
        RecordingDelegate last(log, "last");
        last.setAccelerometerEnabled(true);
        // This leaves last as the sole user, so its destructor at the closing brace has to turn
        // the device off.
        bystander.setAccelerometerEnabled(false);
    } // the last user destroyed while on
    EXPECT_FALSE(deviceAccelerometerOn());
    EXPECT_EQ(InputDelegate::accelerometerUsers(), 0);
}

TEST_F(InputDelegateTest, ADelegateDestroyedWithItsListenersOnHearsNothingMore) {
    auto delegate = std::make_unique<RecordingDelegate>(log);
    delegate->setTouchEnabled(true);
    delegate->setKeypadEnabled(true);
    delegate->setAccelerometerEnabled(true);
    touches.injectTouchBegan(1, 10, 10); // a touch still down as the delegate goes
    delegate.reset();
    EXPECT_FALSE(deviceAccelerometerOn());
    // The end of touch 1 has no receiver any more and must not reach the destroyed object.
    touches.injectTouchEnded(1, 10, 10);
    tap(2);
    press(65);
    shake(1);
    EXPECT_EQ(log, (std::vector<std::string>{"touches began 1"}));
}

TEST_F(InputDelegateTest, ADelegateDestroyedInItsOwnTouchHandler) {
    // Held by a raw pointer because the delegate deletes itself inside its handler; the pointer
    // must not be used after the first injected touch.
    auto* delegate = new RecordingDelegate(log);
    delegate->setTouchMode(InputDelegate::kTouchesOneByOne);
    delegate->setTouchEnabled(true);
    delegate->setKeypadEnabled(true);
    delegate->whenBegan = [delegate] { delete delegate; };
    addWitness("witness", 5);
    touches.injectTouchBegan(1, 10, 10);
    // Nobody holds touch 1 by now, since the witness declined it, so its end adds no entry.
    touches.injectTouchEnded(1, 10, 10);
    tap(2);
    press(65);
    // Gone before its claim counted: the witness hears that touch and the next.
    EXPECT_EQ(log, (std::vector<std::string>{"began 1", "witness began 1", "witness began 2"}));
}

TEST_F(InputDelegateTest, ADelegateOutlivingTheDirector) {
    RecordingDelegate delegate(log);
    delegate.setTouchEnabled(true);
    delegate.setKeypadEnabled(true);
    delegate.setAccelerometerEnabled(true);
    delegate.setAccelerometerEnabled(false);
    delegate.setAccelerometerEnabled(true);
    // Touch, keypad and accelerometer are all on at this point, so the later switch-off and the
    // destructor both run without a dispatcher.
    stepper.purge();
    // The Director and its dispatcher are gone: switching off and destruction only let go.
    delegate.setKeypadEnabled(false);
    // Switching off must not bring a new Director into being just to reach its dispatcher.
    EXPECT_FALSE(Director::hasInstance());
}

TEST_F(InputDelegateTest, TheControllerIsAnInputDelegate) {
    auto* controller = studio::ComController::create();
    // This extra reference is given back once the owner holds the controller.
    controller->retain();
    controller->setTouchEnabled(true);
    Node* owner = Node::create();
    scene->addChild(owner);
    ASSERT_TRUE(owner->addComponent(controller));
    owner->removeFromParent();
    controller->release(); // the owner keeps it
    tap(1);
    stepper.step(); // the owner and its controller are released with the pool
    // The controller is gone although its touch was never switched off. Nothing is logged, so the
    // test passes by getting through this touch.
    tap(2);
    SUCCEED();
}

} // namespace
} // namespace kite::test
