// The TMX text of the tile layer benchmarks: a square orthogonal layer of 8 x 8 tiles over the
// 2d tests' tileset (four tiles), cell (x, y) holding gid 1 + (x + y) % 4.
#pragma once

#include <string>

namespace kite::bench {

std::string squareTileLayerXml(const std::string& layerName, int cells);
// The folder of the tileset image the text names.
std::string tileLayerTilesetDirectory();

} // namespace kite::bench
