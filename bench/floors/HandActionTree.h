#pragma once

// The action tree a node runs, written by hand: one object per action, each allocated on its own
// and reached through a pointer, stepped and updated through virtual calls, doing what the
// engine's actions of the same names must do (the first step shows the start, a sequence finishes
// its first action before it starts the second, a repeat carries the time past its end into the
// next run, a move adds only its own change to the position). What it leaves out is what the
// engine adds around that work: reference counts, autorelease pools, tags, clones and reverses.
#include "actions/PositionTracker.h"
#include "math/Vec2.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace kite {
class Node;
}

namespace kite::bench::hand {

class Action {
public:
    explicit Action(float duration);
    virtual ~Action() = default;

    virtual void start(Node* target);
    virtual void stop() { _target = nullptr; }
    // The first step after a start shows the start; later ones add their time step.
    virtual void step(float dt);
    virtual void update(float t) = 0;
    virtual bool isDone() const { return _elapsed >= _duration; }

    float duration() const { return _duration; }
    float elapsed() const { return _elapsed; }

protected:
    Node* _target = nullptr; // not owned; null while not running
    float _duration;
    float _elapsed = 0;
    bool _firstTick = true;
};

class MoveBy final : public Action {
public:
    MoveBy(float duration, const Vec2& delta) : Action(duration), _delta(delta) {}
    void start(Node* target) override;
    void update(float t) override;

private:
    Vec2 _delta;
    PositionTracker _track;
};

// Hands its inner action the curve's value of the time.
template <float (*Curve)(float)>
class Ease final : public Action {
public:
    explicit Ease(std::unique_ptr<Action> inner) : Action(inner->duration()), _inner(std::move(inner)) {}
    void start(Node* target) override {
        Action::start(target);
        _inner->start(target);
    }
    void stop() override {
        _inner->stop();
        Action::stop();
    }
    void update(float t) override { _inner->update(Curve(t)); }

private:
    std::unique_ptr<Action> _inner;
};

class Sequence final : public Action {
public:
    Sequence(std::unique_ptr<Action> first, std::unique_ptr<Action> second);
    void start(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    void handOver(int found, float t);
    float timeWithin(int found, float t) const;

    std::unique_ptr<Action> _actions[2];
    float _split = 0; // the first action's share of the duration
    int _last = -1;   // the action last updated
};

class RepeatForever final : public Action {
public:
    explicit RepeatForever(std::unique_ptr<Action> inner)
        : Action(inner->duration()), _inner(std::move(inner)) {}
    void start(Node* target) override;
    void step(float dt) override;
    void update(float) override {}
    bool isDone() const override { return false; }

private:
    std::unique_ptr<Action> _inner;
};

// Calls its function with the target when it runs; done at once.
class CallWithNode final : public Action {
public:
    explicit CallWithNode(std::function<void(Node*)> function) : Action(0), _function(std::move(function)) {}
    void step(float) override { update(1); }
    void update(float) override { _function(_target); }
    bool isDone() const override { return true; }

private:
    std::function<void(Node*)> _function;
};

// Runs one tree on each node, a frame a call: each tree stepped, and stopped and deleted when
// done. A tree run on a node while its tree steps (by a call at its end) takes the place of the
// finished one and gets its first step in the same frame. The nodes must outlive the runner.
class Runner {
public:
    explicit Runner(const std::vector<Node*>& nodes);

    // Starts the tree on the node, one of the runner's, in place of the tree it ran.
    void run(Node* node, std::unique_ptr<Action> tree);
    void frame(float dt);

private:
    struct Slot {
        Node* node; // not owned
        std::unique_ptr<Action> running;
        std::unique_ptr<Action> added; // run while `running` stepped
    };

    std::vector<Slot> _slots;
    std::unordered_map<const Node*, size_t> _slotOf;
    Slot* _stepping = nullptr;
};

} // namespace kite::bench::hand
