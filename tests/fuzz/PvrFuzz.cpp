// PVR version 2 and 3 files from memory, with and without BGRA8888 support, seeded with the pvr
// corpus.
#include "FuzzImage.h"

#include "base/Configuration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kite::Configuration* configuration = kite::Configuration::getInstance();
    for (bool bgra : {false, true}) {
        configuration->overrideCapability(kite::GLCapability::BGRA8888, bgra);
        kite::fuzz::decodeImage(data, size);
    }
    configuration->clearCapabilityOverrides();
    return 0;
}
