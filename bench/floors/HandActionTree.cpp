/*
 * Runs trees of timed actions on nodes. Runner::frame steps the root of each slot's tree; the base
 * step turns elapsed time into a share from 0 to 1, and update passes that share down, so the
 * children of a Sequence are started and updated but not stepped. RepeatForever differs: it steps
 * its inner action and watches for time running past the end.
 */
#include "floors/HandActionTree.h"

#include "core/Node.h"

#include <cfloat>
#include <cmath>

namespace kite::bench::hand {

// A zero duration becomes a tiny one so that step can divide by it.
Action::Action(float duration) : _duration(duration == 0 ? FLT_EPSILON : duration) {}

void Action::start(Node* target) {
    _target = target;
    _elapsed = 0;
    _firstTick = true;
}

void Action::step(float dt) {
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0;
    } else {
        _elapsed += dt;
    }
    const float t = _elapsed / _duration;
    // Written as !(t < 1) so that a NaN also ends at 1.
    update(!(t < 1) ? 1 : (t <= 0 ? 0 : t));
}

void MoveBy::start(Node* target) {
    Action::start(target);
    _track.begin(target);
}

void MoveBy::update(float t) {
    if (_target) _track.place(_target, _delta * t);
}

Sequence::Sequence(std::unique_ptr<Action> first, std::unique_ptr<Action> second)
    : Action(first->duration() + second->duration()), _actions{std::move(first), std::move(second)} {}

void Sequence::start(Node* target) {
    Action::start(target);
    _split = _actions[0]->duration() / _duration;
    _last = -1;
}

void Sequence::stop() {
    if (_last != -1) _actions[_last]->stop();
    Action::stop();
}

// Turns the sequence's share into one action's: with durations 1 and 3 the split is 0.25, and t =
// 0.5 is a third of the second. The tests on _split avoid a division by zero.
float Sequence::timeWithin(int found, float t) const {
    if (found == 0) return _split != 0 ? t / _split : 1;
    return _split != 1 ? (t - _split) / (1 - _split) : 1;
}

// Each half names its own action, as the engine's sequence does, so that the load follows a
// predicted branch rather than waiting on t.
void Sequence::update(float t) {
    if (t < _split) {
        if (_last != 0) return handOver(0, t);
        // A child's own elapsed time stays 0 here, so a timed one is updated every frame, while a
        // CallWithNode always counts as done and runs only in handOver.
        if (!_actions[0]->isDone()) _actions[0]->update(timeWithin(0, t));
    } else {
        if (_last != 1) return handOver(1, t);
        if (!_actions[1]->isDone()) _actions[1]->update(timeWithin(1, t));
    }
}

// Finishes the action last updated (or the first, when time jumped past it) and starts the one
// found for time t.
void Sequence::handOver(int found, float t) {
    if (found == 0 && _last == 1) {
        _actions[1]->update(0);
        _actions[1]->stop();
    } else if (found == 1 && _last == -1) {
        _actions[0]->start(_target);
        _actions[0]->update(1);
        _actions[0]->stop();
    } else if (found == 1 && _last == 0) {
        _actions[0]->update(1);
        _actions[0]->stop();
    }
    _actions[found]->start(_target);
    _actions[found]->update(timeWithin(found, t));
    _last = found;
}

void RepeatForever::start(Node* target) {
    Action::start(target);
    _inner->start(target);
}

void RepeatForever::step(float dt) {
    _inner->step(dt);
    if (!_inner->isDone()) return;
    const float duration = _inner->duration();
    float over = _inner->elapsed() - duration;
    if (over > duration) over = std::fmod(over, duration);
    _inner->start(_target);
    // The first step after a start drops its time, so step(0) uses that up and step(over) counts:
    // a 1 second run that reached 2.3 goes on at 0.3.
    _inner->step(0);
    _inner->step(over);
}

Runner::Runner(const std::vector<Node*>& nodes) {
    _slots.reserve(nodes.size());
    for (Node* node : nodes) {
        _slotOf[node] = _slots.size();
        _slots.push_back({node, nullptr, nullptr});
    }
}

void Runner::run(Node* node, std::unique_ptr<Action> tree) {
    // While the node's own tree is stepping, the new one waits in `added`, since replacing
    // `running` would delete the action whose call is still on the stack.
    Slot& slot = _stepping && _stepping->node == node ? *_stepping : _slots[_slotOf.at(node)];
    tree->start(node);
    (&slot == _stepping ? slot.added : slot.running) = std::move(tree);
}

void Runner::frame(float dt) {
    for (Slot& slot : _slots) {
        if (!slot.running) continue;
        _stepping = &slot;
        slot.running->step(dt);
        if (slot.running->isDone()) {
            slot.running->stop();
            slot.running = std::move(slot.added);
            if (slot.running) slot.running->step(dt);
        }
    }
    _stepping = nullptr;
}

} // namespace kite::bench::hand
