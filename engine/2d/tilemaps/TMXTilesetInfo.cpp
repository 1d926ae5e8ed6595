/*
 * Computes where a gid's picture lies in the tileset image; the row length is derived from
 * imageSize, so that must be set first.
 */
#include "2d/tilemaps/TMXXMLParser.h"

#include <cmath>

namespace kite {

uint32_t TMXTilesetInfo::getTilesPerRow() const {
    const float step = tileSize.width + static_cast<float>(spacing);
    if (!(step > 0.0f)) return 0;
    // A row has one gap fewer than tiles, so one spacing is added back. Width 102, margin 1,
    // spacing 2 and tile width 32 give (102 - 2 + 2) / 34 = 3.
    const double perRow =
        (static_cast<double>(imageSize.width) - 2.0 * margin + spacing) / static_cast<double>(step);
    if (!(perRow >= 1.0)) return 0; // narrower than one tile, or NaN
    // Converting a double beyond the uint32_t range is undefined, so the count is capped.
    if (perRow >= 4294967295.0) return 4294967295u;
    return static_cast<uint32_t>(perRow);
}

Rect TMXTilesetInfo::getRectForGID(uint32_t gid) const {
    const uint32_t perRow = getTilesPerRow();
    if (perRow == 0) return Rect::ZERO;
    // With first gid 1 and 3 tiles per row, gid 6 has index 5: column 2, row 1.
    const uint32_t index = (gid & TileGidMask) - firstGid;
    const float x = static_cast<float>(margin) +
                    static_cast<float>(index % perRow) * (tileSize.width + static_cast<float>(spacing));
    const float y = static_cast<float>(margin) +
                    static_cast<float>(index / perRow) * (tileSize.height + static_cast<float>(spacing));
    return Rect(x, y, tileSize.width, tileSize.height);
}

} // namespace kite
