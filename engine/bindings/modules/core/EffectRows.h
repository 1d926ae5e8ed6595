#pragma once

#include "bindings/modules/core/CoreModule.h"

// Rows that grid effect classes of one shape share.
namespace kite::bind {

// initWithDuration and create of the class's own.
template <class T>
void initAndCreateRows(ClassBuilder<CoreModule, T>& c) {
    c.method("initWithDuration", KITE_FN(&T::initWithDuration));
    c.staticMethod("create", KITE_FN(&T::create));
}

// A waves-like effect: the amplitude rows around initWithDuration, then create.
template <class T>
void amplitudeRows(ClassBuilder<CoreModule, T>& c) {
    c.method("setAmplitudeRate", KITE_FN(&T::setAmplitudeRate));
    c.method("initWithDuration", KITE_FN(&T::initWithDuration));
    c.method("getAmplitude", KITE_FN(&T::getAmplitude));
    c.method("getAmplitudeRate", KITE_FN(&T::getAmplitudeRate));
    c.method("setAmplitude", KITE_FN(&T::setAmplitude));
    c.staticMethod("create", KITE_FN(&T::create));
}

} // namespace kite::bind
