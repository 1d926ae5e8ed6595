#pragma once

#include "2d/text/FontAtlas.h"
#include "support/DrawingTestFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace kite::test {

// The DejaVu fonts that the Debian package fonts-dejavu-core installs.
inline const std::string kSansFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const std::string kMonoFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

#define KITE_REQUIRE_FONT(path)                                                                              \
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "font not installed: " << (path)

// Font tests run with a GL context (atlas pages are textures) and a Director.
class FontTest : public DrawingTest {
protected:
    void TearDown() override {
        director()->setContentScaleFactor(1.0f);
        DrawingTest::TearDown();
    }
};

// Sum of the coverage bytes of a page buffer in a rectangle of pixels (byte `channel` of each
// pixel of `bytesPerPixel` bytes), clipped to the page.
inline int64_t pageCoverage(const FontAtlas& atlas, int x, int y, int width, int height,
                            int bytesPerPixel = 1, int channel = 0) {
    const unsigned char* page = atlas.getPageBuffer();
    int64_t sum = 0;
    for (int row = std::max(0, y); row < std::min(FontAtlas::kPageHeight, y + height); ++row)
        for (int column = std::max(0, x); column < std::min(FontAtlas::kPageWidth, x + width); ++column)
            sum += page[(row * FontAtlas::kPageWidth + column) * bytesPerPixel + channel];
    return sum;
}

} // namespace kite::test
