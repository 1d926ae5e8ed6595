#pragma once

#include "bindings/MozJS.h"

#include <string>

namespace kite::test {

// __kb: .kbi documents made by the test writer and put in the writable folder, sequences linked
// to plain objects, and the callback proxies' owner and resolutions, which scripts cannot reach.
void registerBuilderProbe(JSContext* cx, JS::HandleObject global);
// Releases the sequences the probe made.
void releaseBuilderProbe();
// The bytes of a document of `nodes` plain nodes (a root and its children).
std::string builderProbeNodesDocument(int nodes);

} // namespace kite::test
