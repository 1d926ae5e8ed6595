/*
 * Decodes WebP data straight into a block allocated here, in the order the library needs: set up
 * the config, read the features, check the size, describe the output, decode.
 */
#include "renderer/Image.h"

#include <webp/decode.h>

#include <cstdlib>

namespace kite {

bool Image::initWithWebpData(const unsigned char* data, ssize_t dataLen) {
    if (!data || dataLen <= 0) return false;
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return false;
    // Reads only the bitstream's header, so the size can be refused before any pixel memory is
    // allocated.
    if (WebPGetFeatures(data, static_cast<size_t>(dataLen), &config.input) != VP8_STATUS_OK) return false;
    const int width = config.input.width;
    const int height = config.input.height;
    if (width == 0 || height == 0 || !isPixelBlockSizeAllowed(width, height, 4)) return false;

    const size_t stride = static_cast<size_t>(width) * 4;
    const size_t length = stride * static_cast<size_t>(height);
    auto* block = static_cast<unsigned char*>(std::malloc(length));
    if (!block) return false;
    config.output.colorspace = MODE_RGBA;
    // The decoder writes into our block and does not own it: WebPFreeDecBuffer leaves it alone, so
    // the failure path frees it separately.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = block;
    config.output.u.RGBA.stride = static_cast<int>(stride);
    config.output.u.RGBA.size = length;
    if (WebPDecode(data, static_cast<size_t>(dataLen), &config) != VP8_STATUS_OK) {
        WebPFreeDecBuffer(&config.output);
        std::free(block);
        return false;
    }
    WebPFreeDecBuffer(&config.output);

    adoptPixels(block, length, width, height, Texture2D::PixelFormat::RGBA8888, false);
    return true;
}

} // namespace kite
