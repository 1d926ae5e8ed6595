#pragma once

#include "bindings/MozJS.h"

namespace kite::test {

// __au: sound fixtures written for scripts, the OpenAL state of an effect id, the effects cache
// and the music channel's file. OpenAL opens its null driver in these tests.
void registerAudioProbe(JSContext* cx, JS::HandleObject global);
// Ends the audio facade and its script stand-in.
void releaseAudioProbe();

} // namespace kite::test
