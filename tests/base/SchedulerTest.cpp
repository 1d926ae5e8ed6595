/*
 * Checks how a Scheduler pauses, resumes and removes targets in bulk, scales time and ignores
 * unusable arguments. Tests refer to probes by name; the fixture creates each on first use, and
 * the probe's address is what the scheduler knows it by. Probes write to one shared log, which
 * frame() clears before running a single update, so an expectation lists what ran in that tick. A
 * timer's first update just starts its clock, which is why many tests run a frame before the one
 * they check.
 */
#include "base/Scheduler.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace kite {
namespace {

using Names = std::vector<std::string>;

// Records "name" for its update and "name.tick" (with the elapsed time) for its timer.
class Probe : public Ref {
public:
    Probe(std::string name, Names* log) : name(std::move(name)), _log(log) {}
    void update(float dt) {
        _log->push_back(name);
        lastDt = dt;
    }
    void tick(float elapsed) {
        _log->push_back(name + ".tick");
        elapsed_.push_back(elapsed);
    }

    std::string name;
    float lastDt = 0;
    std::vector<float> elapsed_;

private:
    Names* _log;
};

const SEL_SCHEDULE kTick = static_cast<SEL_SCHEDULE>(&Probe::tick);

class SchedulerTest : public ::testing::Test {
protected:
    // The map holds pointers, so a probe's address stays the same while others are added, and the
    // same name gives the same target again.
    Probe& probe(const std::string& name) {
        auto& slot = probes[name];
        if (!slot) slot = std::make_unique<Probe>(name, &log);
        return *slot;
    }
    void addUpdate(const std::string& name, int priority, bool paused = false) {
        scheduler.scheduleUpdate(&probe(name), priority, paused);
    }
    // With the default interval of 0 the timer fires on each frame after the one that starts its
    // clock.
    void addTimer(const std::string& name, float interval = 0.0f, bool paused = false) {
        scheduler.schedule(kTick, &probe(name), interval, paused);
    }
    // Returns a copy, so a result survives the clearing done by the next call.
    Names frame(float dt = 0.25f) {
        log.clear();
        scheduler.update(dt);
        return log;
    }
    std::set<void*> targets(std::initializer_list<const char*> names) {
        std::set<void*> result;
        for (const char* name : names) result.insert(&probe(name));
        return result;
    }

    Names log;
    std::map<std::string, std::unique_ptr<Probe>> probes;
    // Declared last and so destroyed first, while the probes and the log its entries point to
    // still exist.
    Scheduler scheduler;
};

// --- pausing -----------------------------------------------------------------------------------

TEST_F(SchedulerTest, PausedTargetsNeitherUpdateNorAdvanceTheirTimers) {
    addUpdate("a", 0);
    addTimer("a", 1.0f);
    frame(); // starts the timer's clock
    frame();
    frame(); // elapsed 0.5

    scheduler.pauseTarget(&probe("a"));
    EXPECT_TRUE(scheduler.isTargetPaused(&probe("a")));
    // Four frames of 0.25 add up to a full second, enough to fire the timer if paused time were
    // counted.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(frame(), Names{});

    scheduler.resumeTarget(&probe("a"));
    EXPECT_FALSE(scheduler.isTargetPaused(&probe("a")));
    // Elapsed goes from 0.5 to 0.75 here and reaches 1.0 on the next frame, where the update is
    // logged before the timer.
    EXPECT_EQ(frame(), (Names{"a"}));
    EXPECT_EQ(frame(), (Names{"a", "a.tick"}));
    EXPECT_EQ(probe("a").elapsed_, (std::vector<float>{1.0f})) << "no time passed while paused";
}

TEST_F(SchedulerTest, PausedFlagOfNewEntriesAndWhichOneIsReported) {
    addTimer("timers", 0.0f, true);
    scheduler.schedule([](float) {}, &probe("timers"), 0.0f, false, "more"); // the element stays paused
    EXPECT_TRUE(scheduler.isTargetPaused(&probe("timers")));

    // With timers, their flag is reported, not the update's.
    addTimer("both", 0.0f, false);
    addUpdate("both", 0, true);
    EXPECT_FALSE(scheduler.isTargetPaused(&probe("both")));
    addUpdate("update", 0, true);
    EXPECT_TRUE(scheduler.isTargetPaused(&probe("update")));
    EXPECT_FALSE(scheduler.isTargetPaused(&probe("unknown")));

    frame();
    // The update of "both" is paused while its timer is not, and the other two targets are paused
    // altogether, so a single tick remains.
    EXPECT_EQ(frame(), (Names{"both.tick"}));
}

TEST_F(SchedulerTest, PauseAllTargetsWithMinPriorityAndResumeThem) {
    addUpdate("neg", -1);
    addUpdate("zero", 0);
    addUpdate("pos", 1);
    addUpdate("asleep", 2, true);
    addTimer("timer");
    addTimer("negTimer");
    addUpdate("negTimer", -5);
    frame();

    // "asleep" has priority 2 but was paused already, so it is not in the returned set and
    // resumeTargets will not wake it. "negTimer" is in the set because of its timer, although its
    // update lies below the minimum.
    std::set<void*> paused = scheduler.pauseAllTargetsWithMinPriority(0);
    EXPECT_EQ(paused, targets({"zero", "pos", "timer", "negTimer"})) << "timers whatever the priority";
    // Being in the set does not mean fully paused: the update of "negTimer" at -5 still runs while
    // its timer is silent.
    EXPECT_EQ(frame(), (Names{"negTimer", "neg"}));

    scheduler.resumeTargets(paused);
    EXPECT_EQ(frame(), (Names{"negTimer", "neg", "zero", "pos", "timer.tick", "negTimer.tick"}));

    EXPECT_EQ(scheduler.pauseAllTargets(), targets({"neg", "zero", "pos", "timer", "negTimer"}));
    EXPECT_EQ(frame(), Names{});
}

// --- removing everything -------------------------------------------------------------------------

struct MinPriorityCase {
    const char* name;
    int minPriority;
    Names left; // who still runs
};

// GoogleTest finds this function by argument type and prints the case's name instead of its raw
// bytes.
void PrintTo(const MinPriorityCase& c, std::ostream* os) {
    *os << c.name;
}

// The minimum itself is included: -5 removes "neg" at -5, and INT_MIN removes even "system". With
// 4, "pos" at 3 stays. "timed" is in none of the lists, since its timer takes its update along.
const MinPriorityCase kMinPriorityCases[] = {
    {"Lowest", INT_MIN, {}},
    {"Negative", -5, {"system"}},
    {"Zero", 0, {"system", "neg"}},
    {"Positive", 1, {"system", "neg", "zero"}},
    {"AboveAll", 4, {"system", "neg", "zero", "pos"}},
};

class SchedulerMinPriorityTest : public SchedulerTest,
                                 public ::testing::WithParamInterface<MinPriorityCase> {};

// Every timer goes, and with it its target's update whatever the priority; other updates go
// from the minimum up.
TEST_P(SchedulerMinPriorityTest, UnschedulesTimersAndUpdatesFromTheMinimum) {
    addUpdate("system", INT_MIN);
    addUpdate("neg", -5);
    addUpdate("zero", 0);
    addUpdate("pos", 3);
    addTimer("timer");
    addTimer("timed");
    // INT_MIN is below the minimum in all cases but "Lowest", so there the timer alone accounts
    // for this update's removal.
    addUpdate("timed", INT_MIN);

    scheduler.unscheduleAllWithMinPriority(GetParam().minPriority);
    EXPECT_FALSE(scheduler.isScheduled(kTick, &probe("timer")));
    EXPECT_FALSE(scheduler.isScheduled(kTick, &probe("timed")));
    // A timer left behind by mistake would merely start its clock here; the second frame would
    // show it firing.
    frame();
    EXPECT_EQ(frame(), GetParam().left);
}

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Scheduler, SchedulerMinPriorityTest, ::testing::ValuesIn(kMinPriorityCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, UnscheduleAllFromATimerLeavesNothing) {
    addUpdate("a", 0);
    addTimer("b");
    addTimer("c");
    // Added after b's own tick, so that tick is logged first. Everything is then removed before c
    // is reached, and c is missing from the same frame.
    scheduler.schedule([this](float) { scheduler.unscheduleAll(); }, &probe("b"), 0.0f, false, "all");
    frame();
    EXPECT_EQ(frame(), (Names{"a", "b.tick"}));
    EXPECT_EQ(frame(), Names{});
    EXPECT_FALSE(scheduler.isScheduled("all", &probe("b")));
}

// --- time scale and inputs that do nothing -----------------------------------------------------

TEST_F(SchedulerTest, TimeScaleMultipliesEveryTimeStep) {
    EXPECT_EQ(scheduler.getTimeScale(), 1.0f);
    scheduler.setTimeScale(0.5f);
    EXPECT_EQ(scheduler.getTimeScale(), 0.5f);
    addUpdate("a", 0);
    addTimer("a", 1.0f);

    int frames = 0;
    // The limit of 20 ends the loop if the timer never fires.
    while (probe("a").elapsed_.empty() && frames < 20) {
        frame();
        ++frames;
    }
    // Unscaled steps of 0.25 would fire after five frames instead.
    EXPECT_EQ(frames, 9) << "one frame to start, then eight of 0.125 s";
    EXPECT_EQ(probe("a").elapsed_, (std::vector<float>{1.0f}));
    EXPECT_EQ(probe("a").lastDt, 0.125f);
}

TEST_F(SchedulerTest, NullAndUnknownArgumentsDoNothing) {
    Probe& a = probe("a");
    scheduler.schedule(kTick, nullptr, 0.0f, false);
    scheduler.schedule(SEL_SCHEDULE{}, &a, 0.0f, false);
    scheduler.schedule(SchedulerFunc{}, &a, 0.0f, false, "empty");
    scheduler.schedule([](float) {}, nullptr, 0.0f, false, "null");
    scheduler.schedulePerFrame([](float) {}, nullptr, 0, false);
    scheduler.schedulePerFrame(SchedulerFunc{}, &a, 0, false);
    EXPECT_FALSE(scheduler.isScheduled(SEL_SCHEDULE{}, &a));
    EXPECT_FALSE(scheduler.isScheduled("empty", &a));
    // Had one of the ignored calls created an entry, the target would still read as not paused, so
    // the isScheduled checks above are needed as well.
    EXPECT_FALSE(scheduler.isTargetPaused(&a));

    // This timer is the witness: none of the calls below may remove or pause it, and it must still
    // fire at the end.
    addTimer("b");
    scheduler.unschedule(kTick, &a);
    scheduler.unschedule(SEL_SCHEDULE{}, &probe("b"));
    scheduler.unschedule("nothing", &probe("b"));
    scheduler.unschedule(kTick, nullptr);
    scheduler.unscheduleUpdate(nullptr);
    scheduler.unscheduleUpdate(&a);
    scheduler.unscheduleAllForTarget(nullptr);
    scheduler.pauseTarget(&a);
    scheduler.resumeTarget(nullptr);
    EXPECT_FALSE(scheduler.isTargetPaused(nullptr));
    frame();
    EXPECT_EQ(frame(), (Names{"b.tick"}));
}

} // namespace
} // namespace kite
