// Editor scenes in the binary node tree with their components and triggers; seeded with the
// scenebinary corpus.
#include "SceneFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kite::fuzz::runScene(data, size, "fuzz.csb");
    return 0;
}
