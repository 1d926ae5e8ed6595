// PNG files from memory, seeded with the png corpus.
#include "FuzzImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return kite::fuzz::decodeImage(data, size);
}
