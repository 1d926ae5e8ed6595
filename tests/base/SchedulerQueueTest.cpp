/*
 * Checks that functions given to performFunctionInMainThread run once each, on the thread that
 * calls update, in the order they were queued and after that tick's updates and timers. The first
 * test queues from a single thread. The other two share tickWhileQueuing, where workers queue
 * functions while the calling thread keeps ticking. Their result vectors need no lock, since the
 * queued functions that write them run during update.
 */
#include "base/Scheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kite {
namespace {

using Names = std::vector<std::string>;

// Both callbacks write to the log the queued functions use, so one vector shows the order of all
// three kinds of work.
class Target : public Ref {
public:
    explicit Target(Names* log) : _log(log) {}
    void update(float) { _log->push_back("update"); }
    void tick(float) { _log->push_back("timer"); }

private:
    Names* _log;
};

TEST(SchedulerQueueTest, RunsAtTheEndOfTheUpdateInQueueOrder) {
    Scheduler scheduler;
    Names log;
    Target target(&log);
    scheduler.scheduleUpdate(&target, 0, false);
    scheduler.schedule(static_cast<SEL_SCHEDULE>(&Target::tick), &target, 0.0f, false);
    scheduler.update(0.25f); // starts the timer's clock
    log.clear();

    // The name is copied into the returned function, which runs long after this call has ended;
    // the log is shared by reference.
    auto record = [&](std::string name) { return [&log, name] { log.push_back(name); }; };
    scheduler.performFunctionInMainThread(record("f1"));
    // Queued while the queue runs: waits for the next update.
    scheduler.performFunctionInMainThread([&] {
        log.push_back("f2");
        scheduler.performFunctionInMainThread(record("f4"));
    });
    scheduler.performFunctionInMainThread(record("f3"));
    EXPECT_TRUE(log.empty()) << "nothing runs before the update";

    scheduler.update(0.25f);
    EXPECT_EQ(log, (Names{"update", "timer", "f1", "f2", "f3"}));
    log.clear();
    scheduler.update(0.25f);
    EXPECT_EQ(log, (Names{"update", "timer", "f4"}));
    log.clear();
    scheduler.update(0.25f);
    EXPECT_EQ(log, (Names{"update", "timer"})) << "each function runs once";
}

// Worker threads queue while the main thread ticks; `enqueue(thread, index)` queues one function.
template <class Enqueue>
void tickWhileQueuing(Scheduler& scheduler, int threads, Enqueue enqueue, int perThread) {
    // The extra count is for the ticking thread: four workers make a latch of five. Nobody starts
    // until all have arrived, so queuing and ticking overlap.
    std::latch start(threads + 1);
    std::atomic<int> finished{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int i = 0; i < perThread; ++i) enqueue(t, i);
            // Counted after the worker's last enqueue, so once the loop sees the full count
            // nothing more can enter the queue and one further update can empty it.
            ++finished;
        });
    }
    start.arrive_and_wait();
    while (finished.load() < threads) scheduler.update(0.016f);
    for (std::thread& worker : workers) worker.join();
    scheduler.update(0.016f); // whatever was queued after the last tick
}

TEST(SchedulerQueueTest, FromFourThreadsEachRunsOnceOnTheMainThreadInItsThreadsOrder) {
    constexpr int kThreads = 4, kPerThread = 2000;
    Scheduler scheduler;
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::vector<int>> ran(kThreads); // touched by the main thread only
    int offMainThread = 0;

    tickWhileQueuing(
        scheduler, kThreads,
        [&](int t, int i) {
            // t and i are parameters of the enclosing call and are gone when the function runs, so
            // they are copied.
            scheduler.performFunctionInMainThread([&, t, i] {
                if (std::this_thread::get_id() != mainThread) ++offMainThread;
                ran[t].push_back(i);
            });
        },
        kPerThread);

    EXPECT_EQ(offMainThread, 0);
    std::vector<int> expected(kPerThread);
    for (int i = 0; i < kPerThread; ++i) expected[i] = i;
    // Comparing with 0 to 1999 catches a lost, repeated or reordered function at once. The order
    // between different threads is left open here.
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(ran[t], expected) << "thread " << t;
}

TEST(SchedulerQueueTest, FunctionsFromTwoThreadsRunInTheOrderTheyEnteredTheQueue) {
    constexpr int kPerThread = 2000;
    Scheduler scheduler;
    std::mutex entry; // makes the order of entry observable: a ticket per queued function
    int nextTicket = 0;
    std::vector<int> ran;

    tickWhileQueuing(
        scheduler, 2,
        [&](int, int) {
            // The lock spans both taking the ticket and queuing. Otherwise a thread could take
            // ticket 5 and queue it after another thread's ticket 6.
            std::lock_guard<std::mutex> lock(entry);
            int ticket = nextTicket++;
            scheduler.performFunctionInMainThread([&ran, ticket] { ran.push_back(ticket); });
        },
        kPerThread);

    // Must hold before the loop below indexes 4000 entries.
    ASSERT_EQ(ran.size(), size_t(2 * kPerThread));
    for (int i = 0; i < 2 * kPerThread; ++i) ASSERT_EQ(ran[i], i);
}

} // namespace
} // namespace kite
