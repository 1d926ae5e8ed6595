#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kite::app {

// A picture of the avatar flow: RGBA8888 with premultiplied alpha, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
};

// The size a PNG or JPEG header gives, without decoding; false for other formats or a damaged
// header.
bool probePictureSize(const std::string& bytes, int* width, int* height);
// Any image the engine decodes; false when it cannot, or for a compressed texture format.
bool decodePicture(const std::string& bytes, Picture* out);

// The picture drawn into a bitmap of its size times the factor (each side rounded, at least 1):
// areas averaged when shrinking, bilinear when enlarging.
Picture scalePicture(const Picture& picture, double factor);
// The part inside the rectangle, which is clipped to the picture.
Picture cropPicture(const Picture& picture, int x, int y, int width, int height);

// JPEG at the quality (1 to 100), alpha dropped; PNG with straight alpha. "" on failure.
std::string encodePictureJpeg(const Picture& picture, int quality);
std::string encodePicturePng(const Picture& picture);

} // namespace kite::app
