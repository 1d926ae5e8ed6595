// Armature JSON from memory; seeded with the armaturejson corpus. After the read every armature
// in the cache is built and each movement played for 60 frames; then the event reader's read is
// compared with the document reader's, and a difference aborts.
#include "ArmatureFuzz.h"
#include "ArmatureJsonReads.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    kite::studio::ParseContext context;
    context.filename = "fuzz.json";
    kite::studio::DataReaderHelper::parseJsonData(text, &context);
    kite::fuzz::playEveryArmature();
    if (!kite::fuzz::jsonReadersAgree(text)) std::abort();
    return 0;
}
