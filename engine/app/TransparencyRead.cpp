#include "app/GameLogic.h"

#include "2d/nodes/RenderTexture.h"
#include "base/Log.h"
#include "renderer/Image.h"

#include <algorithm>
#include <cstdint>

// Slot 8: the share of transparent pixels in a rectangle of a render texture.
namespace kite::app {

namespace {

constexpr int kNoImage = 255;

struct PixelCount {
    int64_t total = 0;
    int64_t opaque = 0;
};

// Rows from the top; the rectangle clipped to the image. Alpha 2 and above is opaque.
PixelCount countOpaque(const Image& image, int x, int y, int w, int h) {
    const int64_t width = image.getWidth();
    const int64_t height = image.getHeight();
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t top = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(static_cast<int64_t>(x) + std::max(w, 0), width);
    const int64_t bottom = std::min<int64_t>(static_cast<int64_t>(y) + std::max(h, 0), height);
    PixelCount count;
    if (right <= left || bottom <= top) return count;
    count.total = (right - left) * (bottom - top);
    const unsigned char* pixels = image.getData();
    for (int64_t row = top; row < bottom; ++row) {
        const unsigned char* pixel = pixels + (row * width + left) * 4;
        for (int64_t column = left; column < right; ++column, pixel += 4)
            if (pixel[3] >= 2) ++count.opaque;
    }
    return count;
}

} // namespace

int GameLogic::pixelReadFromRenderTexture(RenderTexture* texture, const Rect& rect) {
    const int x = static_cast<int>(rect.origin.x);
    const int y = static_cast<int>(rect.origin.y);
    const int w = static_cast<int>(rect.size.width);
    const int h = static_cast<int>(rect.size.height);
    log("pixelReadFromRenderTexture=%d-%d-%d-%d", x, y, w, h);
    Image* image = texture ? texture->newImage(true) : nullptr;
    if (!image || !image->getData() ||
        image->getDataLen() < static_cast<ssize_t>(image->getWidth()) * image->getHeight() * 4) {
        if (image) image->release();
        log("pixelReadFromRenderTexture: no image");
        return kNoImage;
    }
    const PixelCount count = countOpaque(*image, x, y, w, h);
    image->release();
    const int result = count.total == 0 ? 0
                                        : static_cast<int>(static_cast<double>(count.total - count.opaque) /
                                                           static_cast<double>(count.total) * 100.0);
    log("touming per==%d=%lld-%lld", result, static_cast<long long>(count.total),
        static_cast<long long>(count.opaque));
    return result;
}

} // namespace kite::app
