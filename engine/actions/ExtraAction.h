#pragma once

#include "core/Action.h"

namespace kite {

// An empty action of duration 0 that fills the second place of a sequence or spawn built from a
// single action.
class ExtraAction : public FiniteTimeAction {
public:
    static ExtraAction* create();

    ExtraAction* clone() const override { return create(); }
    ExtraAction* reverse() const override { return create(); }
    void update(float) override {}
    void step(float) override {}
};

} // namespace kite
