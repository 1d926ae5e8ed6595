#pragma once

#include "core/Action.h"

namespace kite {

// Blinks the node a number of times: invisible in the first half of each blink, visible in the
// second; the node ends with the visibility it had at the start. A negative count is refused:
// the action then only takes its time.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int blinks);

    // False for a negative count.
    bool initWithDuration(float duration, int blinks);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Blink* reverse() const override { return clone(); }
    Blink* clone() const override;

protected:
    int _times = 0;
    bool _counted = false; // the count was not refused
    bool _visibleAtStart = false;
};

} // namespace kite
