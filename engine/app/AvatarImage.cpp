/*
 * Measures, decodes, scales, cuts and encodes the pictures of the avatar flow. Decoding turns
 * several pixel formats into one layout, RGBA with premultiplied colours, and the scaling and
 * encoding code relies on it. Scaling works out the source pixels and weights of each axis once,
 * then applies them across and down. The PNG encoder divides the alpha back out, while the JPEG
 * encoder leaves it off. Nothing is kept between calls, and an empty picture gives an empty
 * result.
 */
#include "app/AvatarImage.h"

#include "base/Base64.h"
#include "platform/PngWriter.h"
#include "renderer/Image.h"
#include "renderer/ImageEncode.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace kite::app {

namespace {

// Most significant byte first, the order of PNG and JPEG: 0x01 0x2C gives 300. The result has room
// for four bytes.
uint32_t bigEndian(const unsigned char* p, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | p[i];
    return value;
}

bool probePng(const unsigned char* p, size_t n, int* width, int* height) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The signature fills bytes 0 to 7, the first chunk's length 8 to 11 and its name 12 to 15.
    // Width and height follow at 16 and 20, so 24 bytes are enough.
    if (n < 24 || std::memcmp(p, kSignature, 8) != 0 || std::memcmp(p + 12, "IHDR", 4) != 0) return false;
    const uint32_t w = bigEndian(p + 16, 4);
    const uint32_t h = bigEndian(p + 20, 4);
    // A side above 0x7fffffff would not fit the int it is stored in.
    if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff) return false;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

// Walks the markers up to the first start of frame.
bool probeJpeg(const unsigned char* p, size_t n, int* width, int* height) {
    if (n < 4 || p[0] != 0xff || p[1] != 0xd8) return false;
    size_t at = 2;
    while (at + 4 <= n) {
        if (p[at] != 0xff) return false;
        const unsigned char marker = p[at + 1];
        // Extra 0xFF bytes may pad the space before a marker. Stepping one byte at a time lets the
        // last of them pair with the marker code.
        if (marker == 0xff) {
            ++at;
            continue;
        }
        // These markers stand alone, with no length after them; reading one would take the bytes
        // of the next marker for a size.
        if (marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
            at += 2;
            continue;
        }
        const size_t length = bigEndian(p + at + 2, 2);
        if (length < 2) return false;
        // 0xC4, 0xC8 and 0xCC lie inside the start of frame range but mark Huffman tables, a
        // reserved code and arithmetic coding conditions, so they give no picture size.
        const bool frame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            // The marker and the length take two bytes each, the sample precision one, then height
            // and width two each: 9 bytes in all.
            if (at + 9 > n || length < 7) return false;
            *height = static_cast<int>(bigEndian(p + at + 5, 2));
            *width = static_cast<int>(bigEndian(p + at + 7, 2));
            return *width > 0 && *height > 0;
        }
        // The length counts its own two bytes but not the marker's two.
        at += 2 + length;
    }
    return false;
}

uint8_t premultiplied(uint8_t colour, uint8_t alpha) {
    // Adding 127 rounds to the nearest value: colour 201 at alpha 128 is 100.9 and gives (25728 +
    // 127) / 255 = 101.
    return static_cast<uint8_t>((colour * alpha + 127) / 255);
}

// Source pixels and weights of each destination pixel along one axis.
struct Taps {
    std::vector<int> first;
    std::vector<int> count;
    // Holds a row of widest weights for each destination pixel, zero past its count, so the row of
    // pixel i starts at i · widest.
    std::vector<float> weights;
    int widest = 0;
};

Taps axisTaps(int from, int to) {
    Taps taps;
    const double scale = static_cast<double>(from) / to;
    taps.first.resize(static_cast<size_t>(to));
    taps.count.resize(static_cast<size_t>(to));
    std::vector<std::vector<float>> rows(static_cast<size_t>(to));
    for (int i = 0; i < to; ++i) {
        std::vector<float>& w = rows[static_cast<size_t>(i)];
        int start = 0;
        if (scale > 1.0) {
            // Each source pixel counts by how much of it the destination pixel covers.
            const double lo = i * scale;
            // Shrinking 3 pixels to 2 has a scale of 1.5. Pixel 0 then spans 0 to 1.5 and takes
            // source 0 at 1 / 1.5 and source 1 at 0.5 / 1.5, which add up to 1. The minimum keeps
            // rounding from carrying the last span past the source.
            const double hi = std::min<double>(from, (i + 1) * scale);
            start = static_cast<int>(std::floor(lo));
            for (int s = start; s < from && s < hi; ++s)
                w.push_back(
                    static_cast<float>((std::min<double>(s + 1, hi) - std::max<double>(s, lo)) / scale));
        } else {
            // Pixel centres are matched. Enlarging 2 pixels to 4, pixel 1 lies at 1.5 · 0.5 - 0.5
            // = 0.25 and mixes sources 0 and 1 at 0.75 and 0.25. Pixel 0 would lie at -0.25, and
            // the clamp makes it repeat the edge.
            const double centre = std::clamp((i + 0.5) * scale - 0.5, 0.0, static_cast<double>(from - 1));
            start = static_cast<int>(std::floor(centre));
            const float t = static_cast<float>(centre - start);
            w.push_back(1.0f - t);
            // On the last source pixel t is 0 because of the clamp, so leaving out the missing
            // neighbour loses no weight.
            if (start + 1 < from) w.push_back(t);
        }
        taps.first[static_cast<size_t>(i)] = start;
        taps.count[static_cast<size_t>(i)] = static_cast<int>(w.size());
        taps.widest = std::max(taps.widest, static_cast<int>(w.size()));
    }
    taps.weights.assign(static_cast<size_t>(to) * static_cast<size_t>(taps.widest), 0.0f);
    for (int i = 0; i < to; ++i)
        std::copy(rows[static_cast<size_t>(i)].begin(), rows[static_cast<size_t>(i)].end(),
                  taps.weights.begin() + static_cast<std::ptrdiff_t>(i) * taps.widest);
    return taps;
}

int scaledSide(int side, double factor) {
    const double scaled = std::round(side * factor);
    // Written as a negation so that NaN, which fails every comparison, also ends up as 1. The cap
    // below keeps the conversion to int in range.
    if (!(scaled >= 1.0)) return 1;
    return scaled > 1e6 ? 1000000 : static_cast<int>(scaled);
}

} // namespace

bool probePictureSize(const std::string& bytes, int* width, int* height) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    return probePng(p, bytes.size(), width, height) || probeJpeg(p, bytes.size(), width, height);
}

bool decodePicture(const std::string& bytes, Picture* out) {
    Image* image = new Image();
    const bool decoded = image->initWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                  static_cast<ssize_t>(bytes.size()));
    const Texture2D::PixelFormat format = image->getRenderFormat();
    const int width = image->getWidth();
    const int height = image->getHeight();
    // A negative side would become a huge count when converted to size_t.
    const size_t pixels = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
    const unsigned char* data = image->getData();
    bool ok = decoded && data && pixels > 0 && image->getNumberOfMipmaps() <= 1;
    Picture picture;
    if (ok) {
        picture.width = width;
        picture.height = height;
        picture.rgba.resize(pixels * 4);
        uint8_t* to = picture.rgba.data();
        switch (format) {
        case Texture2D::PixelFormat::RGBA8888:
            std::memcpy(to, data, pixels * 4);
            // Straight colours are multiplied here so that each format ends in the same layout.
            // Without it, the hidden colours of transparent pixels would bleed into their
            // neighbours when scaled.
            if (!image->hasPremultipliedAlpha())
                for (size_t i = 0; i < pixels; ++i)
                    for (int c = 0; c < 3; ++c) to[i * 4 + c] = premultiplied(to[i * 4 + c], to[i * 4 + 3]);
            break;
        case Texture2D::PixelFormat::RGB888:
            for (size_t i = 0; i < pixels; ++i) {
                std::memcpy(to + i * 4, data + i * 3, 3);
                to[i * 4 + 3] = 255;
            }
            break;
        case Texture2D::PixelFormat::I8:
            for (size_t i = 0; i < pixels; ++i) {
                to[i * 4] = to[i * 4 + 1] = to[i * 4 + 2] = data[i];
                to[i * 4 + 3] = 255;
            }
            break;
        case Texture2D::PixelFormat::AI88:
            for (size_t i = 0; i < pixels; ++i) {
                const uint8_t alpha = data[i * 2 + 1];
                to[i * 4] = to[i * 4 + 1] = to[i * 4 + 2] = premultiplied(data[i * 2], alpha);
                to[i * 4 + 3] = alpha;
            }
            break;
        default:
            ok = false;
            break;
        }
    }
    // The pixels have been copied by now, so the image can go whether or not decoding worked. The
    // caller's picture is replaced only on success.
    image->release();
    if (ok) *out = std::move(picture);
    return ok;
}

Picture scalePicture(const Picture& picture, double factor) {
    if (picture.empty()) return {};
    Picture out;
    out.width = scaledSide(picture.width, factor);
    out.height = scaledSide(picture.height, factor);
    const Taps across = axisTaps(picture.width, out.width);
    const Taps down = axisTaps(picture.height, out.height);
    // Rows first, into floats; then columns.
    std::vector<float> wide(static_cast<size_t>(out.width) * static_cast<size_t>(picture.height) * 4);
    // Keeping fractions between the passes leaves a single rounding at the end. After this loop
    // the buffer has the new width but still the old height.
    for (int y = 0; y < picture.height; ++y) {
        const uint8_t* row = picture.rgba.data() + static_cast<size_t>(y) * picture.width * 4;
        float* to = wide.data() + static_cast<size_t>(y) * out.width * 4;
        for (int x = 0; x < out.width; ++x) {
            const float* w = across.weights.data() + static_cast<size_t>(x) * across.widest;
            const uint8_t* from = row + static_cast<size_t>(across.first[static_cast<size_t>(x)]) * 4;
            float sum[4] = {0, 0, 0, 0};
            for (int k = 0; k < across.count[static_cast<size_t>(x)]; ++k)
                for (int c = 0; c < 4; ++c) sum[c] += w[k] * from[k * 4 + c];
            std::copy(sum, sum + 4, to + static_cast<size_t>(x) * 4);
        }
    }
    out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
    const size_t stride = static_cast<size_t>(out.width) * 4;
    for (int y = 0; y < out.height; ++y) {
        const float* w = down.weights.data() + static_cast<size_t>(y) * down.widest;
        const float* from = wide.data() + static_cast<size_t>(down.first[static_cast<size_t>(y)]) * stride;
        uint8_t* to = out.rgba.data() + static_cast<size_t>(y) * stride;
        for (size_t i = 0; i < stride; ++i) {
            float sum = 0;
            // Each k goes down one row of the buffer, a stride further on, while i stays at one
            // channel of one column.
            for (int k = 0; k < down.count[static_cast<size_t>(y)]; ++k) sum += w[k] * from[k * stride + i];
            to[i] = static_cast<uint8_t>(std::clamp(std::lround(sum), 0L, 255L));
        }
    }
    return out;
}

Picture cropPicture(const Picture& picture, int x, int y, int width, int height) {
    const int left = std::clamp(x, 0, picture.width);
    const int top = std::clamp(y, 0, picture.height);
    // The edge is counted from the unclipped x, so x = -10 with width 30 keeps columns 0 to 20.
    // The lower bound of left stops the width from going negative: at x = 120 on a picture 100
    // wide both edges are 100 and the result is empty.
    const int right = std::clamp(x + std::max(width, 0), left, picture.width);
    const int bottom = std::clamp(y + std::max(height, 0), top, picture.height);
    Picture out;
    out.width = right - left;
    out.height = bottom - top;
    if (out.empty()) return {};
    out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
    for (int row = 0; row < out.height; ++row)
        std::memcpy(out.rgba.data() + static_cast<size_t>(row) * out.width * 4,
                    picture.rgba.data() + (static_cast<size_t>(top + row) * picture.width + left) * 4,
                    static_cast<size_t>(out.width) * 4);
    return out;
}

std::string encodePictureJpeg(const Picture& picture, int quality) {
    if (picture.empty()) return "";
    const size_t pixels = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    // Premultiplied colours without their alpha: the picture over black.
    std::vector<uint8_t> rgb(pixels * 3);
    for (size_t i = 0; i < pixels; ++i) std::memcpy(&rgb[i * 3], &picture.rgba[i * 4], 3);
    std::string out;
    encodeJpegBytes(rgb.data(), picture.width, picture.height, quality, &out);
    return out;
}

std::string encodePicturePng(const Picture& picture) {
    if (picture.empty()) return "";
    // Works on a copy, so the caller's picture stays premultiplied.
    std::vector<uint8_t> straight(picture.rgba);
    for (size_t i = 0; i < straight.size(); i += 4) {
        // Undoes the premultiplication, rounding by half the alpha: 101 at alpha 128 gives (25755
        // + 64) / 128 = 201. Alpha 0 has no colour to recover, and the minimum caps a colour that
        // is larger than its alpha.
        const unsigned a = straight[i + 3];
        for (int c = 0; c < 3; ++c)
            straight[i + c] =
                a == 0 ? 0 : static_cast<uint8_t>(std::min(255u, (straight[i + c] * 255u + a / 2) / a));
    }
    std::string out;
    platform::encodePng(straight.data(), picture.width, picture.height, &out);
    return out;
}

} // namespace kite::app
