// TMX map documents from memory; seeded with the tmx corpus. External tilesets are looked up
// beside a folder that does not exist.
#include "2d/tilemaps/TMXXMLParser.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kite::TMXMapInfo info;
    const std::string xml(reinterpret_cast<const char*>(data), size);
    if (!info.initWithXML(xml, "/fuzz-nonexistent")) return 0;
    // Read every cell, so that a short array shows.
    uint64_t sum = 0;
    for (const kite::TMXLayerInfo* layer : info.getLayers()) {
        if (!layer->tiles) continue;
        const uint32_t cells = layer->getCellCount();
        for (uint32_t i = 0; i < cells; ++i) sum += layer->tiles[i];
    }
    for (kite::TMXTilesetInfo* tileset : info.getTilesets()) {
        tileset->imageSize = kite::Size(64, 64);
        sum += static_cast<uint64_t>(tileset->getRectForGID(tileset->firstGid + 3).origin.x);
    }
    for (const kite::TMXObjectGroup* group : info.getObjectGroups()) sum += group->getObjects().size();
    return sum == 0x7fffffffu ? 1 : 0;
}
