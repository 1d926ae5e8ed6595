#pragma once

#include "core/Action.h"

#include <cstdint>

namespace kite {

// Runs an action a number of times, one after another. An instant action runs count times; a
// count of 0 runs nothing and is done after its first step.
class Repeat : public ActionInterval {
public:
    // Null for a null action.
    static Repeat* create(FiniteTimeAction* action, uint32_t times);

    ~Repeat() override;

    // False for a null action. Duration: the inner duration times the count.
    bool initWithAction(FiniteTimeAction* action, uint32_t times);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    bool isDone() const override;
    Repeat* reverse() const override;
    Repeat* clone() const override;

    FiniteTimeAction* getInnerAction() const { return _innerAction; }
    // Null does nothing; a running repeat starts the new action on its target.
    void setInnerAction(FiniteTimeAction* action);

protected:
    uint32_t _times = 0;
    uint32_t _completed = 0;
    float _nextBoundary = 0.0f; // the normalised time at which the current run ends
    bool _innerIsInstant = false;
    FiniteTimeAction* _innerAction = nullptr; // retained
};

} // namespace kite
