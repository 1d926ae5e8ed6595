// Checks a screenshot of the kite tool: kite_png_check FILE WIDTH HEIGHT [PIXEL...].
// Passes when FILE is an RGBA PNG of that size whose pixels show a scene: at least 1% of them
// differ from the corner (background) pixel, in at least three colours. Each PIXEL is
// X,Y=COLOUR with X and Y counted from the top left: COLOUR is RRGGBB in hex, several of them
// joined by "/" for any one of them, or "background" for the corner pixel's colour; red, green
// and blue must match within 3.
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Parses every pixel check before it opens the image, so a bad command line ends with 2 and a
// picture that fails with 1. The file is then decoded to four bytes per pixel, its size compared
// and its non-background pixels counted. Pixel checks run last, and their failures are added up so
// that one run reports them all.
struct PixelCheck {
    unsigned x = 0, y = 0;
    bool background = false;
    std::vector<uint32_t> colours; // 0xRRGGBB
};

bool parseCheck(const std::string& text, PixelCheck* check) {
    unsigned x = 0, y = 0;
    int used = 0;
    // %n is not counted in the result and is stored only once "=" has matched, so "12,34" gives 2
    // with used still 0 and is refused. For "12,34=FF0000" used is 6, where the colours begin.
    if (std::sscanf(text.c_str(), "%u,%u=%n", &x, &y, &used) != 2 || used == 0) return false;
    check->x = x;
    check->y = y;
    std::string colours = text.substr(static_cast<size_t>(used));
    if (colours == "background") {
        check->background = true;
        return true;
    }
    size_t start = 0;
    // With <= a trailing "/" gives one more round with an empty part, which fails the length test.
    // "FF0000/00FF00" ends with start at 14, past its size of 13.
    while (start <= colours.size()) {
        const size_t end = std::min(colours.find('/', start), colours.size());
        const std::string hex = colours.substr(start, end - start);
        if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return false;
        check->colours.push_back(static_cast<uint32_t>(std::strtoul(hex.c_str(), nullptr, 16)));
        start = end + 1;
    }
    return !check->colours.empty();
}

bool near(const uint8_t* rgb, uint32_t colour) {
    const int expected[] = {int(colour >> 16 & 0xFF), int(colour >> 8 & 0xFF), int(colour & 0xFF)};
    for (int c = 0; c < 3; ++c) {
        // Against 200, a channel of 203 passes and 204 fails.
        if (std::abs(int(rgb[c]) - expected[c]) > 3) return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: kite_png_check FILE WIDTH HEIGHT [X,Y=RRGGBB[/RRGGBB...]|X,Y=background...]\n");
        return 2;
    }
    std::vector<PixelCheck> checks;
    for (int i = 4; i < argc; ++i) {
        PixelCheck check;
        if (!parseCheck(argv[i], &check)) {
            std::fprintf(stderr, "png check: bad pixel check \"%s\"\n", argv[i]);
            return 2;
        }
        checks.push_back(check);
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, argv[1])) {
        std::fprintf(stderr, "png check: %s is not a readable PNG: %s\n", argv[1], image.message);
        return 1;
    }
    // Must be noted before the next line, which replaces the file's format with the one to decode
    // to. PNG_IMAGE_SIZE depends on that format too.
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
        // The number's byte order depends on the machine, so it serves for equality only. It
        // includes alpha.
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
        // Three are enough to pass; the limit keeps the set small, and the printed count stops at
        // 16.
        if (colours.size() < 16) colours.insert(pixel);
    }
    std::printf("png check: %s %ux%u, %zu of %zu pixels not background, %zu colour(s)\n", argv[1], width,
                height, scene, count, colours.size());
    // The 1% in whole numbers: of 480000 pixels, 4800 pass and 4799 do not.
    if (scene * 100 < count || colours.size() < 3) {
        std::fprintf(stderr, "png check: %s does not show the scene\n", argv[1]);
        return 1;
    }
    int failed = 0;
    for (const PixelCheck& check : checks) {
        if (check.x >= width || check.y >= height) {
            std::fprintf(stderr, "png check: pixel %u,%u is outside the image\n", check.x, check.y);
            ++failed;
            continue;
        }
        const uint8_t* rgb = &pixels[(static_cast<size_t>(check.y) * width + check.x) * 4];
        bool met = false;
        if (check.background) {
            // Rebuilt from the bytes, because near() takes 0xRRGGBB and background is in machine
            // order.
            met = near(rgb, (uint32_t(pixels[0]) << 16) | (uint32_t(pixels[1]) << 8) | pixels[2]);
        } else {
            for (uint32_t colour : check.colours) met = met || near(rgb, colour);
        }
        if (!met) {
            // The element's distance from the start of checks is its argument's distance from
            // argv[4], so the loop must go by reference.
            std::fprintf(stderr, "png check: pixel %u,%u is %02X%02X%02X, expected %s\n", check.x, check.y,
                         rgb[0], rgb[1], rgb[2], argv[4 + (&check - checks.data())]);
            ++failed;
        }
    }
    if (!checks.empty())
        std::printf("png check: %zu of %zu pixel check(s) met\n", checks.size() - failed, checks.size());
    return failed == 0 ? 0 : 1;
}
