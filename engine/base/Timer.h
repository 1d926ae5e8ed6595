#pragma once

#include "base/Ref.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kite {

class Scheduler;

// A member function of a Ref taking the elapsed time in seconds.
using SEL_SCHEDULE = void (Ref::*)(float);
// A scheduled callable taking the elapsed time (or the frame's time step) in seconds.
using SchedulerFunc = std::function<void(float)>;

// The repeat count meaning "until unscheduled".
constexpr uint32_t kRepeatForever = 4294967294u;

// One interval timer of a target, owned by the scheduler's timer list of that target.
class Timer : public Ref {
public:
    ~Timer() override = default;

    // Calls the timer's function with the elapsed time it is given.
    virtual void trigger(float elapsed) = 0;
    // Removes the timer from its scheduler.
    virtual void cancel() = 0;

    void setupTimerWithInterval(float seconds, uint32_t repeat, float delay);
    // Advances the timer by one frame; fires it at most once.
    void update(float dt);

    float getInterval() const { return _interval; }
    void setInterval(float interval) { _interval = interval; }

protected:
    Timer() = default;

    Scheduler* _scheduler = nullptr; // not retained
    float _elapsed = -1;             // -1: not started
    bool _runForever = false;
    bool _useDelay = false;
    uint32_t _timesExecuted = 0;
    uint32_t _repeat = 0; // firings after the first
    float _delay = 0;
    float _interval = 0;
};

// Calls a member function of a Ref target.
class TimerTargetSelector : public Timer {
public:
    TimerTargetSelector() = default;

    void initWithSelector(Scheduler* scheduler, SEL_SCHEDULE selector, Ref* target, float seconds,
                          uint32_t repeat, float delay);

    SEL_SCHEDULE getSelector() const { return _selector; }

    void trigger(float elapsed) override;
    void cancel() override;

protected:
    Ref* _target = nullptr; // not retained
    SEL_SCHEDULE _selector = nullptr;
};

// Calls a callable registered under a key for a target.
class TimerTargetCallback : public Timer {
public:
    TimerTargetCallback() = default;

    void initWithCallback(Scheduler* scheduler, const SchedulerFunc& callback, void* target,
                          const std::string& key, float seconds, uint32_t repeat, float delay);

    const SchedulerFunc& getCallback() const { return _callback; }
    const std::string& getKey() const { return _key; }

    void trigger(float elapsed) override;
    void cancel() override;

protected:
    void* _target = nullptr; // not retained
    SchedulerFunc _callback;
    std::string _key;
};

} // namespace kite
