// UI layouts in the binary node tree with their animations; seeded with the layoutbinary corpus.
#include "LayoutFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kite::fuzz::runLayout(data, size, "fuzz.csb", true);
    return 0;
}
