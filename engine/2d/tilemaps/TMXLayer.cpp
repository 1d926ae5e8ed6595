/*
 * Draws one map layer as a sprite batch with a quad for each tile it can show. Two structures must
 * stay in step: _tiles holds a gid with its flip bits per cell, and _atlasIndexTable lists the
 * cells that have quads in ascending order, so that entry i describes quad i. After creation,
 * setupTiles fills both the atlas and the table; setTileGID and removeTileAt then edit them
 * together. Quads are written through a single shared sprite, while getTileAt turns a quad into a
 * real child tagged with its cell number. Children keep their own atlas index, so inserting or
 * removing a quad has to shift theirs too.
 */
#include "2d/tilemaps/TMXLayer.h"

#include "2d/DirectorMetrics.h"
#include "2d/sprites/Sprite.h"
#include "2d/tilemaps/TMXXMLParser.h"
#include "base/CArray.h"
#include "base/StringUtils.h"
#include "core/Director.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace kite {

namespace {

// The table stores cell numbers directly in its pointer slots; they are not addresses and must not
// be dereferenced.
ssize_t cellAt(const ccCArray* table, ssize_t index) {
    return reinterpret_cast<ssize_t>(table->items[index]);
}

} // namespace

// The result is autoreleased, so a caller that keeps it must retain it. No tile is placed yet;
// that is left to setupTiles.
TMXLayer* TMXLayer::create(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo) {
    auto* layer = new TMXLayer();
    if (layer->initWithTilesetInfo(tilesetInfo, layerInfo, mapInfo)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

TMXLayer::TMXLayer() = default;

TMXLayer::~TMXLayer() {
    if (_tileSet) _tileSet->release();
    if (_reusableTileSprite) _reusableTileSprite->release();
    releaseMap();
}

// Bad input is refused before any member changes. Later failures return false with the object
// partly set up, which create answers by deleting it.
bool TMXLayer::initWithTilesetInfo(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo,
                                   TMXMapInfo* mapInfo) {
    // Filling the layer needs the tileset, the gids and the map's tile size.
    if (!tilesetInfo || !layerInfo || !mapInfo || !layerInfo->tiles) return false;
    const Size size = layerInfo->layerSize;
    // The gid array holds whole rows of whole cells only.
    if (!(size.width >= 1.0f && size.height >= 1.0f) || std::floor(size.width) != size.width ||
        std::floor(size.height) != size.height || layerInfo->getCellCount() == 0)
        return false;

    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* texture = cache ? cache->addImage(tilesetInfo->imageSource) : nullptr;
    // A starting guess that about a third of the cells are filled: a 10 by 10 layer asks for 36
    // quads. The added 1 keeps a tiny layer from asking for none.
    const auto wanted = static_cast<ssize_t>(size.width * size.height * 0.35f + 1.0f);
    // The atlas grows as tiles are added, up to its limit; tiles past the limit get no quad.
    if (!SpriteBatchNode::initWithTexture(texture, std::min(wanted, TextureAtlas::MAX_CAPACITY)))
        return false;

    if (_atlasIndexTable) ccCArrayFree(_atlasIndexTable);
    // Room for one entry per cell, the most the table can need.
    _atlasIndexTable = ccCArrayNew(static_cast<ssize_t>(size.width * size.height));
    if (!_atlasIndexTable) return false;

    _layerName = layerInfo->name;
    _layerSize = size;
    // A copy: several layers may be made from one description, and each frees its own array.
    const size_t count = layerInfo->getCellCount();
    auto* tiles = static_cast<uint32_t*>(std::malloc(count * sizeof(uint32_t)));
    if (!tiles) return false;
    std::memcpy(tiles, layerInfo->tiles, count * sizeof(uint32_t));
    // The old array goes only once the copy is complete, so a failed allocation leaves the
    // previous tiles in place.
    std::free(_tiles);
    _tiles = tiles;
    _tileCount = count;
    _layerOpacity = layerInfo->opacity;
    _properties = layerInfo->getProperties();
    _cachedContentScale = contentScaleFactor();
    setTileSet(tilesetInfo);
    _mapTileSize = mapInfo->getTileSize();
    _layerOrientation = mapInfo->getOrientation();

    // Needs _mapTileSize and _layerOrientation, so both are set above. The result is in pixels and
    // is divided by the content scale to give points.
    const Vec2 offset = calculateLayerOffset(layerInfo->offset);
    setPosition(offset.x / _cachedContentScale, offset.y / _cachedContentScale);

    setContentSize(Size(_layerSize.width * _mapTileSize.width / _cachedContentScale,
                        _layerSize.height * _mapTileSize.height / _cachedContentScale));
    _automaticVertexZ = false;
    _fixedVertexZ = 0;
    return true;
}

// Takes ownership: the array must come from malloc, as it is later passed to free, and must hold
// width times height cells of the current layer size. Passing the array already held does nothing,
// since freeing it would leave _tiles dangling. Null sets the count to 0.
void TMXLayer::setTiles(uint32_t* tiles) {
    if (tiles == _tiles) return;
    std::free(_tiles);
    _tiles = tiles;
    const float cells = _layerSize.width * _layerSize.height;
    _tileCount = tiles && cells >= 1.0f ? static_cast<size_t>(cells) : 0;
}

void TMXLayer::setTileSet(TMXTilesetInfo* info) {
    if (info == _tileSet) return;
    // The new tileset is retained before the old one is released, so it survives even if the old
    // one held the last reference to it.
    if (info) info->retain();
    if (_tileSet) _tileSet->release();
    _tileSet = info;
}

// Drops the editing data but leaves the quads in the atlas. Afterwards isValidTileCoordinate
// refuses every cell, so lookups report nothing and edits return early. The cleared members make a
// second call harmless, as when the destructor runs later.
void TMXLayer::releaseMap() {
    std::free(_tiles);
    _tiles = nullptr;
    _tileCount = 0;
    if (_atlasIndexTable) ccCArrayFree(_atlasIndexTable);
    _atlasIndexTable = nullptr;
}

ssize_t TMXLayer::getAtlasIndexCount() const {
    return _atlasIndexTable ? _atlasIndexTable->count : 0;
}

// Placement

Vec2 TMXLayer::calculateLayerOffset(const Vec2& offset) const {
    // The offset counts tiles with y pointing down, while node positions have y pointing up, hence
    // the minus signs. Isometric, with 64 by 32 tiles, offset (2, 0) gives (64, -32). Other
    // orientations get no offset.
    switch (_layerOrientation) {
    case OrientationOrthogonal:
        return Vec2(offset.x * _mapTileSize.width, -offset.y * _mapTileSize.height);
    case OrientationIsometric:
        return Vec2(_mapTileSize.width / 2 * (offset.x - offset.y),
                    _mapTileSize.height / 2 * (-offset.x - offset.y));
    default:
        return Vec2(0.0f, 0.0f);
    }
}

// The helpers compute the tile's lower left corner in pixels; dividing by the content scale gives
// points. An unknown orientation puts the tile at the origin.
Vec2 TMXLayer::getPositionAt(const Vec2& tileCoordinate) {
    Vec2 position;
    switch (_layerOrientation) {
    case OrientationOrthogonal:
        position = getPositionForOrthoAt(tileCoordinate);
        break;
    case OrientationIsometric:
        position = getPositionForIsoAt(tileCoordinate);
        break;
    case OrientationHexagonal:
        position = getPositionForHexAt(tileCoordinate);
        break;
    default:
        break;
    }
    const float scale = contentScaleFactor();
    return Vec2(position.x / scale, position.y / scale);
}

Vec2 TMXLayer::getPositionForOrthoAt(const Vec2& tileCoordinate) const {
    // Row 0 is the top row: with 10 rows of height 32 it lies at y 288, and row 9 at y 0.
    return Vec2(tileCoordinate.x * _mapTileSize.width,
                _mapTileSize.height * (_layerSize.height - tileCoordinate.y - 1));
}

Vec2 TMXLayer::getPositionForIsoAt(const Vec2& tileCoordinate) const {
    // Each step in x moves half a tile right and down, each step in y half a tile left and down.
    // In a 10 by 10 layer of 64 by 32 tiles, cell (0, 0) lies at (288, 288) and cell (9, 9) at
    // (288, 0).
    return Vec2(_mapTileSize.width / 2 * (_layerSize.width + tileCoordinate.x - tileCoordinate.y - 1),
                _mapTileSize.height / 2 * (_layerSize.height * 2 - tileCoordinate.x - tileCoordinate.y - 2));
}

Vec2 TMXLayer::getPositionForHexAt(const Vec2& tileCoordinate) const {
    const auto column = static_cast<int>(tileCoordinate.x);
    // Odd columns sit half a tile lower, and columns are three quarters of a tile width apart so
    // that the hexagons interlock. Column 1 with 64 by 32 tiles starts at x 48, 16 below column 0.
    const float diffY = (column > 0 && column % 2 == 1) ? -_mapTileSize.height / 2 : 0.0f;
    return Vec2(tileCoordinate.x * _mapTileSize.width * 3 / 4,
                (_layerSize.height - tileCoordinate.y - 1) * _mapTileSize.height + diffY);
}

// In automatic mode tiles nearer the bottom of the screen get a higher z and so come out in front.
// With 10 rows, row 0 gets -10 and row 9 gets -1; in an isometric 10 by 10 layer the values run
// from -20 at (0, 0) to -2 at (9, 9).
int TMXLayer::getVertexZForPos(const Vec2& tileCoordinate) const {
    if (!_automaticVertexZ) return _fixedVertexZ;
    switch (_layerOrientation) {
    case OrientationOrthogonal:
        return static_cast<int>(-(_layerSize.height - tileCoordinate.y));
    case OrientationIsometric: {
        const auto maxVal = static_cast<int>(_layerSize.width + _layerSize.height);
        return static_cast<int>(-(static_cast<float>(maxVal) - (tileCoordinate.x + tileCoordinate.y)));
    }
    default:
        return 0;
    }
}

// Properties

Value TMXLayer::getProperty(const std::string& propertyName) const {
    auto found = _properties.find(propertyName);
    return found != _properties.end() ? found->second : Value();
}

// Must run before tiles are placed, because getVertexZForPos reads what is set here. A value other
// than "automatic" is one fixed z for the whole layer.
void TMXLayer::parseInternalProperties() {
    const Value vertexZ = getProperty("cc_vertexz");
    if (vertexZ.isNull()) return;
    if (vertexZ.asString() != "automatic") {
        _fixedVertexZ = vertexZ.asInt();
        return;
    }
    _automaticVertexZ = true;
    // Automatic z relies on the depth buffer. The alpha test discards transparent pixels, which
    // would otherwise write depth and hide tiles behind them.
    GLProgramState* state =
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST);
    if (!state) return;
    // Retained before the old state is released, since both may be the same object.
    state->retain();
    if (_glProgramState) _glProgramState->release();
    _glProgramState = state;

    GLProgram* program = state->getGLProgram();
    const GLint location = program->getUniformLocationForName(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE);
    // Setting a uniform acts on the program in use, so the program is bound first.
    program->use();
    program->setUniformLocationWith1f(location, getProperty("cc_alpha_func").asFloat());
}

// Filling

void TMXLayer::setupTiles() {
    if (!_tiles || !_tileSet || !_atlasIndexTable) return;
    Texture2D* texture = _textureAtlas->getTexture();
    // Set before the loop, where the tileset is asked for tile rectangles.
    _tileSet->imageSize = texture->getContentSizeInPixels();
    // Nearest-pixel sampling keeps neighbouring tiles in the image from bleeding in at the edges.
    texture->setAliasTexParameters();

    parseInternalProperties();

    // Going row by row yields ascending cell numbers, the order the binary search in
    // atlasIndexForExistingCell depends on.
    for (float y = 0; y < _layerSize.height; ++y) {
        for (float x = 0; x < _layerSize.width; ++x) {
            // A stored size larger than the array reaches cells the layer does not hold.
            if (!isValidTileCoordinate(Vec2(x, y))) continue;
            const uint32_t gid = _tiles[getCellIndex(Vec2(x, y))];
            if (gid != 0) appendTile(gid, Vec2(x, y));
        }
    }
}

bool TMXLayer::isValidTileCoordinate(const Vec2& tileCoordinate) const {
    // Negated tests also refuse NaN.
    if (!_tiles || !(tileCoordinate.x >= 0.0f && tileCoordinate.x < _layerSize.width &&
                     tileCoordinate.y >= 0.0f && tileCoordinate.y < _layerSize.height))
        return false;
    // Computed only after the range tests, because converting NaN or a huge float to an integer is
    // undefined.
    const ssize_t cell = getCellIndex(tileCoordinate);
    return cell >= 0 && static_cast<size_t>(cell) < _tileCount;
}

// Row-major numbering: (3, 2) in a layer 10 wide is cell 23. Nothing is checked here, so callers
// test the coordinate with isValidTileCoordinate first.
ssize_t TMXLayer::getCellIndex(const Vec2& tileCoordinate) const {
    return static_cast<ssize_t>(tileCoordinate.x + tileCoordinate.y * _layerSize.width);
}

Rect TMXLayer::tileRectInPoints(uint32_t gid, float scale) const {
    const Rect rect = _tileSet->getRectForGID(gid);
    return Rect(rect.origin.x / scale, rect.origin.y / scale, rect.size.width / scale,
                rect.size.height / scale);
}

// Lends out the shared sprite, which still carries the last tile's position, flips and rotation
// until prepareTileSprite resets them. Its content holds only until the next call, so a caller
// must not keep it as that tile's sprite.
Sprite* TMXLayer::reusableTileFor(const Rect& rect) {
    if (!_reusableTileSprite) {
        _reusableTileSprite = Sprite::createWithTexture(_textureAtlas->getTexture(), rect, false);
        if (!_reusableTileSprite) return nullptr;
        _reusableTileSprite->setBatchNode(this);
        // The sprite comes autoreleased, and this reference keeps it alive between calls.
        _reusableTileSprite->retain();
        return _reusableTileSprite;
    }
    // Off the batch node while the rectangle changes, so that no stale slot is written.
    _reusableTileSprite->setBatchNode(nullptr);
    _reusableTileSprite->setTextureRect(rect, false, rect.size);
    _reusableTileSprite->setBatchNode(this);
    return _reusableTileSprite;
}

// Sets every placement property, even those at their defaults, because the sprite may have shown a
// flipped or rotated tile before.
void TMXLayer::prepareTileSprite(Sprite* sprite, const Vec2& tileCoordinate, uint32_t gid) {
    const Vec2 position = getPositionAt(tileCoordinate);
    sprite->setPosition(position);
    sprite->setPositionZ(static_cast<float>(getVertexZForPos(tileCoordinate)));
    sprite->setAnchorPoint(Vec2(0.0f, 0.0f));
    sprite->setOpacity(_layerOpacity);
    sprite->setFlippedX(false);
    sprite->setFlippedY(false);
    sprite->setRotation(0.0f);
    sprite->setAnchorPoint(Vec2(0.0f, 0.0f));

    if (gid & TileFlipDiagonal) {
        // Rotated about the centre, so the centre must land where the tile's centre belongs.
        sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
        const Size& size = sprite->getContentSize();
        // A quarter turn swaps the sides, so half the height goes to x and half the width to y: a
        // tile 32 wide and 64 high has its centre at (+32, +16).
        sprite->setPosition(position.x + size.height / 2, position.y + size.width / 2);

        // A diagonal flip swaps x and y, which a sprite cannot do directly; it is expressed as a
        // quarter turn, with a mirror added when both or neither of the other flips are set.
        const uint32_t flags = gid & (TileFlipHorizontal | TileFlipVertical);
        if (flags == TileFlipVertical) {
            sprite->setRotation(270.0f);
        } else if (flags == TileFlipHorizontal) {
            sprite->setRotation(90.0f);
        } else if (flags == (TileFlipHorizontal | TileFlipVertical)) {
            sprite->setRotation(90.0f);
            sprite->setFlippedX(true);
        } else {
            sprite->setRotation(270.0f);
            sprite->setFlippedX(true);
        }
        return;
    }
    if (gid & TileFlipHorizontal) sprite->setFlippedX(true);
    if (gid & TileFlipVertical) sprite->setFlippedY(true);
}

// Atlas index table

ssize_t TMXLayer::atlasIndexForExistingCell(ssize_t cell) const {
    // Binary search for the cell's quad. In a table of 2, 5, 9, cell 5 gives 1 and cell 7 gives
    // -1, meaning the cell has no quad.
    if (!_atlasIndexTable) return -1;
    ssize_t low = 0;
    ssize_t high = _atlasIndexTable->count - 1;
    while (low <= high) {
        const ssize_t middle = low + (high - low) / 2;
        const ssize_t value = cellAt(_atlasIndexTable, middle);
        if (value == cell) return middle;
        if (value < cell)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return -1;
}

// Position of the first entry greater than the cell, or the count if there is none: in a table of
// 2, 5, 9, cell 7 goes to 2. The table must exist.
ssize_t TMXLayer::atlasIndexForNewCell(ssize_t cell) const {
    ssize_t index = 0;
    while (index < _atlasIndexTable->count && cellAt(_atlasIndexTable, index) <= cell) ++index;
    return index;
}

// Tiles

Sprite* TMXLayer::appendTile(uint32_t gid, const Vec2& tileCoordinate) {
    // The flip bits are masked off before the comparison, as they would make any gid look large.
    // Gids below the first one belong to another tileset and get no quad.
    if (gid == 0 || (gid & TileGidMask) < _tileSet->firstGid) return nullptr;
    const Rect rect = tileRectInPoints(gid, contentScaleFactor());
    const ssize_t cell = getCellIndex(tileCoordinate);
    Sprite* sprite = reusableTileFor(rect);
    if (!sprite) return nullptr;
    prepareTileSprite(sprite, tileCoordinate, gid);

    // The cell must be greater than all those listed, since it goes to the end without a search;
    // insertTile serves the other cases.
    const ssize_t index = _atlasIndexTable->count;
    const ssize_t before = _textureAtlas->getTotalQuads();
    insertQuadFromSprite(sprite, index);
    // A full atlas that cannot grow takes no quad; the table must not list one.
    if (_textureAtlas->getTotalQuads() == before) return nullptr;
    ccCArrayInsertValueAtIndex(_atlasIndexTable, reinterpret_cast<void*>(cell), index);
    return sprite;
}

// The caller has checked the coordinate and the table, as setTileGID does. A refused tile leaves
// _tiles and the table unchanged.
Sprite* TMXLayer::insertTile(uint32_t gid, const Vec2& tileCoordinate) {
    if (gid == 0 || (gid & TileGidMask) < _tileSet->firstGid) return nullptr;
    const Rect rect = tileRectInPoints(gid, contentScaleFactor());
    const ssize_t cell = getCellIndex(tileCoordinate);
    Sprite* sprite = reusableTileFor(rect);
    if (!sprite) return nullptr;
    prepareTileSprite(sprite, tileCoordinate, gid);

    const ssize_t index = atlasIndexForNewCell(cell);
    const ssize_t before = _textureAtlas->getTotalQuads();
    insertQuadFromSprite(sprite, index);
    if (_textureAtlas->getTotalQuads() == before) return nullptr;
    ccCArrayInsertValueAtIndex(_atlasIndexTable, reinterpret_cast<void*>(cell), index);

    // Quads from this index on have moved up by one, and children that own one of them must follow
    // or they would write over a neighbour's quad.
    for (size_t i = 0; i < _children.size(); ++i) {
        auto* child = static_cast<Sprite*>(_children.at(i));
        if (child->getAtlasIndex() >= index) child->setAtlasIndex(child->getAtlasIndex() + 1);
    }
    _tiles[cell] = gid;
    return sprite;
}

// Overwrites the cell's quad in place, so neither the table nor any child's index changes. Returns
// null when the cell has no quad.
Sprite* TMXLayer::updateTile(uint32_t gid, const Vec2& tileCoordinate) {
    const ssize_t cell = getCellIndex(tileCoordinate);
    const ssize_t index = atlasIndexForExistingCell(cell);
    if (index < 0) return nullptr;
    const Rect rect = tileRectInPoints(gid, _cachedContentScale);
    Sprite* sprite = reusableTileFor(rect);
    if (!sprite) return nullptr;
    prepareTileSprite(sprite, tileCoordinate, gid);
    // Pointing the shared sprite at the existing quad and marking it dirty makes updateTransform
    // write this tile's vertices there.
    sprite->setAtlasIndex(index);
    sprite->setDirty(true);
    sprite->updateTransform();
    _tiles[cell] = gid;
    return sprite;
}

// Gives the cell a sprite of its own on first request and returns that same child afterwards. The
// layer owns it.
Sprite* TMXLayer::getTileAt(const Vec2& tileCoordinate) {
    if (!isValidTileCoordinate(tileCoordinate) || !_atlasIndexTable) return nullptr;
    const ssize_t cell = getCellIndex(tileCoordinate);
    const uint32_t tileId = _tiles[cell] & TileGidMask;
    if (tileId == 0) return nullptr;

    if (auto* existing = static_cast<Sprite*>(getChildByTag(static_cast<int>(cell)))) return existing;

    // A tile below the tileset's first gid has no quad to take over.
    const ssize_t index = atlasIndexForExistingCell(cell);
    if (index < 0) return nullptr;

    const Rect rect = tileRectInPoints(tileId, contentScaleFactor());
    Sprite* tile = Sprite::createWithTexture(_textureAtlas->getTexture(), rect, false);
    if (!tile) return nullptr;
    tile->setBatchNode(this);
    tile->setPosition(getPositionAt(tileCoordinate));
    tile->setPositionZ(static_cast<float>(getVertexZForPos(tileCoordinate)));
    tile->setAnchorPoint(Vec2(0.0f, 0.0f));
    tile->setOpacity(_layerOpacity);
    // The sprite rewrites the quad it takes over: without the flips the tile would change.
    if (_tiles[cell] & TileFlagsMask) prepareTileSprite(tile, tileCoordinate, _tiles[cell]);
    // The sprite adopts the existing quad, so the quad count and the table stay as they are. The
    // cell number becomes the tag by which the lookup above and the editing methods find it.
    addSpriteWithoutQuad(tile, static_cast<int>(index), static_cast<int>(cell));
    return tile;
}

// An empty cell and a coordinate outside the layer both return 0. The flags pointer may be null.
uint32_t TMXLayer::getTileGIDAt(const Vec2& tileCoordinate, uint32_t* flags) {
    if (!isValidTileCoordinate(tileCoordinate)) {
        if (flags) *flags = 0;
        return 0;
    }
    const uint32_t gid = _tiles[getCellIndex(tileCoordinate)];
    if (flags) *flags = gid & TileFlagsMask;
    return gid & TileGidMask;
}

void TMXLayer::setTileGID(uint32_t gid, const Vec2& tileCoordinate) {
    setTileGID(gid, tileCoordinate, 0);
}

// The gid is expected without flip bits, which travel in flags; the two are joined only when
// stored. Depending on the cell this removes, inserts, changes a child sprite or rewrites a quad.
void TMXLayer::setTileGID(uint32_t gid, const Vec2& tileCoordinate, uint32_t flags) {
    if (!isValidTileCoordinate(tileCoordinate) || !_atlasIndexTable) return;
    const ssize_t cell = getCellIndex(tileCoordinate);
    const uint32_t current = _tiles[cell];
    const uint32_t currentId = current & TileGidMask;
    const uint32_t currentFlags = current & TileFlagsMask;
    if (currentId == gid && currentFlags == flags) return;

    if (gid == 0) {
        removeTileAt(tileCoordinate);
        return;
    }
    // A cell without a quad (empty, or below the tileset's first gid) gets one inserted.
    if (currentId == 0 || atlasIndexForExistingCell(cell) < 0) {
        insertTile(gid | flags, tileCoordinate);
        return;
    }
    // A child owns its quad and would later write its old image over a direct change, so the
    // sprite itself is altered.
    if (auto* sprite = static_cast<Sprite*>(getChildByTag(static_cast<int>(cell)))) {
        const Rect rect = tileRectInPoints(gid, contentScaleFactor());
        sprite->setTextureRect(rect, false, rect.size);
        if (flags != 0) prepareTileSprite(sprite, tileCoordinate, gid | flags);
        _tiles[cell] = gid | flags;
        return;
    }
    updateTile(gid | flags, tileCoordinate);
}

void TMXLayer::removeTileAt(const Vec2& tileCoordinate) {
    if (!isValidTileCoordinate(tileCoordinate) || !_atlasIndexTable) return;
    const ssize_t cell = getCellIndex(tileCoordinate);
    if ((_tiles[cell] & TileGidMask) == 0) return;
    _tiles[cell] = 0;

    // A tile below the tileset's first gid has no quad, so clearing its gid above was all there
    // was to do.
    const ssize_t index = atlasIndexForExistingCell(cell);
    if (index < 0) return;
    ccCArrayRemoveValueAtIndex(_atlasIndexTable, index);

    if (Node* sprite = getChildByTag(static_cast<int>(cell))) {
        // Calls the base class directly. This class's removeChild would look up the index again,
        // which by now names the next tile, and would clear that one as well.
        SpriteBatchNode::removeChild(sprite, true);
        return;
    }
    _textureAtlas->removeQuadAtIndex(index);
    // The quads behind the gap have moved down by one, and the children's indices follow.
    for (size_t i = 0; i < _children.size(); ++i) {
        auto* child = static_cast<Sprite*>(_children.at(i));
        if (child->getAtlasIndex() >= index) child->setAtlasIndex(child->getAtlasIndex() - 1);
    }
}

// Children

void TMXLayer::addChild(Node* /*child*/, int /*localZOrder*/, int /*tag*/) {}

// Removing a tile's sprite also empties its cell. Null and nodes that are not children of this
// layer are ignored.
void TMXLayer::removeChild(Node* child, bool cleanup) {
    if (!child || _children.getIndex(child) < 0) return;
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (sprite && _atlasIndexTable && _tiles) {
        // Read before the base class removes the sprite, while it still names the quad; the table
        // entry at that index then gives the cell whose gid is cleared.
        const ssize_t index = sprite->getAtlasIndex();
        if (index >= 0 && index < _atlasIndexTable->count) {
            const ssize_t cell = cellAt(_atlasIndexTable, index);
            if (cell >= 0 && static_cast<size_t>(cell) < _tileCount) _tiles[cell] = 0;
            ccCArrayRemoveValueAtIndex(_atlasIndexTable, index);
        }
    }
    SpriteBatchNode::removeChild(child, cleanup);
}

// The two size numbers are the map's tile size, cut to whole numbers.
std::string TMXLayer::getDescription() const {
    return StringUtils::format("<TMXLayer | tag = %d, size = %d,%d>", getTag(),
                               static_cast<int>(_mapTileSize.width), static_cast<int>(_mapTileSize.height));
}

} // namespace kite
