#pragma once

#include "core/Action.h"

namespace kite {

// Steps an interval action with the time step multiplied by a speed.
class Speed : public Action {
public:
    // Null for a null action.
    static Speed* create(ActionInterval* action, float speed);

    ~Speed() override;

    // False for a null action.
    bool initWithAction(ActionInterval* action, float speed);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;
    Speed* reverse() const override;
    Speed* clone() const override;

    float getSpeed() const { return _speed; }
    // Takes effect at the next step.
    void setSpeed(float speed) { _speed = speed; }
    ActionInterval* getInnerAction() const { return _innerAction; }
    // Null does nothing; a running action starts the new one on its target.
    void setInnerAction(ActionInterval* action);

protected:
    float _speed = 0.0f;
    ActionInterval* _innerAction = nullptr; // retained
};

} // namespace kite
