#include "2d/tilemaps/TMXXMLParser.h"

#include <cstdlib>

namespace kite {

namespace {
// Layers beyond this many cells are refused: their data would pass the inflater's cap.
constexpr double kMaxLayerCells = 16.0 * 1024 * 1024;
} // namespace

TMXLayerInfo::~TMXLayerInfo() {
    if (ownsTiles) std::free(tiles);
}

uint32_t TMXLayerInfo::getCellCount() const {
    const double cells = static_cast<double>(layerSize.width * layerSize.height);
    if (!(layerSize.width > 0.0f) || !(layerSize.height > 0.0f)) return 0;
    if (!(cells >= 1.0) || cells > kMaxLayerCells) return 0;
    return static_cast<uint32_t>(cells);
}

} // namespace kite
