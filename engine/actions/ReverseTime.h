#pragma once

#include "core/Action.h"

namespace kite {

// Runs a clone of an action backwards in time: its update sees 1 − t.
class ReverseTime : public ActionInterval {
public:
    // Wraps a clone of the action; null for a null action.
    static ReverseTime* create(const FiniteTimeAction* action);

    ~ReverseTime() override;

    // Holds the action itself; false for a null action.
    bool initWithAction(FiniteTimeAction* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // A clone of the forward action; an instant one comes inside a one-action sequence.
    ActionInterval* reverse() const override;
    ReverseTime* clone() const override;

protected:
    FiniteTimeAction* _reversedAction = nullptr; // retained
};

} // namespace kite
