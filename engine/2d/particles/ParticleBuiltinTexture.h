#pragma once

#include <cstddef>
#include <cstdint>

namespace kite {

class Texture2D;

// The texture cache key of the built-in particle texture.
inline constexpr const char* BUILTIN_PARTICLE_TEXTURE_KEY = "/__firePngData";

// The built-in particle texture: a 32 × 32 white disc whose alpha falls linearly from 255 at
// pixel (15, 15) to 0 at 15 pixels. Taken from the Director's texture cache under
// BUILTIN_PARTICLE_TEXTURE_KEY, decoded from the embedded PNG and added there when absent;
// null when it cannot be decoded or there is no texture cache.
Texture2D* getBuiltinParticleTexture();
// The same with other PNG bytes in place of the embedded file.
Texture2D* getBuiltinParticleTexture(const uint8_t* png, size_t size);

// The embedded PNG file.
const uint8_t* builtinParticlePngData();
size_t builtinParticlePngSize();

} // namespace kite
