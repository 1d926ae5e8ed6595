// JPEG files from memory, seeded with the jpeg corpus.
#include "FuzzImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return kite::fuzz::decodeImage(data, size);
}
