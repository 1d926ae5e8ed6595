// Layer data of the TMX reader: plain per-tile cells, base64 text, gzip or zlib streams.
#include "2d/tilemaps/TMXXMLParser.h"

#include "2d/tilemaps/TMXAttributes.h"
#include "base/Base64.h"
#include "base/Log.h"
#include "base/ZipUtils.h"

#include <bit>
#include <cstdlib>

namespace kite {

using namespace tmx;

namespace {

// Frees the old array only when the info owns it, so one that was handed over stays with its new
// owner. The new array must come from malloc or calloc, because the info's destructor releases it
// with free().
void replaceTiles(TMXLayerInfo* layer, uint32_t* tiles) {
    if (layer->ownsTiles) std::free(layer->tiles);
    layer->tiles = tiles;
    layer->ownsTiles = true;
}

// Gids are stored little-endian.
void toHostOrder(uint32_t* gids, uint32_t count) {
    // On a little-endian host this branch is compiled out, as the gids already lie in host order.
    // On a big-endian one the bytes 01 00 00 80 become 0x80000001: tile 1 with the horizontal
    // flip.
    if constexpr (std::endian::native == std::endian::big) {
        auto* bytes = reinterpret_cast<const unsigned char*>(gids);
        for (uint32_t i = 0; i < count; ++i, bytes += 4)
            gids[i] = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                      uint32_t{bytes[3]} << 24;
    }
}

} // namespace

// Opens a "data" element and leaves in _currentDataAttribs and _dataHasLayer what endData needs to
// close it. An encoding that is neither empty nor base64 leaves the attribs at 0, so endData then
// does nothing.
void TMXMapInfo::startData(const ValueMap& attributes) {
    const std::string encoding = attributeString(attributes, "encoding");
    const std::string compression = attributeString(attributes, "compression");
    _currentDataAttribs = 0;
    _dataHasLayer = !_layers.empty();

    if (encoding.empty()) {
        _layerAttribs |= LayerDataPlain;
        _currentDataAttribs = LayerDataPlain;
        _nextTileIndex = 0;
        if (!_dataHasLayer) return;
        TMXLayerInfo* layer = _layers.back();
        const uint32_t cells = layer->getCellCount();
        if (cells == 0) {
            log("TMX: layer '%s' has no usable size (%g x %g tiles); its data is refused",
                layer->name.c_str(), static_cast<double>(layer->layerSize.width),
                static_cast<double>(layer->layerSize.height));
            // The plain bit stays set while the flag drops: the element still counts as plain
            // data, but with no layer to fill.
            _dataHasLayer = false;
            return;
        }
        // Zeroed memory makes each cell empty (gid 0) until a tile is stored in it. The layer's
        // old array is replaced only once this allocation has succeeded.
        auto* tiles = static_cast<uint32_t*>(std::calloc(cells, sizeof(uint32_t)));
        if (!tiles) {
            log("TMX: layer '%s': out of memory for %u cells", layer->name.c_str(), cells);
            _dataHasLayer = false;
            return;
        }
        replaceTiles(layer, tiles);
    } else if (encoding == "base64") {
        _layerAttribs |= LayerDataBase64;
        _currentDataAttribs = LayerDataBase64;
        // textHandler drops text unless this is set; endData clears it again.
        _storingCharacters = true;
        // Text left over from a layer that failed to decode must not prefix this one.
        _currentString.clear();
        // Stays 0 for a missing or unknown compression name; endData then takes the decoded bytes
        // as plain gids, subject to the length check.
        int32_t compressed = 0;
        if (compression == "gzip")
            compressed = LayerDataGzip;
        else if (compression == "zlib")
            compressed = LayerDataZlib;
        _layerAttribs |= compressed;
        _currentDataAttribs |= compressed;
    } else if (_dataHasLayer && _layers.back() != _layerToldOfEncoding) {
        _layerToldOfEncoding = _layers.back();
        log("TMX: layer '%s': unsupported encoding '%s'; the layer is skipped",
            _layerToldOfEncoding->name.c_str(), encoding.c_str());
    }
}

// Closes a "data" element. Base64 text is decoded, inflated when a compression bit is set, and
// passed to takeLayerData, which has the last word on its length.
void TMXMapInfo::endData() {
    // Decided by this element's own encoding, not by what earlier layers used.
    const int32_t attribs = _currentDataAttribs;
    // The members are copied and reset before any return, so no exit leaves the element marked as
    // open.
    const bool hasLayer = _dataHasLayer;
    _currentDataAttribs = 0;
    _dataHasLayer = false;

    if (!(attribs & LayerDataBase64)) {
        if (attribs & LayerDataPlain) _nextTileIndex = 0;
        return;
    }
    _storingCharacters = false;
    // Without a layer _layers.back() would have no element to return, so the text is dropped.
    if (!hasLayer) {
        _currentString.clear();
        return;
    }

    unsigned char* decoded = nullptr;
    const int decodedLength = base64Decode(reinterpret_cast<const unsigned char*>(_currentString.data()),
                                           static_cast<unsigned int>(_currentString.size()), &decoded);
    if (!decoded) return;

    if (!(attribs & (LayerDataGzip | LayerDataZlib))) {
        // takeLayerData now owns the decoded buffer, so it is not freed here.
        takeLayerData(decoded, static_cast<size_t>(decodedLength));
        _currentString.clear();
        return;
    }

    TMXLayerInfo* layer = _layers.back();
    // No more than the layer can hold is inflated: anything longer is refused anyway.
    const size_t expected = size_t{layer->getCellCount()} * sizeof(uint32_t);
    unsigned char* inflated = nullptr;
    ssize_t inflatedLength = 0;
    // A layer without usable cells skips the inflater and takes the same refusal path through -1.
    // A 10 x 10 layer expects 400 bytes.
    const int status = expected == 0
                           ? -1
                           : ZipUtils::inflateToBuffer(decoded, decodedLength, &inflated, &inflatedLength,
                                                       static_cast<ssize_t>(expected), expected);
    // The compressed bytes are finished with whether or not inflating worked, so they are freed
    // before the status is looked at.
    std::free(decoded);
    if (status != 0 || !inflated) {
        log("TMX: layer '%s': compressed data does not inflate to %zu bytes; layer data refused",
            layer->name.c_str(), expected);
        return;
    }
    takeLayerData(inflated, static_cast<size_t>(inflatedLength));
    _currentString.clear();
}

void TMXMapInfo::takeLayerData(unsigned char* bytes, size_t length) {
    TMXLayerInfo* layer = _layers.back();
    const uint32_t cells = layer->getCellCount();
    // The length must match exactly: for 10 x 10 tiles 400 bytes pass, while 396 or 404 are
    // refused and the layer keeps the tiles it had.
    if (cells == 0 || length != size_t{cells} * sizeof(uint32_t)) {
        log("TMX: layer '%s' data holds %zu bytes, expected %zu (%g x %g tiles); layer data refused",
            layer->name.c_str(), length, size_t{cells} * sizeof(uint32_t),
            static_cast<double>(layer->layerSize.width), static_cast<double>(layer->layerSize.height));
        std::free(bytes);
        return;
    }
    auto* gids = reinterpret_cast<uint32_t*>(bytes);
    toHostOrder(gids, cells);
    // The buffer itself becomes the tile array without a copy, which is why it must not be freed
    // on this path.
    replaceTiles(layer, gids);
}

} // namespace kite
