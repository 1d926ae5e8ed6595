#pragma once

#include "base/Vector.h"
#include "core/Action.h"

namespace kite {

// Runs two actions side by side over the longer one's duration; the shorter one is followed by
// a delay, so both share the spawn's normalised time.
class Spawn : public ActionInterval {
public:
    // Null when either action is null.
    static Spawn* createOfTwo(FiniteTimeAction* first, FiniteTimeAction* second);
    // Null-terminated list; see ActionList.
    static Spawn* create(FiniteTimeAction* first, ...);
    static Spawn* createFromArgumentList(FiniteTimeAction* first, va_list args);
    static Spawn* create(const Vector<FiniteTimeAction*>& actions);

    ~Spawn() override;

    // False for a null action.
    bool initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // Null when either inner action has no reverse.
    Spawn* reverse() const override;
    Spawn* clone() const override;

protected:
    FiniteTimeAction* _first = nullptr;  // retained
    FiniteTimeAction* _second = nullptr; // retained
};

} // namespace kite
