/*
 * Restarts an inner interval action whenever a step finishes it. The loop holds one reference on
 * the inner action from construction to destruction and forwards start, stop and step to it.
 */
#include "LoopForever.h"

namespace kite::cli {

LoopForever* LoopForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    auto* loop = new LoopForever(action);
    loop->autorelease();
    return loop;
}

LoopForever::LoopForever(ActionInterval* action) : _inner(action) {
    _inner->retain();
}

LoopForever::~LoopForever() {
    _inner->release();
}

void LoopForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
}

void LoopForever::stop() {
    _inner->stop();
    Action::stop();
}

void LoopForever::step(float dt) {
    _inner->step(dt);
    if (!_inner->isDone()) return;
    // The next run starts at once; its first step shows its start.
    _inner->stop();
    // Time beyond the end is dropped: a 1 s action stepped to 1.1 s restarts at 0, not 0.1.
    _inner->startWithTarget(_target);
    _inner->step(0.0f);
}

LoopForever* LoopForever::clone() const {
    return create(_inner->clone());
}

LoopForever* LoopForever::reverse() const {
    return create(_inner->reverse());
}

} // namespace kite::cli
