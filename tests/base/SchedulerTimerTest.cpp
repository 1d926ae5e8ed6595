#include "base/Scheduler.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace kite {
namespace {

// A target whose selectors record their calls: (frame, elapsed) for `tick`, their letter for A to D.
class TimerProbe : public Ref {
public:
    void tick(float elapsed) { calls.emplace_back(frame, elapsed); }
    void tickA(float) { fired('A'); }
    void tickB(float) { fired('B'); }
    void tickC(float) { fired('C'); }
    void tickD(float) { fired('D'); }

    void fired(char letter) {
        log += letter;
        if (auto action = onFire.find(letter); action != onFire.end()) action->second();
    }

    int frame = 0;
    std::vector<std::pair<int, float>> calls;
    std::string log;
    std::map<char, std::function<void()>> onFire;
};

const SEL_SCHEDULE kTimerTick = static_cast<SEL_SCHEDULE>(&TimerProbe::tick);
const std::map<char, SEL_SCHEDULE> kLetters = {
    {'A', static_cast<SEL_SCHEDULE>(&TimerProbe::tickA)},
    {'B', static_cast<SEL_SCHEDULE>(&TimerProbe::tickB)},
    {'C', static_cast<SEL_SCHEDULE>(&TimerProbe::tickC)},
    {'D', static_cast<SEL_SCHEDULE>(&TimerProbe::tickD)},
};

// The letters of the probe's timers that are still scheduled.
std::string scheduledLetters(const Scheduler& scheduler, const TimerProbe& probe) {
    std::string letters;
    for (auto [letter, selector] : kLetters) {
        if (scheduler.isScheduled(selector, &probe)) letters += letter;
    }
    return letters;
}

// --- elapsed, delay and repeat -----------------------------------------------------------------

using Calls = std::vector<std::pair<int, float>>;

struct TimerCase {
    const char* name;
    float interval;
    uint32_t repeat;
    float delay;
    float dt;
    int frames;
    Calls calls; // (frame from 1, elapsed passed)
    bool scheduledAfter;
};

void PrintTo(const TimerCase& c, std::ostream* os) {
    *os << c.name;
}

// Every step and sum below is exact in binary floating point.
const TimerCase kTimerCases[] = {
    // The first update only starts the clock: one second counts from the second frame.
    {"FirstFiringOnceOneSecondAccumulated", 1.0f, kRepeatForever, 0, 0.25f, 10, {{5, 1.0f}, {9, 1.0f}}, true},
    {"IntervalZeroFiresEveryFrame",
     0.0f,
     kRepeatForever,
     0,
     0.25f,
     4,
     {{2, 0.25f}, {3, 0.25f}, {4, 0.25f}},
     true},
    // At most one firing per frame, with the whole accumulated time; the excess is dropped.
    {"IntervalShorterThanTheFrame",
     0.5f,
     kRepeatForever,
     0,
     0.75f,
     4,
     {{2, 0.75f}, {3, 0.75f}, {4, 0.75f}},
     true},
    {"RepeatZeroFiresOnce", 0.5f, 0, 0, 0.25f, 8, {{3, 0.5f}}, false},
    {"RepeatThreeFiresFourTimes", 0.5f, 3, 0, 0.25f, 12, {{3, 0.5f}, {5, 0.5f}, {7, 0.5f}, {9, 0.5f}}, false},
    {"DelayTwoThenRemovedWithRepeatZero", 1.0f, 0, 2.0f, 0.25f, 14, {{9, 2.0f}}, false},
    {"DelayThenInterval", 1.0f, 2, 0.5f, 0.25f, 14, {{3, 0.5f}, {7, 1.0f}, {11, 1.0f}}, false},
    // The time past the delay is kept for the first interval; the time past an interval is not.
    {"TimePastTheDelayIsKept", 1.0f, 1, 1.0f, 0.75f, 6, {{3, 1.5f}, {4, 1.25f}}, false},
    {"DelayThenForever", 0.5f, kRepeatForever, 1.0f, 0.25f, 9, {{5, 1.0f}, {7, 0.5f}, {9, 0.5f}}, true},
};

class SchedulerTimerArithmeticTest : public ::testing::TestWithParam<TimerCase> {};

TEST_P(SchedulerTimerArithmeticTest, CallsAndElapsedTimes) {
    const TimerCase& c = GetParam();
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "key timer" : "selector timer");
        Scheduler scheduler;
        TimerProbe probe;
        if (byKey) {
            scheduler.schedule([&probe](float elapsed) { probe.tick(elapsed); }, &probe, c.interval, c.repeat,
                               c.delay, false, "tick");
        } else {
            scheduler.schedule(kTimerTick, &probe, c.interval, c.repeat, c.delay, false);
        }
        for (probe.frame = 1; probe.frame <= c.frames; ++probe.frame) scheduler.update(c.dt);

        EXPECT_EQ(probe.calls, c.calls);
        bool scheduled =
            byKey ? scheduler.isScheduled("tick", &probe) : scheduler.isScheduled(kTimerTick, &probe);
        EXPECT_EQ(scheduled, c.scheduledAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(Scheduler, SchedulerTimerArithmeticTest, ::testing::ValuesIn(kTimerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SchedulerTimerTest, SchedulingAgainOnlyChangesTheInterval) {
    Scheduler scheduler;
    TimerProbe probe;
    scheduler.schedule(kTimerTick, &probe, 1.0f, 0, 0.0f, false);
    for (probe.frame = 1; probe.frame <= 3; ++probe.frame) scheduler.update(0.25f); // elapsed 0.5

    // Repeat, delay and elapsed stay: the next frame fires with 0.75 and ends the single-shot timer.
    scheduler.schedule(kTimerTick, &probe, 0.25f, kRepeatForever, 5.0f, false);
    for (; probe.frame <= 6; ++probe.frame) scheduler.update(0.25f);

    EXPECT_EQ(probe.calls, (Calls{{4, 0.75f}}));
    EXPECT_FALSE(scheduler.isScheduled(kTimerTick, &probe));
}

TEST(SchedulerTimerTest, SelectorsAndKeysOfATargetAreSeparateTimers) {
    Scheduler scheduler;
    TimerProbe probe, other;
    int keyed = 0;
    scheduler.schedule(kTimerTick, &probe, 0.0f, false);
    scheduler.schedule([&keyed](float) { ++keyed; }, &probe, 0.0f, false, "count");
    EXPECT_FALSE(scheduler.isScheduled("count", &other));
    EXPECT_FALSE(scheduler.isScheduled("other", &probe));

    scheduler.unschedule("count", &probe);
    EXPECT_TRUE(scheduler.isScheduled(kTimerTick, &probe));
    EXPECT_FALSE(scheduler.isScheduled("count", &probe));
    scheduler.update(0.25f);
    scheduler.update(0.25f);
    EXPECT_EQ(probe.calls.size(), 1u);
    EXPECT_EQ(keyed, 0);
}

// --- unscheduling from inside a timer ----------------------------------------------------------

struct RemovalCase {
    const char* name;
    char firing; // the timer of the first probe whose callback acts
    std::function<void(Scheduler&, TimerProbe& first, TimerProbe& second)> action;
    std::string firstFired; // letters fired in the frame, first probe
    std::string firstLeft;  // still scheduled afterwards
    std::string secondFired;
    std::string secondLeft;
};

void PrintTo(const RemovalCase& c, std::ostream* os) {
    *os << c.name;
}

auto unscheduleOf(char letter, bool second = false) {
    return [letter, second](Scheduler& s, TimerProbe& first, TimerProbe& other) {
        s.unschedule(kLetters.at(letter), second ? &other : &first);
    };
}

const RemovalCase kRemovalCases[] = {
    {"ItselfFirst", 'A', unscheduleOf('A'), "ABC", "BC", "AB", "AB"},
    {"ItselfLast", 'C', unscheduleOf('C'), "ABC", "AB", "AB", "AB"},
    {"ALaterTimer", 'A', unscheduleOf('B'), "AC", "AC", "AB", "AB"},
    {"AnEarlierTimer", 'B', unscheduleOf('A'), "ABC", "BC", "AB", "AB"},
    {"AnotherTargetsTimer", 'A', unscheduleOf('A', true), "ABC", "ABC", "B", "B"},
    {"AllOfItsTarget", 'A',
     [](Scheduler& s, TimerProbe& first, TimerProbe&) { s.unscheduleAllForTarget(&first); }, "A", "", "AB",
     "AB"},
    // The emptied element is kept for the new timer, which starts at the next frame.
    {"AllOfItsTargetThenScheduleAgain", 'B',
     [](Scheduler& s, TimerProbe& first, TimerProbe&) {
         s.unscheduleAllForTarget(&first);
         s.schedule(kLetters.at('D'), &first, 0.0f, false);
     },
     "AB", "D", "AB", "AB"},
    {"AllOfAnotherTarget", 'C',
     [](Scheduler& s, TimerProbe&, TimerProbe& other) { s.unscheduleAllForTarget(&other); }, "ABC", "ABC", "",
     ""},
    {"Everything", 'B', [](Scheduler& s, TimerProbe&, TimerProbe&) { s.unscheduleAll(); }, "AB", "", "", ""},
};

class SchedulerTimerRemovalTest : public ::testing::TestWithParam<RemovalCase> {};

// First probe: every-frame timers A, B, C; second probe (visited after it): A, B.
TEST_P(SchedulerTimerRemovalTest, InsideACallback) {
    const RemovalCase& c = GetParam();
    Scheduler scheduler;
    TimerProbe first, second;
    for (char letter : std::string("ABC")) scheduler.schedule(kLetters.at(letter), &first, 0.0f, false);
    for (char letter : std::string("AB")) scheduler.schedule(kLetters.at(letter), &second, 0.0f, false);
    scheduler.update(0.25f); // starts the clocks

    bool acted = false;
    first.onFire[c.firing] = [&] {
        if (acted) return;
        acted = true;
        c.action(scheduler, first, second);
    };
    scheduler.update(0.25f);

    EXPECT_EQ(first.log, c.firstFired);
    EXPECT_EQ(second.log, c.secondFired);
    EXPECT_EQ(scheduledLetters(scheduler, first), c.firstLeft);
    EXPECT_EQ(scheduledLetters(scheduler, second), c.secondLeft);

    // The next frame runs exactly what is left (a newly scheduled timer only starts its clock).
    first.log.clear();
    second.log.clear();
    scheduler.update(0.25f);
    std::string firstRan = c.firstLeft;
    std::erase(firstRan, 'D');
    EXPECT_EQ(first.log, firstRan);
    EXPECT_EQ(second.log, c.secondLeft);
}

INSTANTIATE_TEST_SUITE_P(Scheduler, SchedulerTimerRemovalTest, ::testing::ValuesIn(kRemovalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A single-shot timer that unschedules itself is cancelled once, not twice; a key timer whose
// callback owns state keeps it alive through its own removal.
TEST(SchedulerTimerTest, SelfRemovalOfSingleShotAndKeyTimers) {
    Scheduler scheduler;
    TimerProbe probe;
    scheduler.schedule(kLetters.at('A'), &probe, 0.0f, 0, 0.0f, false);
    probe.onFire['A'] = [&] { scheduler.unschedule(kLetters.at('A'), &probe); };

    auto state = std::make_shared<std::string>("alive");
    std::string seen;
    scheduler.schedule(
        [&, state](float) {
            scheduler.unschedule("self", &probe);
            seen = *state; // the callable and its captures survive until the call returns
        },
        &probe, 0.0f, 0, 0.0f, false, "self");

    scheduler.update(0.25f);
    scheduler.update(0.25f);
    scheduler.update(0.25f);
    EXPECT_EQ(probe.log, "A");
    EXPECT_EQ(seen, "alive");
    EXPECT_EQ(state.use_count(), 1) << "the removed timer is freed after its update";
    EXPECT_EQ(scheduledLetters(scheduler, probe), "");
}

} // namespace
} // namespace kite
