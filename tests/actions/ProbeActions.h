#pragma once

#include "core/Action.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kite::test {

// What one probe saw; kept outside the probe so that it can be read after the probe is gone.
struct ProbeRecord {
    std::vector<float> updates;
    int steps = 0;
    int starts = 0;
    int stops = 0;
    bool destroyed = false;
};

// A test action that records its calls in a ProbeRecord, appends its name to a shared trace
// on every step, and runs optional hooks at the end of its step and of its stop. It writes to
// itself after each hook, so a hook that frees it too early is caught by the sanitizers.
template <class Base>
class Probe : public Base {
public:
    Probe(std::string name, ProbeRecord* record, std::vector<std::string>* trace)
        : _name(std::move(name)), _record(record), _trace(trace) {}
    ~Probe() override { _record->destroyed = true; }

    std::function<void()> onStep;
    std::function<void()> onStop;

    void step(float dt) override {
        ++_record->steps;
        if (_trace) _trace->push_back(_name);
        Base::step(dt);
        if (onStep) onStep();
        _hooksRun = _hooksRun + 1;
    }
    void startWithTarget(Node* target) override {
        ++_record->starts;
        Base::startWithTarget(target);
    }
    void update(float time) override { _record->updates.push_back(time); }
    void stop() override {
        Base::stop();
        ++_record->stops;
        if (onStop) onStop();
        _hooksRun = _hooksRun + 1;
    }

    // Not needed by these tests.
    Probe* clone() const override { return nullptr; }
    Probe* reverse() const override { return nullptr; }

private:
    std::string _name;
    ProbeRecord* _record;
    std::vector<std::string>* _trace;
    int _hooksRun = 0;
};

using ProbeInterval = Probe<ActionInterval>;
using ProbeInstant = Probe<ActionInstant>;

} // namespace kite::test
