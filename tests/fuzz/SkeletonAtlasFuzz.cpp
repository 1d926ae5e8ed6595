// Text atlases from memory, without page textures; seeded with the skeletonatlas corpus. A good
// atlas has each region placed as an attachment.
#include "skeleton/runtime/Atlas.h"
#include "skeleton/runtime/SkeletonData.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto atlas = spine::spAtlas::read(reinterpret_cast<const char*>(data), size, "fuzz/");
    if (!atlas) return 0;
    float sum = 0;
    for (const auto& region : atlas->regions) {
        spine::spRegionAttachment attachment;
        attachment.rendererObject = region.get();
        attachment.updateOffset();
        attachment.setUVs();
        for (float value : attachment.uvs) sum += value;
        if (atlas->findRegion(region->name) == nullptr) __builtin_trap();
    }
    return sum < -1 ? 1 : 0;
}
