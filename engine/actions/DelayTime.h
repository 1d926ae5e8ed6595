#pragma once

#include "core/Action.h"

namespace kite {

// Changes nothing; only takes its time.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);

    void update(float) override {}
    DelayTime* reverse() const override { return create(_duration); }
    DelayTime* clone() const override { return create(_duration); }
};

} // namespace kite
