#pragma once

namespace kite {

class Image;

// The glyph image of the Director's statistics labels: white glyphs on a transparent ground in
// cells of kStatsGlyphWidth x kStatsGlyphHeight pixels, one per character code from
// kStatsGlyphFirst on, 16 cells a row, 256 cells in all. It draws '.', '/', the digits, ':' and
// the letters of "GL calls" and "GL verts"; every other cell (the space among them) is empty.
constexpr int kStatsGlyphWidth = 12;
constexpr int kStatsGlyphHeight = 32;
constexpr int kStatsGlyphFirst = '.';
constexpr int kStatsGlyphColumns = 16;
constexpr int kStatsGlyphRows = 16;

// A new image (one reference for the caller) holding the glyphs as premultiplied RGBA8888, or
// null when it cannot be made.
Image* createStatsGlyphImage();

} // namespace kite
