// UI layouts in JSON with their animations; seeded with the layoutjson corpus.
#include "LayoutFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kite::fuzz::runLayout(data, size, "fuzz.json", false);
    return 0;
}
