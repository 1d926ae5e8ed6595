#pragma once

#include "base/Vector.h"
#include "core/Action.h"

namespace kite {

// Runs two actions one after the other. The first always completes (update with 1, then stop)
// before the second starts, also when a time step jumps past it or time runs back.
class Sequence : public ActionInterval {
public:
    // Null when either action is null.
    static Sequence* createOfTwo(FiniteTimeAction* first, FiniteTimeAction* second);
    // Null-terminated list; see ActionList.
    static Sequence* create(FiniteTimeAction* first, ...);
    static Sequence* createFromArgumentList(FiniteTimeAction* first, va_list args);
    static Sequence* create(const Vector<FiniteTimeAction*>& actions);

    ~Sequence() override;

    // False for a null action. Duration: the sum of the two.
    bool initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // The reverses in opposite order; null when either has none.
    Sequence* reverse() const override;
    Sequence* clone() const override;

    FiniteTimeAction* getAction(int index) const { return _actions[index]; }

protected:
    // Ends the action of the last update and starts the one found for time t.
    void handOver(int found, float t);

    FiniteTimeAction* _actions[2] = {nullptr, nullptr}; // retained
    float _split = 0.0f;                                // the first action's share of the duration
    int _last = -1;                                     // the inner action last updated
};

} // namespace kite
