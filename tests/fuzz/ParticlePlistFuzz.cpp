// Particle property lists from memory: the emitter read, its embedded image and a few updates.
// Texture files are not looked up (no disk access), and capacities above kMaxParticles are
// skipped: the capacity is the list author's choice and its memory is allocated up front.
#include "2d/particles/ParticleSystem.h"
#include "base/PropertyList.h"
#include "base/Value.h"
#include "renderer/Image.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr int kMaxParticles = 4096;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kite::Value root;
    if (!kite::plist::parse(reinterpret_cast<const char*>(data), size, root)) return 0;
    if (root.getType() != kite::Value::Type::MAP) return 0;
    kite::ValueMap& dictionary = root.asValueMap();
    dictionary.erase("textureFileName");

    // The embedded image is decoded here, without a texture upload.
    auto imageData = dictionary.find("textureImageData");
    if (imageData != dictionary.end()) {
        auto* image = new kite::Image();
        if (kite::ParticleSystem::decodeEmbeddedImage(imageData->second.asString(), image) &&
            (image->getWidth() <= 0 || image->getHeight() <= 0))
            __builtin_trap();
        image->release();
        dictionary.erase(imageData);
    }

    auto capacity = dictionary.find("maxParticles");
    if (capacity != dictionary.end() && capacity->second.asInt() > kMaxParticles) return 0;

    auto* system = new kite::ParticleSystem();
    if (system->initWithDictionary(dictionary, "fuzz/")) {
        for (int frame = 0; frame < 4; ++frame) system->update(0.25f);
        if (system->getParticleCount() < 0 || system->getParticleCount() > system->getTotalParticles())
            __builtin_trap();
    }
    system->release();
    return 0;
}
