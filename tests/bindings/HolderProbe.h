#pragma once

#include "bindings/MozJS.h"

namespace kite::test {

// __hp: the reports of script exceptions counted. start() sends the script log to a scratch
// file, reports() gives the lines written to it since the last call, stop() turns it off;
// references() counts the script references native code holds; containerOf(node) hands out a
// component container of the node's as its script stand-in; type(text) and backspace() are
// what a keyboard sends to the attached text field.
void registerHolderProbe(JSContext* cx, JS::HandleObject global);
// Turns the script log off again, removes the scratch file and drops the containers.
void releaseHolderProbe();

} // namespace kite::test
