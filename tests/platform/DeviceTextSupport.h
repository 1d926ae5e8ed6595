#pragma once

// Text rendered by the device and read back: shared by the device text tests.
#include "platform/Device.h"

#include <algorithm>
#include <string>

namespace kite::test {

struct Bitmap {
    Data data;
    int width = -1;
    int height = -1;
    bool premultiplied = false;

    const unsigned char* pixel(int x, int y) const { return data.getBytes() + (size_t(y) * width + x) * 4; }
};

struct Box {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    bool empty() const { return maxX < 0; }
    int width() const { return maxX - minX + 1; }
    int height() const { return maxY - minY + 1; }
};

inline FontDefinition definition(const std::string& fontName = "Helvetica", int size = 20) {
    FontDefinition d;
    d._fontName = fontName;
    d._fontSize = size;
    return d;
}

inline Bitmap render(const char* text, const FontDefinition& d,
                     Device::TextAlign align = Device::TextAlign::TOP_LEFT) {
    Bitmap b;
    b.data = Device::getTextureDataForText(text, d, align, b.width, b.height, b.premultiplied);
    return b;
}

// The bounding box of every pixel with any alpha.
inline Box inkBox(const Bitmap& b) {
    Box box;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if (b.pixel(x, y)[3] != 0) {
                box.minX = std::min(box.minX, x);
                box.maxX = std::max(box.maxX, x);
                box.minY = std::min(box.minY, y);
                box.maxY = std::max(box.maxY, y);
            }
    return box;
}

// Pixels with any alpha in the columns [left, right) of every row.
inline int inkInColumns(const Bitmap& b, int left, int right) {
    int ink = 0;
    for (int y = 0; y < b.height; ++y)
        for (int x = std::max(left, 0); x < std::min(right, b.width); ++x) ink += b.pixel(x, y)[3] != 0;
    return ink;
}

} // namespace kite::test
