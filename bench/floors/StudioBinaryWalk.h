#pragma once

#include <cstddef>

namespace kite::bench {

// A plain (uncompressed) binary editor document walked by hand from its root: every node record
// reached is visited once with the bounds checks the format needs (areas in order, texts,
// descriptors and child ranges inside their areas). The number of records visited, or -1 when
// the image is malformed, compressed, or reaches more records than its node area holds.
long walkStudioBinary(const unsigned char* image, size_t size);

} // namespace kite::bench
