// Checks a screenshot of the kite tool: kite_png_check FILE WIDTH HEIGHT.
// Passes when FILE is an RGBA PNG of that size whose pixels show a scene: at least 1% of them
// differ from the corner (background) pixel, in at least three colours.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: kite_png_check FILE WIDTH HEIGHT\n");
        return 2;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, argv[1])) {
        std::fprintf(stderr, "png check: %s is not a readable PNG: %s\n", argv[1], image.message);
        return 1;
    }
    const bool rgba = image.format == PNG_FORMAT_RGBA;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        std::fprintf(stderr, "png check: %s does not decode: %s\n", argv[1], image.message);
        return 1;
    }
    const unsigned width = static_cast<unsigned>(std::atoi(argv[2]));
    const unsigned height = static_cast<unsigned>(std::atoi(argv[3]));
    if (!rgba || image.width != width || image.height != height) {
        std::fprintf(stderr, "png check: %s is %ux%u%s, expected %ux%u RGBA\n", argv[1], image.width,
                     image.height, rgba ? "" : " (not RGBA)", width, height);
        return 1;
    }
    auto pixelAt = [&pixels](size_t i) {
        uint32_t value;
        std::memcpy(&value, &pixels[i * 4], 4);
        return value;
    };
    const uint32_t background = pixelAt(0);
    const size_t count = static_cast<size_t>(width) * height;
    size_t scene = 0;
    std::set<uint32_t> colours;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t pixel = pixelAt(i);
        if (pixel == background) continue;
        ++scene;
        if (colours.size() < 16) colours.insert(pixel);
    }
    std::printf("png check: %s %ux%u, %zu of %zu pixels not background, %zu colour(s)\n", argv[1], width,
                height, scene, count, colours.size());
    if (scene * 100 < count || colours.size() < 3) {
        std::fprintf(stderr, "png check: %s does not show the scene\n", argv[1]);
        return 1;
    }
    return 0;
}
