#pragma once

#include "core/Action.h"

namespace kite {

// Runs an interval action again each time it ends, carrying the time that ran past its end
// into the next run; never done. Its stop does not stop the inner action.
class RepeatForever : public ActionInterval {
public:
    // Null for a null action.
    static RepeatForever* create(ActionInterval* action);

    ~RepeatForever() override;

    // False for a null action.
    bool initWithAction(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void update(float) override {}
    RepeatForever* reverse() const override;
    RepeatForever* clone() const override;

    ActionInterval* getInnerAction() const { return _innerAction; }
    // Null does nothing; a running action starts the new one on its target.
    void setInnerAction(ActionInterval* action);

protected:
    ActionInterval* _innerAction = nullptr; // retained
};

} // namespace kite
