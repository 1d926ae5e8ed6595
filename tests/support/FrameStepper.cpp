/*
 * Replaces the Director's time source with a counter in microseconds, so tests decide how much
 * time passes between main loop ticks. Stepping first advances the counter and then ticks.
 */
#include "support/FrameStepper.h"

#include "base/AutoreleasePool.h"
#include "core/EventDispatcher.h"

#include <cmath>

namespace kite::test {

FrameStepper::FrameStepper() {
    // The callback captures the shared state and not this, so it stays valid if the Director
    // outlives the stepper.
    std::shared_ptr<ClockState> clock = _clock;
    Director* director = Director::getInstance();
    director->setFrameClock([clock](FrameTime* now) {
        if (!clock->readable) return false;
        now->seconds = static_cast<long>(clock->microseconds / 1000000);
        now->microseconds = static_cast<long>(clock->microseconds % 1000000);
        return true;
    });
    director->getEventDispatcher()->setEnabled(true);
}

FrameStepper::~FrameStepper() {
    // Checked first because getInstance would create a Director just to purge it.
    if (Director::hasInstance()) purge();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

void FrameStepper::step(float dt) {
    advanceClock(dt);
    tick();
}

void FrameStepper::steps(int count, float dt) {
    for (int i = 0; i < count; ++i) step(dt);
}

void FrameStepper::tick() {
    Director::getInstance()->mainLoop();
}

void FrameStepper::runWithScene(Scene* scene) {
    Director::getInstance()->runWithScene(scene);
    tick();
}

void purgeAnyDirector() {
    // This guard also keeps the call from creating a Director.
    if (!Director::hasInstance()) return;
    Director::getInstance()->end();
    Director::getInstance()->mainLoop();
}

void FrameStepper::purge() {
    Director* director = Director::getInstance();
    director->end();
    director->mainLoop();
}

void FrameStepper::advanceClock(double seconds) {
    // Rounds to the nearest microsecond: a 1/60 s frame adds 16667, where truncation would add
    // 16666.
    _clock->microseconds += std::llround(seconds * 1000000.0);
}

void FrameStepper::setClockReadable(bool readable) {
    _clock->readable = readable;
}

double FrameStepper::now() const {
    return static_cast<double>(_clock->microseconds) / 1000000.0;
}

} // namespace kite::test
