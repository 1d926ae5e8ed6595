/*
 * Switches a node's visibility by the remainder of the normalised time within one blink, and puts
 * the starting visibility back on stop.
 */
#include "actions/Blink.h"

#include "actions/CreateKept.h"
#include "core/Node.h"

#include <cmath>

namespace kite {

Blink* Blink::create(float duration, int blinks) {
    return createKept<Blink>([&](Blink* a) { return a->initWithDuration(duration, blinks); });
}

bool Blink::initWithDuration(float duration, int blinks) {
    ActionInterval::initWithDuration(duration);
    if (blinks < 0) return false;
    _times = blinks;
    _counted = true;
    return true;
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _visibleAtStart = target->isVisible();
}

void Blink::stop() {
    if (_target && _counted) _target->setVisible(_visibleAtStart);
    ActionInterval::stop();
}

void Blink::update(float t) {
    if (!_target || !_counted || isDone()) return;
    const float slice = 1.0f / static_cast<float>(_times);
    // With two blinks a slice is 0.5: t = 0.1 hides the node, 0.3 shows it and 0.6 hides it again.
    const float m = std::fmod(t, slice);
    _target->setVisible(m > slice / 2);
}

Blink* Blink::clone() const {
    // A refused count leaves _times at 0, which init would accept, so -1 is passed to have the
    // copy refused too.
    return create(_duration, _counted ? _times : -1);
}

} // namespace kite
