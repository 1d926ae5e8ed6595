/*
 * Checks the DPI derived from the device profile and the path of accelerometer samples from a
 * source to event listeners. The fixture plugs in a counting source, and stepping the Director
 * makes the running accelerometer poll it, turn the sample to the interface orientation and
 * dispatch it to a listener that stores it. The profile and the accelerometer dispatcher are
 * process-wide, so the tests put them back when they finish.
 */
#include "platform/Device.h"

#include "base/EventListenerAcceleration.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "platform/Accelerometer.h"
#include "platform/DeviceProfile.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <vector>

namespace kite {
namespace {

using platform::AccelerometerDispatcher;
using platform::AccelerometerSample;
using platform::DeviceIdiom;
using platform::DeviceOrientation;

TEST(DeviceDpiTest, ComesFromTheProfilesScaleAndIdiom) {
    const struct {
        DeviceIdiom idiom;
        float scale;
        int dpi;
    } kCases[] = {
        {DeviceIdiom::PHONE, 2.0f, 326}, {DeviceIdiom::PAD, 2.0f, 264}, {DeviceIdiom::PHONE, 3.0f, 489},
        {DeviceIdiom::PHONE, 1.0f, 163}, {DeviceIdiom::PAD, 1.0f, 132}, {DeviceIdiom::PAD, 1.5f, 198},
    };
    for (const auto& c : kCases) {
        platform::DeviceProfile profile = platform::DeviceProfile::defaults();
        profile.idiom = c.idiom;
        profile.contentScale = c.scale;
        platform::setDeviceProfile(profile);
        // Asked twice, so a repeated call has to agree with the first. As the profile changes
        // between cases, a value kept from the case before would fail too.
        EXPECT_EQ(Device::getDPI(), c.dpi) << c.scale;
        EXPECT_EQ(Device::getDPI(), c.dpi) << c.scale;
    }
    platform::resetDeviceProfile();
    // The default profile reads as a phone at scale 2: 2 * 163 = 326.
    EXPECT_EQ(Device::getDPI(), 326);
}

// A Director stepped by hand with a listener that records every acceleration it is given.
class DeviceAccelerometerTest : public ::testing::Test {
protected:
    void SetUp() override {
        _listener = EventListenerAcceleration::create([this](Acceleration* a, Event*) {
            received.push_back({a->x, a->y, a->z, a->timestamp});
        });
        stepper.director()->getEventDispatcher()->addEventListenerWithFixedPriority(_listener, 1);
    }
    // Runs while the fixture's members still exist. The sample source captures this fixture, so
    // the dispatcher holding it has to go before they do.
    void TearDown() override {
        AccelerometerDispatcher::destroyInstance();
        platform::resetDeviceProfile();
    }

    // A source that hands out the sample on every call and counts the calls.
    void feed(const AccelerometerSample& sample) {
        AccelerometerDispatcher::getInstance()->setSampleSource([this, sample](AccelerometerSample& out) {
            ++polls;
            out = sample;
            // The poll count makes the timestamps differ: fed 10.0, the first poll gives 11.0 and
            // the second 12.0.
            out.timestamp += polls;
            return true;
        });
    }

    test::FrameStepper stepper;
    std::vector<AccelerometerSample> received;
    int polls = 0;

private:
    EventListenerAcceleration* _listener = nullptr;
};

// Starting from (0.5, -0.2), upside down negates both axes, landscape right gives (-y, x) = (0.2,
// 0.5) and landscape left gives (y, -x) = (-0.2, -0.5). The z axis stays as it is.
TEST_F(DeviceAccelerometerTest, SamplesReachListenersTurnedToTheInterfaceOrientation) {
    const struct {
        DeviceOrientation orientation;
        double x, y;
    } kCases[] = {
        {DeviceOrientation::PORTRAIT, 0.5, -0.2},
        {DeviceOrientation::PORTRAIT_UPSIDE_DOWN, -0.5, 0.2},
        {DeviceOrientation::LANDSCAPE_RIGHT, 0.2, 0.5},
        {DeviceOrientation::LANDSCAPE_LEFT, -0.2, -0.5},
    };
    feed({0.5, -0.2, -1.0, 10.0});
    Device::setAccelerometerEnabled(true);
    stepper.step(); // the timer's first tick only starts its clock
    for (const auto& c : kCases) {
        platform::DeviceProfile profile = platform::DeviceProfile::defaults();
        profile.orientation = c.orientation;
        // The orientation changes while the accelerometer runs, so it has to be read for each
        // sample and not just when enabling.
        platform::setDeviceProfile(profile);
        received.clear();
        stepper.step();
        ASSERT_EQ(received.size(), 1u);
        EXPECT_DOUBLE_EQ(received[0].x, c.x);
        EXPECT_DOUBLE_EQ(received[0].y, c.y);
        EXPECT_DOUBLE_EQ(received[0].z, -1.0);
        // Ties the delivered sample to the latest poll, so a stale one would not pass.
        EXPECT_DOUBLE_EQ(received[0].timestamp, 10.0 + polls);
    }
}

TEST_F(DeviceAccelerometerTest, TheIntervalSpacesTheSamples) {
    feed({0.0, 0.0, -1.0, 0.0});
    Device::setAccelerometerInterval(0.1f);
    Device::setAccelerometerEnabled(true);
    // Ten steps of 0.05 s make 0.5 s, room for five samples 0.1 s apart. The first tick starts the
    // timer's clock and float rounding can shift a sample past the end, so four is accepted too.
    stepper.steps(10, 0.05f);
    EXPECT_GE(received.size(), 4u);
    EXPECT_LE(received.size(), 5u);

    // Changed while running: every frame.
    received.clear();
    Device::setAccelerometerInterval(0.0f);
    stepper.steps(10, 0.05f);
    // One of the ten ticks may go to restarting the timer after the interval change.
    EXPECT_GE(received.size(), 9u);
}

TEST_F(DeviceAccelerometerTest, NothingArrivesWhileDisabledOrWithoutASource) {
    Device::setAccelerometerEnabled(true);
    stepper.steps(5);
    EXPECT_TRUE(received.empty()) << "no sample source by default";

    feed({1.0, 0.0, 0.0, 0.0});
    // The timer has been ticking since it was enabled, so no tick is lost to starting it and three
    // steps give three samples.
    stepper.steps(3);
    EXPECT_EQ(received.size(), 3u);
    Device::setAccelerometerEnabled(false);
    stepper.steps(5);
    EXPECT_EQ(received.size(), 3u);
    // The source was not even asked while disabled; the count would have grown otherwise.
    EXPECT_EQ(polls, 3);

    // Enabling again resumes on the Director in force.
    Device::setAccelerometerEnabled(true);
    stepper.steps(3);
    // Three more steps bring at least two samples, since the first tick after enabling may just
    // start the clock.
    EXPECT_GE(received.size(), 5u);
}

} // namespace
} // namespace kite
