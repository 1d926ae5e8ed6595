#pragma once

namespace kite {

// The GL driver (a software rasteriser above all) allocates and frees megabytes of bins and
// vertex buffers every frame. Left to its defaults, glibc hands them back to the system at each
// free and the next frame faults every page in again; this keeps them in the process's heap for
// reuse instead. Done once per process, before the first GL context; the heap keeps its peak.
void keepFrameAllocationsInHeap();

} // namespace kite
