#pragma once

#include "core/Action.h"

#include <functional>

namespace kite {

// Calls a function when it runs; an empty function does nothing.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& function);

    bool initWithFunction(const std::function<void()>& function);

    void update(float) override { execute(); }
    CallFunc* reverse() const override { return clone(); }
    CallFunc* clone() const override;
    virtual void execute();

protected:
    std::function<void()> _function;
};

// Calls a function with the action's target.
class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(const std::function<void(Node*)>& function);

    bool initWithFunction(const std::function<void(Node*)>& function);

    CallFuncN* reverse() const override { return clone(); }
    CallFuncN* clone() const override;
    void execute() override;

protected:
    std::function<void(Node*)> _functionN;
};

} // namespace kite
