/*
 * Paints a small built-in dot font into one RGBA sheet, so the statistics labels need no image
 * file. Each table entry's character code picks a cell in the grid, and each '#' in its rows
 * becomes a block of opaque white pixels in a buffer that starts out transparent. The finished
 * buffer is then handed to a new Image, which the caller must release.
 */
#include "core/StatsGlyphs.h"

#include "renderer/Image.h"

#include <cstdint>
#include <vector>

namespace kite {

namespace {

// Glyphs of 5 x 7 dots, top row first, drawn 2 pixels wide and 3 high per dot.
struct Glyph {
    char code;
    // Each string needs at least five characters, since the drawing loop reads columns 0 to 4
    // without checking the length.
    const char* rows[7];
};

// Entries may stand in any order, because the cell comes from the code and not from the position
// in the table.
constexpr Glyph kGlyphs[] = {
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {'/', {"....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####"}},
    {'c', {".....", ".....", ".###.", "#....", "#....", "#...#", ".###."}},
    {'e', {".....", ".....", ".###.", "#...#", "#####", "#....", ".###."}},
    {'l', {".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'r', {".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."}},
    {'s', {".....", ".....", ".####", "#....", ".###.", "....#", "####."}},
    {'t', {".#...", ".#...", "###..", ".#...", ".#...", ".#..#", "..##."}},
    {'v', {".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
};

constexpr int kDotWidth = 2;
constexpr int kDotHeight = 3;
// Where the 10 x 21 glyph stands in its 12 x 32 cell: low enough that the labels, 22 points
// apart, do not overlap.
constexpr int kGlyphLeft = 1;
// 8 rows above plus 21 of glyph leave 3 free rows at the bottom of the 32-pixel cell.
constexpr int kGlyphTop = 8;

} // namespace

Image* createStatsGlyphImage() {
    constexpr int width = kStatsGlyphColumns * kStatsGlyphWidth;
    constexpr int height = kStatsGlyphRows * kStatsGlyphHeight;
    // 192 x 512 pixels at 4 bytes each make 393216 bytes. Zero is transparent black, so cells
    // without a glyph need no further work.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 0);

    for (const Glyph& glyph : kGlyphs) {
        // 'G' is 71 and '.' is 46, giving cell 25: column 9, row 1, so its glyph starts at x =
        // 109, y = 40. The mask keeps the cell within 0 to 255; a code just below '.' would land
        // in the last cell.
        const int cell = (glyph.code - kStatsGlyphFirst) & 0xFF;
        const int cellLeft = (cell % kStatsGlyphColumns) * kStatsGlyphWidth + kGlyphLeft;
        const int cellTop = (cell / kStatsGlyphColumns) * kStatsGlyphHeight + kGlyphTop;
        for (int row = 0; row < 7; ++row) {
            for (int column = 0; column < 5; ++column) {
                if (glyph.rows[row][column] != '#') continue;
                for (int dy = 0; dy < kDotHeight; ++dy) {
                    for (int dx = 0; dx < kDotWidth; ++dx) {
                        const int x = cellLeft + column * kDotWidth + dx;
                        const int y = cellTop + row * kDotHeight + dy;
                        uint8_t* pixel = &rgba[(static_cast<size_t>(y) * width + x) * 4];
                        // With alpha at 255, the premultiplied and the plain colour are the same.
                        pixel[0] = pixel[1] = pixel[2] = pixel[3] = 255;
                    }
                }
            }
        }
    }

    auto* image = new Image();
    if (!image->initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), width, height, 8, true)) {
        // Drops the only reference, so a failed image does not leak.
        image->release();
        return nullptr;
    }
    return image;
}

} // namespace kite
