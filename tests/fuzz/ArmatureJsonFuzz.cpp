// Armature JSON from memory; seeded with the armaturejson corpus. After the read every armature
// in the cache is built and each movement played for 60 frames.
#include "ArmatureFuzz.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kite::studio::ParseContext context;
    context.filename = "fuzz.json";
    kite::studio::DataReaderHelper::parseJsonData(std::string(reinterpret_cast<const char*>(data), size),
                                                  &context);
    kite::fuzz::playEveryArmature();
    return 0;
}
