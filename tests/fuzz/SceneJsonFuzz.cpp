// Editor scenes in JSON with their components and triggers; seeded with the scenejson corpus.
#include "SceneFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kite::fuzz::runScene(data, size, "fuzz.json");
    return 0;
}
