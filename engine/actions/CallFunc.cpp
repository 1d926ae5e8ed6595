/*
 * Keeps a copy of a function and runs it from execute, which update calls. Since execute is
 * virtual, the variant that passes the target reaches its own function by the same path.
 */
#include "actions/CallFunc.h"

#include "base/CreateAutoreleased.h"

namespace kite {

CallFunc* CallFunc::create(const std::function<void()>& function) {
    return createAutoreleased<CallFunc>([&](CallFunc* a) { return a->initWithFunction(function); });
}

bool CallFunc::initWithFunction(const std::function<void()>& function) {
    _function = function;
    return true;
}

CallFunc* CallFunc::clone() const {
    return create(_function);
}

void CallFunc::execute() {
    if (_function) _function();
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& function) {
    return createAutoreleased<CallFuncN>([&](CallFuncN* a) { return a->initWithFunction(function); });
}

bool CallFuncN::initWithFunction(const std::function<void(Node*)>& function) {
    // Stored apart from the base's _function, which this init leaves empty; execute and clone here
    // read only _functionN.
    _functionN = function;
    return true;
}

CallFuncN* CallFuncN::clone() const {
    return create(_functionN);
}

void CallFuncN::execute() {
    if (_functionN) _functionN(_target);
}

} // namespace kite
