/*
 * Builds a complete TMX map as one string, with the cell ids packed as bytes and base64 encoded
 * inside the layer, and names the folder where its tileset image lies.
 */
#include "floors/TileLayerXml.h"

#include "base/Base64.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace kite::bench {

std::string squareTileLayerXml(const std::string& layerName, int cells) {
    std::vector<unsigned char> bytes;
    bytes.reserve(static_cast<size_t>(cells) * cells * 4);
    for (int y = 0; y < cells; ++y) {
        for (int x = 0; x < cells; ++x) {
            // Ids run from 1 to 4, matching firstgid 1, and never reach 0, which TMX reads as an
            // empty cell. The first row goes 1, 2, 3, 4, 1.
            const uint32_t gid = 1 + uint32_t((x + y) % 4);
            // Lowest byte first, as TMX requires: id 3 becomes 3, 0, 0, 0.
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back(static_cast<unsigned char>(gid >> shift));
        }
    }
    char* data = nullptr;
    base64Encode(bytes.data(), static_cast<unsigned int>(bytes.size()), &data);
    const std::string size =
        "width=\"" + std::to_string(cells) + "\" height=\"" + std::to_string(cells) + "\"";
    const std::string tile = "tilewidth=\"8\" tileheight=\"8\"";
    std::string xml = "<map orientation=\"orthogonal\" " + size + " " + tile + "><tileset firstgid=\"1\" " +
                      tile + "><image source=\"map-tiles.png\"/></tileset><layer name=\"" + layerName +
                      "\" " + size + "><data encoding=\"base64\">" + (data ? data : "") +
                      "</data></layer></map>";
    // The encoder's buffer belongs to the caller, and the text already holds a copy.
    std::free(data);
    return xml;
}

// The build shares its compiler cache across checkouts, which makes __FILE__ relative: the
// source folder comes from the build instead.
std::string tileLayerTilesetDirectory() {
    return std::string(KITE_BENCH_SOURCE_DIR) + "/tests/2d/data/tmx";
}

} // namespace kite::bench
