/*
 * Checks how interval and instant actions turn time steps into the values passed to update(), and
 * when they report being done. A table of durations and steps drives one parameterised test; the
 * plain tests after it cover stored durations, restarting, instant actions and the description.
 * The probe actions append what update() receives to a ProbeRecord, which the tests compare with
 * the expected list.
 */
#include "ProbeActions.h"

#include "core/Node.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <optional>
#include <vector>

namespace kite::test {
namespace {

// The two expected lists need one entry per step in dts, since they are compared whole. An empty
// durationAfterInit means that setDuration() isn't called.
struct TimeCase {
    const char* name;
    float initDuration;
    std::optional<float> durationAfterInit; // setDuration after initWithDuration
    std::vector<float> dts;
    std::vector<float> expectedUpdates; // one per step
    std::vector<bool> expectedDone;     // isDone after each step
};

// The first step counts as time 0 whatever its length; later ones add up, are divided by the
// duration and stop at 1. With duration 2 and steps 1, 0.5, 0.5, 1 the elapsed times are 0, 0.5,
// 1, 2 and the updates 0, 0.25, 0.5, 1. An action is done once elapsed reaches the duration, so at
// 0 or below it is done after the first step, having shown only 0.
const TimeCase kTimeCases[] = {
    {"FirstTickDropsItsTimeStep", 1.0f, {}, {0.5f, 0.5f, 0.5f}, {0.0f, 0.5f, 1.0f}, {false, false, true}},
    {"LargeFirstStepStillShowsTheStart", 1.0f, {}, {5.0f, 0.25f}, {0.0f, 0.25f}, {false, false}},
    {"UnevenStepsAddUp",
     2.0f,
     {},
     {1.0f, 0.5f, 0.5f, 1.0f},
     {0.0f, 0.25f, 0.5f, 1.0f},
     {false, false, false, true}},
    {"OvershootPassesExactlyOne", 1.0f, {}, {0.016f, 100.0f}, {0.0f, 1.0f}, {false, true}},
    {"ZeroDurationBecomesEpsilon", 0.0f, {}, {0.1f, 0.1f}, {0.0f, 1.0f}, {false, true}},
    {"ZeroDurationZeroSteps", 0.0f, {}, {0.0f, 0.0f}, {0.0f, 0.0f}, {false, false}},
    {"SetDurationZeroIsDoneAfterFirstStep", 1.0f, 0.0f, {0.1f}, {0.0f}, {true}},
    {"NegativeDurationIsDoneWithoutReachingOne", -1.0f, {}, {0.1f}, {0.0f}, {true}},
};

class ActionIntervalTimeTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(ActionIntervalTimeTest, StepsPassTheNormalisedTime) {
    const TimeCase& c = GetParam();
    ProbeRecord record;
    auto* action = new ProbeInterval("a", &record, nullptr);
    ASSERT_TRUE(action->initWithDuration(c.initDuration));
    // This must follow the init, which would replace a zero by FLT_EPSILON.
    if (c.durationAfterInit) action->setDuration(*c.durationAfterInit);
    action->startWithTarget(nullptr);

    std::vector<bool> done;
    for (float dt : c.dts) {
        action->step(dt);
        done.push_back(action->isDone());
    }
    // Floats are compared exactly here, so new rows need values that binary fractions hold, such
    // as 0.25 or 0.5.
    EXPECT_EQ(record.updates, c.expectedUpdates);
    EXPECT_EQ(done, c.expectedDone);
    action->release();
}

// The row names become test names: they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Durations, ActionIntervalTimeTest, ::testing::ValuesIn(kTimeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ActionIntervalTest, DurationZeroIsStoredAsEpsilonOnlyByInit) {
    ProbeRecord record;
    auto* action = new ProbeInterval("a", &record, nullptr);
    action->initWithDuration(0.0f);
    EXPECT_EQ(action->getDuration(), FLT_EPSILON);
    action->setDuration(0.0f);
    EXPECT_EQ(action->getDuration(), 0.0f);
    action->release();
}

TEST(ActionIntervalTest, RestartAfterStopShowsTheStartAgain) {
    Node* node = new Node();
    ProbeRecord record;
    auto* action = new ProbeInterval("a", &record, nullptr);
    action->initWithDuration(1.0f);

    action->startWithTarget(node);
    EXPECT_EQ(action->getTarget(), node);
    EXPECT_EQ(action->getOriginalTarget(), node);
    action->step(0.1f);
    action->step(0.5f);
    // 0.5 and not 0.6, as the first step of 0.1 isn't counted.
    EXPECT_FLOAT_EQ(action->getElapsed(), 0.5f);
    action->stop();
    EXPECT_EQ(action->getTarget(), nullptr);
    EXPECT_EQ(action->getOriginalTarget(), node);

    action->startWithTarget(node);
    EXPECT_EQ(action->getElapsed(), 0.0f);
    action->step(0.3f);
    action->step(0.25f);
    // The record spans both runs. The second 0.0 proves that starting again also makes the next
    // step a first one; otherwise 0.3 would appear there.
    EXPECT_EQ(record.updates, (std::vector<float>{0.0f, 0.5f, 0.0f, 0.25f}));
    action->release();
    node->release();
}

// Unlike an interval, an instant action drops no first step: even a step of 0 passes 1 and
// finishes it.
TEST(ActionInstantTest, OneStepOfAnyLengthFinishesIt) {
    for (float dt : {0.0f, 0.016f, 1000.0f}) {
        SCOPED_TRACE(dt);
        ProbeRecord record;
        auto* action = new ProbeInstant("i", &record, nullptr);
        EXPECT_EQ(action->getDuration(), 0.0f);
        action->startWithTarget(nullptr);
        action->step(dt);
        EXPECT_EQ(record.updates, std::vector<float>{1.0f});
        EXPECT_TRUE(action->isDone());
        action->release();
    }
}

TEST(ActionTest, DescriptionNamesOnlyTheTag) {
    ProbeRecord record;
    auto* action = new ProbeInterval("a", &record, nullptr);
    EXPECT_EQ(action->getTag(), Action::INVALID_TAG);
    EXPECT_EQ(action->getDescription(), "<Action | Tag = -1");
    action->setTag(7);
    EXPECT_EQ(action->getDescription(), "<Action | Tag = 7");
    action->release();
}

} // namespace
} // namespace kite::test
