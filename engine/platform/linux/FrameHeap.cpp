#include "platform/linux/FrameHeap.h"

#include <malloc.h>

namespace kite {

namespace {

// Blocks up to this size come from the heap, not from a mapping of their own.
constexpr int kMappedFrom = 32 * 1024 * 1024;
// Free memory at the heap's top stays until it exceeds this.
constexpr int kTrimAbove = 256 * 1024 * 1024;
// Each growth of the heap takes this much more, so that a frame's bursts rarely grow it.
constexpr int kGrowthPad = 64 * 1024 * 1024;

} // namespace

void keepFrameAllocationsInHeap() {
    static const bool done = [] {
        mallopt(M_MMAP_THRESHOLD, kMappedFrom);
        mallopt(M_TRIM_THRESHOLD, kTrimAbove);
        mallopt(M_TOP_PAD, kGrowthPad);
        return true;
    }();
    (void)done;
}

} // namespace kite
