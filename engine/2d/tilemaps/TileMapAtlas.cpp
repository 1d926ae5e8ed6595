/*
 * Draws a tile map with one textured quad for each non-empty pixel of a TGA image. Initialisation
 * loads the image, counts the non-empty cells, passes that count to AtlasNode as the number of
 * quads, then fills the quads and records each quad's index under the text key of its cell.
 * Changing a tile goes from position to pixel to key to quad, so the image bytes and the quad
 * change together. The object owns the image; without it, reads give black and writes do nothing,
 * while the quads already built remain.
 */
#include "2d/tilemaps/TileMapAtlas.h"

#include "base/FileUtils.h"
#include "base/Log.h"
#include "core/Director.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"

#include <charconv>
#include <string>
#include <system_error>

namespace kite {

namespace {

constexpr int kBytesPerPixel = 3;

// The shortest decimal text that reads back as the value, never in exponent form: whole numbers
// have no fraction ("1").
std::string decimalText(float value) {
    char buffer[64]; // Any float fits: FLT_MAX has 39 digits, the smallest 47 characters.
    // Adding zero turns -0 into 0.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value + 0.0f, std::chars_format::fixed);
    // A failed conversion gives an empty string rather than a partly written number.
    if (result.ec != std::errc()) return std::string();
    return std::string(buffer, result.ptr);
}

// "x,y": a cell's key, for a whole position; a fractional one names no cell.
std::string positionKey(const Vec2& position) {
    return decimalText(position.x) + "," + decimalText(position.y);
}

} // namespace

TileMapAtlas* TileMapAtlas::create(const std::string& tileFile, const std::string& mapFile, int tileWidth,
                                   int tileHeight) {
    auto* atlas = new TileMapAtlas();
    if (atlas->initWithTileFile(tileFile, mapFile, tileWidth, tileHeight)) {
        // Handed to the autorelease pool only after success; a failed object is deleted directly
        // below, since nobody else has seen it.
        atlas->autorelease();
        return atlas;
    }
    delete atlas;
    return nullptr;
}

TileMapAtlas::TileMapAtlas() = default;

TileMapAtlas::~TileMapAtlas() {
    tgaDestroy(_TGAInfo);
}

bool TileMapAtlas::initWithTileFile(const std::string& tileFile, const std::string& mapFile, int tileWidth,
                                    int tileHeight) {
    loadTGAfile(mapFile);
    // The cells are read as 3 bytes per pixel: any other layout would be misread.
    if (!_TGAInfo || _TGAInfo->status != TGAImageInfo::OK || _TGAInfo->pixelDepth != 8 * kBytesPerPixel ||
        !_TGAInfo->imageData)
        return false;
    // The count must come before the base class's initialisation, which receives it as the number
    // of quads, and the quads can be filled only after that, once the texture atlas and the item
    // sizes exist.
    calculateItemsToRender();
    if (!AtlasNode::initWithTileFile(tileFile, tileWidth, tileHeight, _nonEmptyTileCount)) return false;
    updateAtlasValues();
    setContentSize(Size(static_cast<float>(_TGAInfo->width * _itemWidth),
                        static_cast<float>(_TGAInfo->height * _itemHeight)));
    return true;
}

void TileMapAtlas::loadTGAfile(const std::string& file) {
    setTGAInfo(tgaLoad(FileUtils::getInstance()->fullPathForFilename(file)));
}

void TileMapAtlas::setTGAInfo(TGAImageInfo* info) {
    // Setting the image already held must do nothing: going on would free it and then keep the
    // dangling pointer.
    if (info == _TGAInfo) return;
    tgaDestroy(_TGAInfo);
    _TGAInfo = info;
}

void TileMapAtlas::calculateItemsToRender() {
    _nonEmptyTileCount = 0;
    // One factor is widened first, so the product is computed in ssize_t and not in int.
    const ssize_t pixels = static_cast<ssize_t>(_TGAInfo->width) * _TGAInfo->height;
    // Only the first byte, red, decides whether a cell is empty: a pixel of (0, 9, 9) is not
    // counted. updateAtlasValues applies the same test, so the count matches the quads it fills.
    for (ssize_t i = 0; i < pixels; ++i)
        if (_TGAInfo->imageData[i * kBytesPerPixel] != 0) ++_nonEmptyTileCount;
}

ssize_t TileMapAtlas::cellIndex(const Vec2& position) const {
    if (!_TGAInfo || !_TGAInfo->imageData) return -1;
    // Negated tests also refuse NaN.
    if (!(position.x >= 0.0f && position.x < _TGAInfo->width && position.y >= 0.0f &&
          position.y < _TGAInfo->height))
        return -1;
    // Cells are numbered along x first: in an image 4 wide, (2, 1) gives 2 + 1 * 4 = 6, whose
    // bytes start at 18.
    return static_cast<ssize_t>(position.x + position.y * static_cast<float>(_TGAInfo->width));
}

Color3B TileMapAtlas::getTileAt(const Vec2& position) const {
    const ssize_t cell = cellIndex(position);
    if (cell < 0) return Color3B(0, 0, 0);
    const unsigned char* pixel = _TGAInfo->imageData + cell * kBytesPerPixel;
    return Color3B(pixel[0], pixel[1], pixel[2]);
}

void TileMapAtlas::setTile(const Color3B& tile, const Vec2& position) {
    const ssize_t cell = cellIndex(position);
    if (cell < 0) return;
    unsigned char* pixel = _TGAInfo->imageData + cell * kBytesPerPixel;
    // A cell that was empty when the map was loaded has no quad to show a tile.
    if (pixel[0] == 0) return;
    // Only a cell's own whole coordinates name its quad; any other position would rewrite the
    // quad of another cell, so it changes nothing.
    const std::string key = positionKey(position);
    // The lookup comes before any write, so a refused position leaves both the image and the quads
    // as they were.
    auto found = _positionToAtlasIndex.find(key);
    if (found == _positionToAtlasIndex.end()) {
        log("TileMapAtlas: setTile: (%s) is not a cell's position; nothing changed", key.c_str());
        return;
    }
    pixel[0] = tile.r;
    pixel[1] = tile.g;
    pixel[2] = tile.b;
    updateAtlasValueAt(position, tile, found->second.asInt());
}

void TileMapAtlas::releaseMap() {
    setTGAInfo(nullptr);
}

void TileMapAtlas::updateAtlasValueAt(const Vec2& position, const Color3B& value, ssize_t index) {
    // The index must lie within the atlas's capacity, because the quad is written straight into
    // its array; the check on the items per row also keeps the division below from dividing by
    // zero.
    if (!_textureAtlas || _itemsPerRow <= 0 || index < 0 || index >= _textureAtlas->getCapacity()) return;
    Texture2D* texture = _textureAtlas->getTexture();
    TexturedQuad& quad = _textureAtlas->getQuads()[index];

    const int x = static_cast<int>(position.x);
    const int y = static_cast<int>(position.y);
    // The red byte counts tile pictures along each row of the texture, then down: with 8 per row,
    // 10 is column 2, row 1.
    const int column = value.r % _itemsPerRow;
    const int row = value.r / _itemsPerRow;

    const float scale = Director::getInstance()->getContentScaleFactor();
    // Item sizes are scaled to pixels because the texture is measured in pixels. The vertex
    // positions further down use the unscaled sizes.
    const float itemWide = static_cast<float>(_itemWidth) * scale;
    const float itemHigh = static_cast<float>(_itemHeight) * scale;
    const float textureWide = static_cast<float>(texture->getPixelsWide());
    const float textureHigh = static_cast<float>(texture->getPixelsHigh());

    // Texture coordinates are fractions of the texture: column 2 of 32-pixel items in a 256-pixel
    // texture runs from 0.25 to 0.375.
    const float left = static_cast<float>(column) * itemWide / textureWide;
    const float right = left + itemWide / textureWide;
    const float top = static_cast<float>(row) * itemHigh / textureHigh;
    const float bottom = top + itemHigh / textureHigh;

    const auto x0 = static_cast<float>(x * _itemWidth);
    const auto x1 = static_cast<float>(x * _itemWidth + _itemWidth);
    const auto y0 = static_cast<float>(y * _itemHeight);
    const auto y1 = static_cast<float>(y * _itemHeight + _itemHeight);
    // The node's displayed colour and opacity are copied into the vertices here, as they are at
    // the time of this write.
    const Color4B color(getDisplayedColor().r, getDisplayedColor().g, getDisplayedColor().b,
                        getDisplayedOpacity());

    // Cell row 0 lies at the bottom of the node, and the upper vertices (y1) take the smaller
    // texture coordinate, top.
    quad.tl = {Vec3(x0, y1, 0.0f), color, {left, top}};
    quad.bl = {Vec3(x0, y0, 0.0f), color, {left, bottom}};
    quad.tr = {Vec3(x1, y1, 0.0f), color, {right, top}};
    quad.br = {Vec3(x1, y0, 0.0f), color, {right, bottom}};

    // The total grows only when the index lies past the quads in use: index 2 with 2 quads adds
    // one, while rewriting index 0 adds none.
    if (index + 1 > _textureAtlas->getTotalQuads())
        _textureAtlas->increaseTotalQuadsWith(index + 1 - _textureAtlas->getTotalQuads());
}

void TileMapAtlas::updateAtlasValues() {
    if (!_TGAInfo || !_TGAInfo->imageData) return;
    int total = 0;
    // Quad indices follow this loop order, x outside and y inside. In a full 2 by 2 image, (0,0),
    // (0,1), (1,0) and (1,1) get 0, 1, 2 and 3.
    for (int x = 0; x < _TGAInfo->width; ++x) {
        for (int y = 0; y < _TGAInfo->height; ++y) {
            // Never fills more quads than were counted, even if the image has gained non-empty
            // cells since.
            if (total >= _nonEmptyTileCount) return;
            const unsigned char* pixel =
                _TGAInfo->imageData + (x + static_cast<ssize_t>(y) * _TGAInfo->width) * kBytesPerPixel;
            if (pixel[0] == 0) continue;
            const Color3B value(pixel[0], pixel[1], pixel[2]);
            const Vec2 position(static_cast<float>(x), static_cast<float>(y));
            updateAtlasValueAt(position, value, total);
            _positionToAtlasIndex[positionKey(position)] = Value(total);
            ++total;
        }
    }
}

} // namespace kite
