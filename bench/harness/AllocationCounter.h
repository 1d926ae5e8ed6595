#pragma once

#include <cstdint>

namespace kite::bench {

// Every operator new of the benchmark process counts here.
uint64_t allocationCount();

} // namespace kite::bench
