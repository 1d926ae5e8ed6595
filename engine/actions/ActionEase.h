#pragma once

#include "core/Action.h"

namespace kite {

// Wraps an interval action and hands it an eased progress: the ease keeps its own clock over
// the inner action's duration and never steps the inner action. Without an inner action (made
// by its default constructor) it does nothing, and its clone and reverse are null.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;

    // False for a null action; a later call replaces (and releases) the inner action.
    bool initWithAction(ActionInterval* action);

    void startWithTarget(Node* target) override;
    // Stops the inner action first.
    void stop() override;
    // Passes the time through unchanged.
    void update(float t) override;
    ActionEase* clone() const override = 0;
    ActionEase* reverse() const override = 0;

    virtual ActionInterval* getInnerAction();

protected:
    ActionInterval* _inner = nullptr; // retained
};

// An ease with a rate exponent.
class EaseRateAction : public ActionEase {
public:
    bool initWithAction(ActionInterval* action, float rate);
    void setRate(float rate) { _rate = rate; }
    float getRate() const { return _rate; }

protected:
    float _rate = 0.0f;
};

// An ease with a period, 0.3 by default.
class EaseElastic : public ActionEase {
public:
    bool initWithAction(ActionInterval* action, float period = 0.3f);
    void setPeriod(float period) { _period = period; }
    float getPeriod() const { return _period; }

protected:
    float _period = 0.3f;
};

// The bounce eases' common base.
class EaseBounce : public ActionEase {};

// An ease along a cubic Bezier curve over time; its four values are 0 until set.
class EaseBezierAction : public ActionEase {
public:
    static EaseBezierAction* create(ActionInterval* action);

    void update(float t) override;
    EaseBezierAction* clone() const override;
    // The values in reverse order.
    EaseBezierAction* reverse() const override;
    virtual void setBezierParamer(float p0, float p1, float p2, float p3);

protected:
    float _p0 = 0.0f, _p1 = 0.0f, _p2 = 0.0f, _p3 = 0.0f;
};

} // namespace kite
