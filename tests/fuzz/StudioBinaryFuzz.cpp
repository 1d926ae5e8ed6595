// The binary node tree of the editors' documents: a loaded image is walked whole (child ranges
// may point back at an ancestor, so the walk is bounded), every name, type and value read.
#include "document/StudioBinaryLoader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

size_t walk(const kite::studio::StudioBinaryLoader& loader, const kite::studio::stExpStudioNode* node,
            int depth, size_t& budget) {
    if (depth > 64 || budget == 0) return 0;
    --budget;
    size_t sum = std::strlen(node->getName(&loader)) + std::strlen(node->getValue(&loader));
    sum += static_cast<size_t>(node->getType(&loader));
    const kite::studio::stExpStudioNode* children = node->getChildArray(&loader);
    for (int i = 0; i < node->getChildNum(&loader); ++i) sum += walk(loader, children + i, depth + 1, budget);
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kite::studio::StudioBinaryLoader loader;
    if (!loader.loadBinaryBuffer(data, size)) {
        if (loader.getRootNode() != nullptr) __builtin_trap();
        return 0;
    }
    size_t budget = 100000;
    volatile size_t sum = walk(loader, loader.getRootNode(), 0, budget);
    (void)sum;
    return 0;
}
