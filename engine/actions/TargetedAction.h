#pragma once

#include "core/Action.h"

namespace kite {

// Runs an action on another node than its own target. Without a forced target it only takes
// its time.
class TargetedAction : public ActionInterval {
public:
    // Null for a null action.
    static TargetedAction* create(Node* target, FiniteTimeAction* action);

    ~TargetedAction() override;

    // The node and the action are retained; false for a null action.
    bool initWithTarget(Node* target, FiniteTimeAction* action);

    void startWithTarget(Node* target) override;
    // Stops the inner action only.
    void stop() override;
    void update(float t) override;
    TargetedAction* reverse() const override;
    TargetedAction* clone() const override;

    Node* getForcedTarget() const { return _forcedTarget; }
    void setForcedTarget(Node* target);

protected:
    FiniteTimeAction* _innerAction = nullptr; // retained
    Node* _forcedTarget = nullptr;            // retained
    Node* _startedOn = nullptr;               // retained while the inner action runs on it
};

} // namespace kite
