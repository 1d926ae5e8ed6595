// PKM files (ETC1 blocks, always decoded in software) from memory, seeded with the pkm corpus.
#include "FuzzImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return kite::fuzz::decodeImage(data, size);
}
