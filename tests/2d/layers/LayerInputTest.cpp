/*
 * Checks how a layer's touch, accelerometer and keyboard switches add and remove its listeners.
 * The fixture puts two window-sized counting layers in a running scene; a test flips switches,
 * sends input through the injector, the accelerometer dispatcher or the event dispatcher, and
 * compares the counters. Counters are never reset within a test, so each expectation is a running
 * total.
 */
#include "2d/SpriteDrawingFixture.h"
#include "2d/layers/Layer.h"
#include "base/EventKeyboard.h"
#include "core/EventDispatcher.h"
#include "core/Scene.h"
#include "kit/TouchInjector.h"
#include "platform/Accelerometer.h"

#include <gtest/gtest.h>

namespace kite::test {
namespace {

// A layer that counts the input its listeners hand it.
class CountingLayer : public Layer {
public:
    // Hides Layer::create() so that callers get the counting type. The result is autoreleased and
    // needs an owner, here the scene, to outlive the pool.
    static CountingLayer* create() {
        auto* layer = new CountingLayer();
        layer->init();
        layer->autorelease();
        return layer;
    }
    // Returning true claims the touch: the matching end is then delivered here, and a swallowing
    // listener keeps the touch from layers behind.
    bool onTouchBegan(Touch*, Event*) override {
        ++oneBegan;
        return true;
    }
    void onTouchEnded(Touch*, Event*) override { ++oneEnded; }
    // Adds up touches, not calls, so one call carrying two touches counts 2.
    void onTouchesBegan(const std::vector<Touch*>& touches, Event*) override {
        allBegan += static_cast<int>(touches.size());
    }
    void onAcceleration(Acceleration* acceleration, Event*) override {
        ++accelerations;
        lastX = acceleration->x;
    }
    void onKeyPressed(EventKeyboard::KeyCode, Event*) override { ++keysPressed; }
    void onKeyReleased(EventKeyboard::KeyCode, Event*) override { ++keysReleased; }

    int oneBegan = 0;
    int oneEnded = 0;
    int allBegan = 0;
    int accelerations = 0;
    double lastX = 0;
    int keysPressed = 0;
    int keysReleased = 0;
};

class LayerInput : public SpriteDrawingTest {
protected:
    // The base fixture must be up before anything is created. The step then runs a frame with the
    // scene, and the assertion stops a test early if the layers are not running, since some
    // switches act only on a running layer.
    void SetUp() override {
        SpriteDrawingTest::SetUp();
        scene = keep(Scene::create());
        back = CountingLayer::create();
        front = CountingLayer::create();
        scene->addChild(back);
        scene->addChild(front); // later sibling: hears touches first
        stepper.runWithScene(scene);
        stepper.step();
        ASSERT_TRUE(front->isRunning());
    }
    // The accelerometer dispatcher is shared by the whole process; destroying it keeps one test's
    // interval or enabled state out of the next.
    void TearDown() override {
        platform::AccelerometerDispatcher::destroyInstance();
        SpriteDrawingTest::TearDown();
    }

    // One finger going down and up at (10, 10), a point inside both layers because each fills the
    // window.
    void tap() {
        TouchInjector touches;
        touches.injectTouchBegan(0, 10, 10);
        touches.injectTouchEnded(0, 10, 10);
    }

    Scene* scene = nullptr;
    // Both layers are held through the scene; the fixture keeps only plain pointers.
    CountingLayer* back = nullptr;
    CountingLayer* front = nullptr;
};

// The anchor is the centre, yet the box starts at (0, 0) because positioning ignores the anchor;
// otherwise it would start at minus half the window size.
TEST_F(LayerInput, NewLayerCoversTheWindowFromItsOrigin) {
    EXPECT_EQ(front->getContentSize(), Size(kSize, kSize));
    EXPECT_EQ(front->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(front->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(front->getBoundingBox(), Rect(0, 0, kSize, kSize));
    EXPECT_EQ(front->getDescription(), "<Layer | Tag = -1>");
}

// A second listener would make one tap count 2. The one-by-one counter stays 0 because a new layer
// listens in all-at-once mode.
TEST_F(LayerInput, EnablingTouchTwiceRegistersOneListener) {
    front->setTouchEnabled(true);
    front->setTouchEnabled(true);
    tap();
    EXPECT_EQ(front->allBegan, 1);
    EXPECT_EQ(front->oneBegan, 0);

    front->setTouchEnabled(false);
    tap();
    EXPECT_EQ(front->allBegan, 1);
}

// The back layer sets its mode before enabling and the front one after, so both orders are
// covered. The front layer swallows without being told to, which leaves the back layer at 0.
TEST_F(LayerInput, OneByOneModeSwallowsTouchesFromLayersBehind) {
    back->setTouchMode(Layer::ONE_BY_ONE);
    back->setTouchEnabled(true);
    front->setTouchEnabled(true);
    front->setTouchMode(Layer::ONE_BY_ONE); // replaces the all-at-once listener
    tap();
    EXPECT_EQ(front->allBegan, 0);
    EXPECT_EQ(front->oneBegan, 1);
    EXPECT_EQ(front->oneEnded, 1);
    EXPECT_EQ(back->oneBegan, 0);
}

// Running totals over the three taps: the back layer alone hears the first (front 0, back 1), both
// hear the second (1, 2), and the front layer swallows the third (2, 2).
TEST_F(LayerInput, SwallowingFlagSetWhileDisabledIsUsedOnEnable) {
    back->setTouchMode(Layer::ONE_BY_ONE);
    back->setTouchEnabled(true);
    front->setTouchMode(Layer::ONE_BY_ONE);
    front->setSwallowsTouches(false);
    EXPECT_FALSE(front->isSwallowsTouches());
    tap();
    EXPECT_EQ(front->oneBegan, 0); // still disabled

    front->setTouchEnabled(true);
    tap();
    EXPECT_EQ(front->oneBegan, 1);
    EXPECT_EQ(back->oneBegan, 2);

    front->setSwallowsTouches(true); // re-registers while enabled
    tap();
    EXPECT_EQ(front->oneBegan, 2);
    EXPECT_EQ(back->oneBegan, 2);
}

// Enabling the layer also enables the shared dispatcher, and the interval is passed on to it.
// Samples are delivered during the call, so the counter can be read straight away, and a sample
// sent after disabling must not arrive.
TEST_F(LayerInput, AccelerometerSamplesReachTheLayerWhileEnabled) {
    auto* accelerometer = platform::AccelerometerDispatcher::getInstance();
    front->setAccelerometerEnabled(true);
    EXPECT_TRUE(accelerometer->isAccelerometerEnabled());
    front->setAccelerometerInterval(0.25);
    EXPECT_FLOAT_EQ(accelerometer->getAccelerometerInterval(), 0.25f);

    platform::AccelerometerSample sample;
    sample.x = 0.5;
    accelerometer->accelerometer(sample);
    EXPECT_EQ(front->accelerations, 1);

    front->setAccelerometerEnabled(false);
    EXPECT_FALSE(accelerometer->isAccelerometerEnabled());
    accelerometer->accelerometer(sample);
    EXPECT_EQ(front->accelerations, 1);
}

// Passing on an interval takes a layer that is both running and enabled. The idle layer is enabled
// but not running, the front one running but not enabled, so the dispatcher must keep its 0.5 both
// times.
TEST_F(LayerInput, AccelerometerIntervalIsIgnoredWhenNotRunning) {
    auto* accelerometer = platform::AccelerometerDispatcher::getInstance();
    accelerometer->setAccelerometerInterval(0.5f);
    Layer* idle = keep(Layer::create());
    idle->setAccelerometerEnabled(true);
    idle->setAccelerometerInterval(0.1);
    EXPECT_FLOAT_EQ(accelerometer->getAccelerometerInterval(), 0.5f);
    idle->setAccelerometerEnabled(false);

    front->setAccelerometerInterval(0.1); // running but not enabled
    EXPECT_FLOAT_EQ(accelerometer->getAccelerometerInterval(), 0.5f);
}

// Keypad and keyboard are one switch under two names, so turning on the first must be reported by
// both.
TEST_F(LayerInput, KeypadSwitchDrivesTheKeyboardListener) {
    front->setKeypadEnabled(true);
    EXPECT_TRUE(front->isKeyboardEnabled());
    EXPECT_TRUE(front->isKeypadEnabled());

    // The flag tells a press from a release. Events are handled within dispatchEvent, so they can
    // live on the stack and the press can be sent again.
    EventKeyboard pressed(7, true);
    EventKeyboard released(7, false);
    director()->getEventDispatcher()->dispatchEvent(&pressed);
    director()->getEventDispatcher()->dispatchEvent(&released);
    EXPECT_EQ(front->keysPressed, 1);
    EXPECT_EQ(front->keysReleased, 1);

    front->setKeypadEnabled(false);
    director()->getEventDispatcher()->dispatchEvent(&pressed);
    EXPECT_EQ(front->keysPressed, 1);
}

} // namespace
} // namespace kite::test
