/*
 * Builds a texture from raw bytes by way of a temporary image, reporting each failed stage to
 * gtest; the white variant only fills the bytes.
 */
#include "support/RawTexture.h"

#include "renderer/Image.h"
#include "renderer/Texture2D.h"

#include <gtest/gtest.h>

namespace kite::test {

Texture2D* rawTexture(const std::vector<unsigned char>& rgba, int width, int height, bool premultiplied) {
    // A 2 x 2 texture needs 16 bytes; a mismatch is recorded, but the function carries on.
    EXPECT_EQ(rgba.size(), static_cast<size_t>(width * height * 4));
    auto* image = new Image();
    const bool decoded =
        image->initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), width, height, 8, premultiplied);
    EXPECT_TRUE(decoded);
    auto* texture = new Texture2D();
    const bool made = decoded && texture->initWithImage(image, Texture2D::PixelFormat::RGBA8888);
    EXPECT_TRUE(made);
    // Dropped on success and failure alike; only the texture's reference reaches the caller.
    image->release();
    if (made) return texture;
    texture->release();
    return nullptr;
}

Texture2D* whiteTexture(int width, int height, bool premultiplied) {
    return rawTexture(std::vector<unsigned char>(static_cast<size_t>(width * height * 4), 255), width, height,
                      premultiplied);
}

} // namespace kite::test
