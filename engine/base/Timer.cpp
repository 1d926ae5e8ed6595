/*
 * Counts frame time for interval timers and fires them through the virtual trigger, which calls
 * either a member function or a stored callable. An init method sets the target and rewinds the
 * clock, then update moves it on frame by frame. A finite timer ends by calling cancel, which
 * unschedules it by selector or key.
 */
#include "base/Timer.h"

#include "base/Scheduler.h"

namespace kite {

void Timer::setupTimerWithInterval(float seconds, uint32_t repeat, float delay) {
    _elapsed = -1;
    _interval = seconds;
    _delay = delay;
    _useDelay = delay > 0.0f;
    _repeat = repeat;
    _runForever = repeat == kRepeatForever;
    _timesExecuted = 0;
}

void Timer::update(float dt) {
    if (_elapsed == -1) {
        // The first update only starts the clock.
        _elapsed = 0;
        _timesExecuted = 0;
        return;
    }
    _elapsed += dt;

    if (_runForever && !_useDelay) {
        if (_elapsed >= _interval) {
            // The callback gets the time really elapsed, not the interval. With an interval of 0.5
            // and frames of 0.2 it fires at about 0.6, and the excess 0.1 is dropped by the reset
            // to 0.
            trigger(_elapsed);
            _elapsed = 0;
        }
        return;
    }

    if (_useDelay) {
        if (_elapsed >= _delay) {
            trigger(_elapsed);
            _elapsed -= _delay; // the time beyond the delay counts towards the next interval
            _timesExecuted += 1;
            _useDelay = false;
        }
    } else if (_elapsed >= _interval) {
        trigger(_elapsed);
        _elapsed = 0;
        _timesExecuted += 1;
    }

    // The firing after the delay counts as the first, so a repeat of 2 gives three firings and the
    // timer cancels once the count is 3. Nothing touches a member after cancel, since the
    // scheduler's list owns the timer.
    if (!_runForever && _timesExecuted > _repeat) cancel();
}

void TimerTargetSelector::initWithSelector(Scheduler* scheduler, SEL_SCHEDULE selector, Ref* target,
                                           float seconds, uint32_t repeat, float delay) {
    _scheduler = scheduler;
    _target = target;
    _selector = selector;
    setupTimerWithInterval(seconds, repeat, delay);
}

void TimerTargetSelector::trigger(float elapsed) {
    if (_target && _selector) (_target->*_selector)(elapsed);
}

void TimerTargetSelector::cancel() {
    _scheduler->unschedule(_selector, _target);
}

void TimerTargetCallback::initWithCallback(Scheduler* scheduler, const SchedulerFunc& callback, void* target,
                                           const std::string& key, float seconds, uint32_t repeat,
                                           float delay) {
    _scheduler = scheduler;
    _target = target;
    _callback = callback;
    _key = key;
    setupTimerWithInterval(seconds, repeat, delay);
}

void TimerTargetCallback::trigger(float elapsed) {
    if (_callback) _callback(elapsed);
}

void TimerTargetCallback::cancel() {
    _scheduler->unschedule(_key, _target);
}

} // namespace kite
