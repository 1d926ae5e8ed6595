/*
 * Keeps a first-in, first-out queue of callbacks that other code fills and a caller drains one
 * pass at a time. The queue takes no lock, so its users must share one thread.
 */
#include "platform/RunLoop.h"

#include <deque>
#include <utility>

namespace kite::platform {

namespace {

std::deque<std::function<void()>>& runLoopTasks() {
    static std::deque<std::function<void()>> tasks;
    return tasks;
}

} // namespace

void performOnRunLoop(std::function<void()> task) {
    if (task) runLoopTasks().push_back(std::move(task));
}

int runRunLoopOnce() {
    auto& tasks = runLoopTasks();
    // Tasks queued during this pass wait for the next one, so a task that requeues itself cannot
    // loop forever. The empty check covers a task that clears the queue.
    size_t due = tasks.size();
    int ran = 0;
    while (due-- > 0 && !tasks.empty()) {
        // Taken off the queue before it runs, since the task may itself add to or clear the queue.
        std::function<void()> task = std::move(tasks.front());
        tasks.pop_front();
        task();
        ++ran;
    }
    return ran;
}

void clearRunLoop() {
    // Tasks may hold objects whose destructors queue more.
    std::deque<std::function<void()>> dropped;
    dropped.swap(runLoopTasks());
}

} // namespace kite::platform
