/*
 * Interpolates a float over the duration and passes it, with a key, to a target that implements
 * the delegate interface. The difference is computed at the start, so updates rely on
 * startWithTarget having run.
 */
#include "actions/ActionTween.h"

#include "base/CreateAutoreleased.h"
#include "core/Node.h"

namespace kite {

ActionTween* ActionTween::create(float duration, const std::string& key, float from, float to) {
    return createAutoreleased<ActionTween>(
        [&](ActionTween* a) { return a->initWithDuration(duration, key, from, to); });
}

bool ActionTween::initWithDuration(float duration, const std::string& key, float from, float to) {
    ActionInterval::initWithDuration(duration);
    _key = key;
    _from = from;
    _to = to;
    return true;
}

void ActionTween::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _delta = _to - _from;
}

void ActionTween::update(float t) {
    if (auto* delegate = dynamic_cast<ActionTweenDelegate*>(_target)) {
        // Measured back from the end, so t = 1 gives exactly _to. From 10 to 20 at t = 0.25: 20 -
        // 10 * 0.75 = 12.5.
        delegate->updateTweenAction(_to - _delta * (1 - t), _key);
    }
}

ActionTween* ActionTween::reverse() const {
    return create(_duration, _key, _to, _from);
}

ActionTween* ActionTween::clone() const {
    return create(_duration, _key, _from, _to);
}

} // namespace kite
