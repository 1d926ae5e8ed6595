#include "base/Scheduler.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace kite {
namespace {

using Names = std::vector<std::string>;

class UpdateProbe : public Ref {
public:
    UpdateProbe(std::string name, Names* log) : name(std::move(name)), _log(log) {}

    void update(float dt) {
        _log->push_back(name);
        lastDt = dt;
        if (auto action = std::exchange(onNextUpdate, nullptr)) action();
    }
    void tick(float) { _log->push_back(name + ".tick"); }

    std::string name;
    float lastDt = 0;
    std::function<void()> onNextUpdate; // run once, by the next update

private:
    Names* _log;
};

// Named per-frame targets; `frame` returns who ran in one tick.
class SchedulerUpdateTest : public ::testing::Test {
public:
    UpdateProbe& probe(const std::string& name) {
        auto& slot = probes[name];
        if (!slot) slot = std::make_unique<UpdateProbe>(name, &log);
        return *slot;
    }
    void add(const std::string& name, int priority, bool paused = false) {
        scheduler.scheduleUpdate(&probe(name), priority, paused);
    }
    void once(const std::string& name, std::function<void()> action) {
        probe(name).onNextUpdate = std::move(action);
    }
    Names frame(float dt = 0.25f) {
        log.clear();
        scheduler.update(dt);
        return log;
    }

    Names log;
    std::map<std::string, std::unique_ptr<UpdateProbe>> probes;
    Scheduler scheduler;
};

TEST_F(SchedulerUpdateTest, RunsByAscendingPriorityThenOrderOfArrival) {
    const std::pair<const char*, int> registrations[] = {{"p5a", 5},       {"z1", 0},  {"n3a", -3},
                                                         {"min", INT_MIN}, {"p2", 2},  {"n3b", -3},
                                                         {"z2", 0},        {"p5b", 5}, {"n1", -1}};
    for (auto [name, priority] : registrations) add(name, priority);

    EXPECT_EQ(frame(0.25f), (Names{"min", "n3a", "n3b", "n1", "z1", "z2", "p2", "p5a", "p5b"}));
    EXPECT_EQ(probe("p5b").lastDt, 0.25f);
}

// Registering a target's update again with a new priority moves it; with its own priority it
// stays in place. The decision uses the target's own entry, not the first entry of its list.
struct PriorityChangeCase {
    const char* name;
    std::vector<std::pair<std::string, int>> registrations;
    std::pair<std::string, int> again;
    Names order;
};

void PrintTo(const PriorityChangeCase& c, std::ostream* os) {
    *os << c.name;
}

const PriorityChangeCase kPriorityChangeCases[] = {
    {"PositiveToTheHeadsPriority", {{"a", 1}, {"c", 3}, {"b", 5}}, {"b", 1}, {"a", "b", "c"}},
    {"NegativeToTheHeadsPriority", {{"n5", -5}, {"n3", -3}, {"n2", -2}}, {"n2", -5}, {"n5", "n2", "n3"}},
    {"OwnPriorityKeepsItsPlace", {{"a", 1}, {"b", 5}, {"d", 5}}, {"b", 5}, {"a", "b", "d"}},
    {"AcrossLists", {{"z", 0}, {"a", 1}, {"b", 5}}, {"b", -1}, {"b", "z", "a"}},
};

class SchedulerPriorityChangeTest : public SchedulerUpdateTest,
                                    public ::testing::WithParamInterface<PriorityChangeCase> {};

TEST_P(SchedulerPriorityChangeTest, UsesTheTargetsOwnEntry) {
    const PriorityChangeCase& c = GetParam();
    for (const auto& [name, priority] : c.registrations) add(name, priority);
    add(c.again.first, c.again.second);
    EXPECT_EQ(frame(), c.order);
}

INSTANTIATE_TEST_SUITE_P(Scheduler, SchedulerPriorityChangeTest, ::testing::ValuesIn(kPriorityChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulerUpdateTest, SamePriorityAgainKeepsTheEntryAndTakesThePausedFlag) {
    add("a", 0);
    add("b", 0);
    int replacement = 0;
    scheduler.schedulePerFrame([&](float) { ++replacement; }, &probe("a"), 0, true);
    EXPECT_EQ(frame(), (Names{"b"}));
    EXPECT_TRUE(scheduler.isTargetPaused(&probe("a")));

    scheduler.resumeTarget(&probe("a"));
    EXPECT_EQ(frame(), (Names{"a", "b"})) << "the first callback stays";
    EXPECT_EQ(replacement, 0);
}

// --- changes made by the callbacks of a tick ------------------------------------------------------

struct InsideTickCase {
    const char* name;
    std::function<void(SchedulerUpdateTest&)> action; // run once by "mid"
    Names firstFrame;
    Names secondFrame;
};

void PrintTo(const InsideTickCase& c, std::ostream* os) {
    *os << c.name;
}

// Registered: lo -1, mid 0, hi 1, top 5.
class SchedulerInsideTickTest : public SchedulerUpdateTest,
                                public ::testing::WithParamInterface<InsideTickCase> {};

const InsideTickCase kInsideTickCases[] = {
    {"UnscheduleItself",
     [](SchedulerUpdateTest& t) { t.scheduler.unscheduleUpdate(&t.probe("mid")); },
     {"lo", "mid", "hi", "top"},
     {"lo", "hi", "top"}},
    {"UnscheduleALargerPriority",
     [](SchedulerUpdateTest& t) { t.scheduler.unscheduleUpdate(&t.probe("hi")); },
     {"lo", "mid", "top"},
     {"lo", "mid", "top"}},
    {"UnscheduleASmallerPriority",
     [](SchedulerUpdateTest& t) { t.scheduler.unscheduleUpdate(&t.probe("lo")); },
     {"lo", "mid", "hi", "top"},
     {"mid", "hi", "top"}},
    // Revived before the end of the tick, at its old place: the new priority is not taken.
    {"UnscheduleThenScheduleAgain",
     [](SchedulerUpdateTest& t) {
         t.scheduler.unscheduleUpdate(&t.probe("hi"));
         t.add("hi", 7);
     },
     {"lo", "mid", "hi", "top"},
     {"lo", "mid", "hi", "top"}},
    {"UnscheduleAll", [](SchedulerUpdateTest& t) { t.scheduler.unscheduleAll(); }, {"lo", "mid"}, {}},
    // A new entry runs in this tick when it lands after the position being run.
    {"ScheduleNewTargets",
     [](SchedulerUpdateTest& t) {
         t.add("later", 3);
         t.add("earlier", -3);
     },
     {"lo", "mid", "hi", "later", "top"},
     {"earlier", "lo", "mid", "hi", "later", "top"}},
};

TEST_P(SchedulerInsideTickTest, TakesEffectAsDescribed) {
    const InsideTickCase& c = GetParam();
    for (auto [name, priority] : {std::pair{"lo", -1}, {"mid", 0}, {"hi", 1}, {"top", 5}})
        add(name, priority);
    once("mid", [&] { c.action(*this); });
    EXPECT_EQ(frame(), c.firstFrame);
    EXPECT_EQ(frame(), c.secondFrame);
}

INSTANTIATE_TEST_SUITE_P(Scheduler, SchedulerInsideTickTest, ::testing::ValuesIn(kInsideTickCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulerUpdateTest, TimersAndUpdatesScheduledDuringATickStartAfterIt) {
    add("mid", 0);
    UpdateProbe& late = probe("late");
    once("mid",
         [&] { scheduler.schedule(static_cast<SEL_SCHEDULE>(&UpdateProbe::tick), &late, 0.0f, false); });
    // Timers run after every update of the tick: an update they add waits for the next one.
    UpdateProbe& clock = probe("clock");
    scheduler.schedule(
        [&](float) {
            scheduler.scheduleUpdate(&probe("fromTimer"), -1, false);
            scheduler.unschedule("once", &clock);
        },
        &clock, 0.0f, false, "once");

    EXPECT_EQ(frame(), (Names{"mid"})) << "the new timer only starts its clock";
    EXPECT_EQ(frame(), (Names{"mid", "late.tick"}));
    EXPECT_EQ(frame(), (Names{"fromTimer", "mid", "late.tick"}));
}

// An insertion before the running entry shifts it: the entry after it still runs once, and the
// new one waits for the next tick. Equal priorities keep their order of arrival.
TEST_F(SchedulerUpdateTest, InsertionsAroundTheRunningEntry) {
    for (auto [name, priority] : {std::pair{"a", 1}, {"b", 5}, {"c", 5}, {"d", 9}}) add(name, priority);
    once("b", [&] {
        add("x", 2);
        add("z", 5);
        add("y", 7);
    });
    EXPECT_EQ(frame(), (Names{"a", "b", "c", "z", "y", "d"}));
    EXPECT_EQ(frame(), (Names{"a", "x", "b", "c", "z", "y", "d"}));
}

// A callback given as a function that makes its own list grow many times over keeps what it
// captured (the sanitizers see a callback that moved while it ran).
TEST_F(SchedulerUpdateTest, ACallbackThatGrowsItsListKeepsItsState) {
    int key = 0;
    int calls = 0;
    scheduler.schedulePerFrame(
        [this, &calls](float) {
            if (calls++ == 0)
                for (int i = 0; i < 200; ++i) add("n" + std::to_string(i), i % 2 == 0 ? 0 : 3);
            log.push_back("grower");
        },
        &key, 0, false);
    Names first = frame();
    ASSERT_EQ(first.size(), 201u);
    EXPECT_EQ(first[0], "grower");
    EXPECT_EQ(first[1], "n0") << "the zero list's additions run behind it in this tick";
    EXPECT_EQ(first[101], "n1");
    EXPECT_EQ(frame().size(), 201u);
}

// Holes left by removals are closed up between ticks: order, paused flags and later placements
// stay right, and an emptied list takes new entries again.
TEST_F(SchedulerUpdateTest, RemovalsKeepOrderAndFlags) {
    for (int i = 0; i < 10; ++i) add("p" + std::to_string(i), i < 5 ? 1 : 4);
    for (int i : {0, 2, 3, 5, 6, 8}) scheduler.unscheduleUpdate(&probe("p" + std::to_string(i)));
    scheduler.pauseTarget(&probe("p4"));
    add("q", 2);
    EXPECT_EQ(frame(), (Names{"p1", "q", "p7", "p9"}));
    EXPECT_TRUE(scheduler.isTargetPaused(&probe("p4")));
    scheduler.resumeTarget(&probe("p4"));
    EXPECT_EQ(frame(), (Names{"p1", "p4", "q", "p7", "p9"}));

    once("p1", [&] {
        for (const char* name : {"p1", "p4", "q", "p7", "p9"}) scheduler.unscheduleUpdate(&probe(name));
    });
    EXPECT_EQ(frame(), (Names{"p1"}));
    EXPECT_EQ(frame(), Names{});
    add("r", 3);
    add("s", 1);
    EXPECT_EQ(frame(), (Names{"s", "r"}));
}

// Callbacks whose destruction unschedules other targets: removing all leaves nothing, and an
// update removed at the end of a tick takes the other one with it.
TEST_F(SchedulerUpdateTest, CallbacksThatUnscheduleWhenDestroyed) {
    struct Unscheduler {
        Scheduler* scheduler;
        void* other;
        ~Unscheduler() { scheduler->unscheduleUpdate(other); }
    };
    auto owning = [this](const std::string& name, const std::string& other, int priority) {
        auto guard = std::make_shared<Unscheduler>(&scheduler, &probe(other));
        scheduler.schedulePerFrame([this, name, guard](float) { log.push_back(name); }, &probe(name),
                                   priority, false);
    };
    for (int i = 0; i < 8; ++i) add("u" + std::to_string(i), i - 4);
    owning("g1", "u7", -5);
    owning("g2", "u0", 1);
    scheduler.unscheduleAll();
    EXPECT_EQ(frame(), Names{});

    add("before", -1);
    add("after", 2);
    owning("g3", "before", 0);
    owning("g4", "after", 0);
    once("before", [&] {
        scheduler.unscheduleUpdate(&probe("g3"));
        scheduler.unscheduleUpdate(&probe("g4"));
    });
    EXPECT_EQ(frame(), (Names{"before", "after"})) << "unscheduled in the tick: not called again";
    EXPECT_EQ(frame(), Names{});
}

} // namespace
} // namespace kite
