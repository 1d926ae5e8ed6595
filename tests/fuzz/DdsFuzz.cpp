// DDS files from memory, kept compressed and decoded in software (S3TC forced on, then off),
// seeded with the dds corpus.
#include "FuzzImage.h"

#include "base/Configuration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kite::Configuration* configuration = kite::Configuration::getInstance();
    for (bool s3tc : {true, false}) {
        configuration->overrideCapability(kite::GLCapability::S3TC, s3tc);
        kite::fuzz::decodeImage(data, size);
    }
    configuration->clearCapabilityOverrides();
    return 0;
}
