/*
 * Computes, for each frame, the corners of effects whose grid cells move, shrink or vanish
 * separately. The initialisers store settings; startWithTarget then prepares what depends on the
 * run, namely a shuffled tile order or the window size, and must come before update for the
 * effects that have it. Each update takes the initial quads and writes the current ones, so frames
 * do not add up. Random offsets and shuffles draw from one process-wide generator, so seeding it
 * for one effect changes the numbers other users get next.
 */
#include "actions/grid/TiledGridEffects.h"

#include "actions/grid/GridEffectCreation.h"
#include "actions/grid/GridRandom.h"
#include "base/CreateAutoreleased.h"
#include "core/Director.h"
#include "math/MathBase.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace kite {

namespace {

Vec2 at(int i, int j) {
    return Vec2(static_cast<float>(i), static_cast<float>(j));
}

// Four corners of x, y and z, stored in the order bottom left, bottom right, top left, top right.
// The loop in eachTile and the block copies in TurnOffTiles::update depend on this layout.
constexpr size_t kTileFloats = 12;

// Visits every tile of the grid, columns outer, from its initial quad. Reads and writes the
// grid's arrays in place, indexed as the grid's own accessors do.
template <class Change>
void eachTile(TiledGrid3D* grid, int columns, int rows, Change&& change) {
    // The arrays are indexed without a range check, so columns and rows must lie within the grid's
    // mesh size.
    const GLfloat* initial = grid->getOriginalVertices();
    GLfloat* current = grid->getMutableVertices();
    // Tiles do not share corners, so a column holds exactly the mesh height in tiles, with no
    // extra one. For a mesh height of 8, tile (2, 3) starts at float (8 · 2 + 3) · 12 = 228.
    const float stride = grid->getMeshSize().height;
    for (int i = 0; i < columns; ++i) {
        const float column = stride * static_cast<float>(i);
        for (int j = 0; j < rows; ++j) {
            const size_t k = static_cast<size_t>(column + static_cast<float>(j)) * kTileFloats;
            const GLfloat* v = initial + k;
            Quad3 q{Vec3(v[0], v[1], v[2]), Vec3(v[3], v[4], v[5]), Vec3(v[6], v[7], v[8]),
                    Vec3(v[9], v[10], v[11])};
            // The callback gets a copy of the initial quad. Whatever it leaves there is written
            // whole, so an untouched quad puts the tile back in place.
            change(i, j, q);
            GLfloat* out = current + k;
            for (const Vec3* corner : {&q.bl, &q.br, &q.tl, &q.tr}) {
                *out++ = corner->x;
                *out++ = corner->y;
                *out++ = corner->z;
            }
        }
    }
}

// One draw per coordinate: the four x, the four y, then (with depth) the four z.
void shake(Quad3& q, int range, bool depth) {
    // With a given generator state the order of draws decides the result. Drawing corner by corner
    // instead, or always drawing the depth, would give other offsets from the same seed.
    Vec3* corners[4] = {&q.bl, &q.br, &q.tl, &q.tr};
    for (Vec3* c : corners) c->x += randomOffset(range);
    for (Vec3* c : corners) c->y += randomOffset(range);
    if (!depth) return;
    for (Vec3* c : corners) c->z += randomOffset(range);
}

// Moves every corner by (dx, dy, dz).
void moveQuad(Quad3& q, float dx, float dy, float dz) {
    for (Vec3* c : {&q.bl, &q.br, &q.tl, &q.tr}) *c += Vec3(dx, dy, dz);
}

// A Fisher–Yates shuffle over the process-wide generator, reseeded first unless the seed is none.
std::vector<uint32_t> shuffledOrder(uint32_t count, uint32_t seed) {
    if (seed != kNoSeed) std::srand(seed);
    std::vector<uint32_t> order(count);
    for (uint32_t i = 0; i < count; ++i) order[i] = i;
    // The index is signed, so a count of 0 starts at −1 and skips the loop, and the test i >= 0
    // can end it. The step for i = 0 swaps an entry with itself yet still uses up one draw.
    for (int64_t i = static_cast<int64_t>(count) - 1; i >= 0; --i) {
        // The remainder is taken by i + 1, so an entry may stay where it is. Swapping keeps the
        // order a permutation: each tile number occurs once.
        const int64_t j = std::rand() % (i + 1);
        std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(j)]);
    }
    return order;
}

uint32_t tileCount(const Size& gridSize) {
    // The product is formed in floating point and then cut to a whole number: 10 × 8 gives 80.
    return static_cast<uint32_t>(gridSize.width * gridSize.height);
}

} // namespace

// --- ShakyTiles3D, ShatteredTiles3D ------------------------------------------------------------

ShakyTiles3D* ShakyTiles3D::create(float duration, const Size& gridSize, int range, bool shakeZ) {
    return createGridEffect<ShakyTiles3D>(duration, gridSize, range, shakeZ);
}

bool ShakyTiles3D::initWithDuration(float duration, const Size& gridSize, int range, bool shakeZ) {
    if (!TiledGrid3DAction::initWithDuration(duration, gridSize)) return false;
    _range = range;
    _shakeZ = shakeZ;
    return true;
}

ShakyTiles3D* ShakyTiles3D::clone() const {
    return create(_duration, _gridSize, _range, _shakeZ);
}

void ShakyTiles3D::update(float) {
    int columns = 0, rows = 0;
    TiledGrid3D* grid = tiledGrid(&columns, &rows);
    // Every step shakes the initial quads anew, so the tiles jitter around their places and do not
    // wander off.
    if (grid) eachTile(grid, columns, rows, [&](int, int, Quad3& q) { shake(q, _range, _shakeZ); });
}

ShatteredTiles3D* ShatteredTiles3D::create(float duration, const Size& gridSize, int range, bool shatterZ) {
    return createGridEffect<ShatteredTiles3D>(duration, gridSize, range, shatterZ);
}

bool ShatteredTiles3D::initWithDuration(float duration, const Size& gridSize, int range, bool shatterZ) {
    if (!TiledGrid3DAction::initWithDuration(duration, gridSize)) return false;
    _range = range;
    _shatterZ = shatterZ;
    _once = false;
    return true;
}

ShatteredTiles3D* ShatteredTiles3D::clone() const {
    return create(_duration, _gridSize, _range, _shatterZ);
}

void ShatteredTiles3D::update(float) {
    // The offsets are drawn once and stay in the grid's current vertices, because later steps
    // return before writing anything.
    if (_once) return;
    int columns = 0, rows = 0;
    TiledGrid3D* grid = tiledGrid(&columns, &rows);
    if (!grid) return;
    eachTile(grid, columns, rows, [&](int, int, Quad3& q) { shake(q, _range, _shatterZ); });
    // Set after the tiles are written, so a step that found no grid does not use up the single
    // shattering.
    _once = true;
}

// --- ShuffleTiles ------------------------------------------------------------------------------

ShuffleTiles* ShuffleTiles::create(float duration, const Size& gridSize, uint32_t seed) {
    return createGridEffect<ShuffleTiles>(duration, gridSize, seed);
}

bool ShuffleTiles::initWithDuration(float duration, const Size& gridSize, uint32_t seed) {
    if (!TiledGrid3DAction::initWithDuration(duration, gridSize)) return false;
    _seed = seed;
    // Order and tiles belong to a grid size and a seed. They stay empty until startWithTarget
    // fills them, and update checks the number of tiles before using them.
    _tilesOrder.clear();
    _tiles.clear();
    return true;
}

ShuffleTiles* ShuffleTiles::clone() const {
    // Passing the seed on gives the copy the same order when it starts, except with kNoSeed, where
    // the order depends on the generator's state at that moment.
    return create(_duration, _gridSize, _seed);
}

void ShuffleTiles::startWithTarget(Node* target) {
    TiledGrid3DAction::startWithTarget(target);
    // The order must exist before the loop below, since getDelta looks up each tile's destination
    // in it.
    _tilesOrder = shuffledOrder(tileCount(_gridSize), _seed);
    const int columns = static_cast<int>(_gridSize.width), rows = static_cast<int>(_gridSize.height);
    _tiles.assign(_tilesOrder.size(), Tile{});
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            // Tiles are numbered column by column, i · rows + j, the same numbering getDelta
            // decodes.
            Tile& tile = _tiles[static_cast<size_t>(i * rows + j)];
            tile.position = tile.startPosition = at(i, j);
            tile.delta = getDelta(Size(static_cast<float>(i), static_cast<float>(j)));
        }
    }
}

Size ShuffleTiles::getDelta(const Size& position) const {
    // Tiles outside the grid (or not a number) have none.
    if (!(position.width >= 0 && position.height >= 0 && position.width < _gridSize.width &&
          position.height < _gridSize.height))
        return Size::ZERO;
    // In a grid of 4 columns and 3 rows, tile (1, 2) has index 1 · 3 + 2 = 5. If the order holds
    // 10 there, the destination is column 10 / 3 = 3, row 10 mod 3 = 1, and the delta is (2, −1).
    const auto index = static_cast<size_t>(position.width * _gridSize.height + position.height);
    const auto rows = static_cast<uint32_t>(_gridSize.height);
    // Before startWithTarget the order is empty, so each tile reports no movement; a row count of
    // 0 would divide by zero below.
    if (index >= _tilesOrder.size() || rows == 0) return Size::ZERO;
    const uint32_t n = _tilesOrder[index];
    const auto column = static_cast<float>(n / rows), row = static_cast<float>(n % rows);
    return Size(std::trunc(column - position.width), std::trunc(row - position.height));
}

void ShuffleTiles::placeTile(const Vec2& position, const Tile& tile) {
    int columns = 0, rows = 0;
    TiledGrid3D* grid = tiledGrid(&columns, &rows);
    // The grid on the target can be smaller than the action's size, so tiles beyond it are passed
    // over. The negated test also rejects coordinates that are not a number.
    if (!grid || !(position.x >= 0 && position.y >= 0) || position.x >= static_cast<float>(columns) ||
        position.y >= static_cast<float>(rows))
        return;
    Quad3 q = getInitialTile(position);
    const Vec2& step = grid->getStep();
    // Here the tile's position is an offset counted in tiles, not a place in the grid. It is cut
    // to whole units: a delta of 2 at t = 0.3 with a step of 32 gives 19.2, so 19.
    moveQuad(q, std::trunc(tile.position.x * step.x), std::trunc(tile.position.y * step.y), 0);
    setTile(position, q);
}

void ShuffleTiles::update(float t) {
    const int columns = static_cast<int>(_gridSize.width), rows = static_cast<int>(_gridSize.height);
    // Without a started action there are too few tiles for the indices below, and nothing is drawn
    // differently.
    if (_tiles.size() < static_cast<size_t>(columns) * static_cast<size_t>(rows)) return;
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            Tile& tile = _tiles[static_cast<size_t>(i * rows + j)];
            // Overwrites the starting position with the share of the delta covered so far. At t =
            // 1 the offset is the whole delta, which lands the tile on its destination cell.
            tile.position = Vec2(tile.delta.width, tile.delta.height) * t;
            placeTile(at(i, j), tile);
        }
    }
}

// --- Fade-out tiles ----------------------------------------------------------------------------

FadeOutTRTiles* FadeOutTRTiles::create(float duration, const Size& gridSize) {
    return createAutoreleased<FadeOutTRTiles>(
        [&](FadeOutTRTiles* e) { return e->TiledGrid3DAction::initWithDuration(duration, gridSize); });
}

FadeOutTRTiles* FadeOutTRTiles::clone() const {
    return create(_duration, _gridSize);
}

float FadeOutTRTiles::testFunc(const Size& position, float time) {
    // The result is the share of the tile still shown: 0 is gone, 1 or more is whole. On a 10 × 10
    // grid at t = 0.5 the front lies at i + j = 10; a tile with sum 5 gives 0.5 to the sixth
    // power, about 0.016, and one with sum 9 about 0.53.
    const Vec2 n = Vec2(_gridSize.width, _gridSize.height) * time;
    // At t = 0 the front has no extent; answering 1 keeps every tile whole and avoids dividing by
    // zero.
    if (n.x + n.y == 0.0f) return 1.0f;
    return std::pow((position.width + position.height) / (n.x + n.y), 6.0f);
}

void FadeOutTRTiles::transformTile(const Vec2& position, float distance) {
    int columns = 0, rows = 0;
    TiledGrid3D* grid = tiledGrid(&columns, &rows);
    if (!grid) return;
    // Outside the grid the initial tile reads as zeros and setTile does nothing.
    Quad3 q = getInitialTile(position);
    const Vec2& step = grid->getStep();
    // Each side moves in by half of what is to disappear, so the tile shrinks about its own
    // centre. With distance 0.25 and a step of 32 the inset is 12 and the remaining width 8.
    const float a = (1 - distance) * step.x * 0.5f, b = (1 - distance) * step.y * 0.5f;
    q.bl += Vec3(a, b, 0);
    q.br += Vec3(-a, b, 0);
    q.tl += Vec3(a, -b, 0);
    q.tr += Vec3(-a, -b, 0);
    setTile(position, q);
}

void FadeOutTRTiles::update(float t) {
    int columns = 0, rows = 0;
    TiledGrid3D* grid = tiledGrid(&columns, &rows);
    if (!grid) return;
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            const float d = testFunc(Size(static_cast<float>(i), static_cast<float>(j)), t);
            if (d == 0.0f) {
                // Four corners at one point enclose no area, so the tile shows nothing.
                grid->setTile(at(i, j), Quad3{});
            } else if (d < 1.0f) {
                transformTile(at(i, j), d);
            } else {
                // Whole tiles are rewritten too, so when time runs backwards those already shrunk
                // or removed come back.
                grid->setTile(at(i, j), grid->getInitialTile(at(i, j)));
            }
        }
    }
}

FadeOutBLTiles* FadeOutBLTiles::create(float duration, const Size& gridSize) {
    return createAutoreleased<FadeOutBLTiles>(
        [&](FadeOutBLTiles* e) { return e->TiledGrid3DAction::initWithDuration(duration, gridSize); });
}

FadeOutBLTiles* FadeOutBLTiles::clone() const {
    return create(_duration, _gridSize);
}

float FadeOutBLTiles::testFunc(const Size& position, float time) {
    // The front shrinks towards (0, 0), so the tiles with the largest i + j go first. On a 10 × 10
    // grid at t = 0.5 tiles with a sum up to 10 are whole, while (9, 9) gives (10 / 18) to the
    // sixth power, about 0.03.
    const Vec2 n = Vec2(_gridSize.width, _gridSize.height) * (1.0f - time);
    // Tile (0, 0) would divide by zero and counts as whole instead.
    if (position.width + position.height == 0.0f) return 1.0f;
    return std::pow((n.x + n.y) / (position.width + position.height), 6.0f);
}

FadeOutUpTiles* FadeOutUpTiles::create(float duration, const Size& gridSize) {
    return createAutoreleased<FadeOutUpTiles>(
        [&](FadeOutUpTiles* e) { return e->TiledGrid3DAction::initWithDuration(duration, gridSize); });
}

FadeOutUpTiles* FadeOutUpTiles::clone() const {
    return create(_duration, _gridSize);
}

float FadeOutUpTiles::testFunc(const Size& position, float time) {
    // Just the row counts, so a row fades as one, the lowest first. With 8 rows at t = 0.5 the
    // front is at 4: row 2 gives about 0.016, and rows from 4 on are whole.
    const float n = _gridSize.height * time;
    if (n == 0.0f) return 1.0f;
    return std::pow(position.height / n, 6.0f);
}

void FadeOutUpTiles::transformTile(const Vec2& position, float distance) {
    int columns = 0, rows = 0;
    TiledGrid3D* grid = tiledGrid(&columns, &rows);
    if (!grid) return;
    Quad3 q = getInitialTile(position);
    // The tile closes from below and above and keeps its full width. With distance 0.5 and a step
    // of 40, each edge moves 10 and a strip 20 high remains.
    const float b = (1 - distance) * grid->getStep().y * 0.5f;
    q.bl.y += b;
    q.br.y += b;
    q.tl.y -= b;
    q.tr.y -= b;
    setTile(position, q);
}

FadeOutDownTiles* FadeOutDownTiles::create(float duration, const Size& gridSize) {
    return createAutoreleased<FadeOutDownTiles>(
        [&](FadeOutDownTiles* e) { return e->TiledGrid3DAction::initWithDuration(duration, gridSize); });
}

FadeOutDownTiles* FadeOutDownTiles::clone() const {
    return create(_duration, _gridSize);
}

float FadeOutDownTiles::testFunc(const Size& position, float time) {
    // The front moves down from the highest row. With 8 rows at t = 0.5 row 7 gives (4 / 7) to the
    // sixth power, about 0.035, and rows up to 4 are whole; row 0 is answered with 1 to avoid a
    // division by zero.
    const float n = _gridSize.height * (1.0f - time);
    if (position.height == 0.0f) return 1.0f;
    return std::pow(n / position.height, 6.0f);
}

// --- TurnOffTiles ------------------------------------------------------------------------------

TurnOffTiles* TurnOffTiles::create(float duration, const Size& gridSize) {
    return create(duration, gridSize, 0);
}

TurnOffTiles* TurnOffTiles::create(float duration, const Size& gridSize, uint32_t seed) {
    return createGridEffect<TurnOffTiles>(duration, gridSize, seed);
}

bool TurnOffTiles::initWithDuration(float duration, const Size& gridSize, uint32_t seed) {
    if (!TiledGrid3DAction::initWithDuration(duration, gridSize)) return false;
    _seed = seed;
    _tilesOrder.clear();
    _tileOffsets.clear();
    return true;
}

TurnOffTiles* TurnOffTiles::clone() const {
    return create(_duration, _gridSize, _seed);
}

void TurnOffTiles::startWithTarget(Node* target) {
    TiledGrid3DAction::startWithTarget(target);
    _tilesOrder = shuffledOrder(tileCount(_gridSize), _seed);
    // A new order can have the same length as the last one. Emptying the offsets and resetting the
    // layout makes the next update place the tiles again instead of using positions from the
    // earlier order.
    _tileOffsets.clear();
    _offsetsLayout = {};
}

// Where each tile of the order lies in a grid of this layout, found once per layout: the
// column is n / rows in single precision, truncated, the row n mod rows.
void TurnOffTiles::placeTiles(const OffsetsLayout& layout) {
    // Tile numbers are decoded with the action's own row count, but the offset uses the target
    // grid's height. With 3 own rows and a grid height of 5, tile 10 is column 3, row 1, at float
    // (5 · 3 + 1) · 12 = 192.
    const auto ownRows = static_cast<uint32_t>(_gridSize.height);
    _tileOffsets.resize(_tilesOrder.size());
    for (size_t i = 0; i < _tilesOrder.size(); ++i) {
        const uint32_t n = _tilesOrder[i];
        const float column = std::trunc(static_cast<float>(n) / static_cast<float>(ownRows));
        const auto row = static_cast<float>(n % ownRows);
        // A tile outside the target grid gets a marker instead of an offset. It keeps its turn in
        // the order, so the others go off at the same times as they would in a full grid.
        const bool inside =
            column < static_cast<float>(layout.columns) && row < static_cast<float>(layout.rows);
        _tileOffsets[i] =
            inside
                ? static_cast<uint32_t>(static_cast<size_t>(layout.gridHeight * column + row) * kTileFloats)
                : kOutside;
    }
    _offsetsLayout = layout;
}

void TurnOffTiles::update(float t) {
    int columns = 0, rows = 0;
    TiledGrid3D* grid = tiledGrid(&columns, &rows);
    if (!grid) return;
    const OffsetsLayout layout{grid->getMeshSize().height, columns, rows};
    // Decoding every tile number is needed after a new order or when the target's grid changes
    // shape; other steps reuse the offsets.
    if (!(layout == _offsetsLayout) || _tileOffsets.size() != _tilesOrder.size()) placeTiles(layout);

    // The first count·t tiles of the order off, the others on; a time outside [0, 1] (an
    // overshooting ease) turns all on or all off.
    const auto count = static_cast<uint32_t>(_tileOffsets.size());
    const float scaled = static_cast<float>(count) * t;
    // With 80 tiles at t = 0.25 the first 20 are off. The negated test also turns a time that is
    // not a number into 0, and the bounds are checked before the conversion, which is undefined
    // for values an unsigned integer cannot hold.
    const uint32_t off = !(scaled > 0)                         ? 0
                         : scaled >= static_cast<float>(count) ? count
                                                               : static_cast<uint32_t>(scaled);
    const GLfloat* initial = grid->getOriginalVertices();
    GLfloat* current = grid->getMutableVertices();
    const uint32_t* offsets = _tileOffsets.data();
    for (uint32_t i = 0; i < off; ++i) {
        // Zero bytes are the float 0, so all four corners meet at one point and the tile covers
        // nothing.
        if (offsets[i] != kOutside) std::memset(current + offsets[i], 0, kTileFloats * sizeof(GLfloat));
    }
    // The rest are restored on every step, which brings tiles back when time runs backwards.
    for (uint32_t i = off; i < count; ++i) {
        if (offsets[i] != kOutside)
            std::memcpy(current + offsets[i], initial + offsets[i], kTileFloats * sizeof(GLfloat));
    }
}

// --- WavesTiles3D, JumpTiles3D -----------------------------------------------------------------

WavesTiles3D* WavesTiles3D::create(float duration, const Size& gridSize, unsigned int waves,
                                   float amplitude) {
    return createGridEffect<WavesTiles3D>(duration, gridSize, waves, amplitude);
}

bool WavesTiles3D::initWithDuration(float duration, const Size& gridSize, unsigned int waves,
                                    float amplitude) {
    return initWaves(duration, gridSize, waves, amplitude);
}

WavesTiles3D* WavesTiles3D::clone() const {
    return create(_duration, _gridSize, _waves, _amplitude);
}

void WavesTiles3D::update(float t) {
    int columns = 0, rows = 0;
    TiledGrid3D* grid = tiledGrid(&columns, &rows);
    if (!grid) return;
    const float phase = t * kPi * static_cast<float>(_waves) * 2;
    eachTile(grid, columns, rows, [&](int, int, Quad3& q) {
        // One height is taken from the bottom left corner and given to all four, so a tile stays
        // flat while neighbours differ. It replaces the initial depth rather than adding to it.
        // With one wave at t = 0.25, a corner at (0, 0) reaches the full amplitude times the rate.
        const float z = std::sin(phase + (q.bl.x + q.bl.y) * 0.01f) * _amplitude * _amplitudeRate;
        q.bl.z = q.br.z = q.tl.z = q.tr.z = z;
    });
}

JumpTiles3D* JumpTiles3D::create(float duration, const Size& gridSize, unsigned int jumps, float amplitude) {
    return createGridEffect<JumpTiles3D>(duration, gridSize, jumps, amplitude);
}

bool JumpTiles3D::initWithDuration(float duration, const Size& gridSize, unsigned int jumps,
                                   float amplitude) {
    return initWaves(duration, gridSize, jumps, amplitude);
}

JumpTiles3D* JumpTiles3D::clone() const {
    return create(_duration, _gridSize, _waves, _amplitude);
}

void JumpTiles3D::update(float t) {
    int columns = 0, rows = 0;
    TiledGrid3D* grid = tiledGrid(&columns, &rows);
    if (!grid) return;
    const float jumps = static_cast<float>(_waves);
    const float sinz = std::sin(kPi * t * jumps * 2) * _amplitude * _amplitudeRate;
    // Adding 1 inside the bracket shifts the sine by half a turn, so this is the opposite of sinz,
    // up to rounding. With 2 jumps at t = 0.125 the sines are 1 and −1.
    const float sinz2 = std::sin(kPi * (jumps * t * 2 + 1)) * _amplitude * _amplitudeRate;
    // The parity of i + j splits the tiles like a chessboard: tiles sharing an edge move in
    // opposite directions.
    eachTile(grid, columns, rows,
             [&](int i, int j, Quad3& q) { moveQuad(q, 0, 0, (i + j) % 2 ? sinz2 : sinz); });
}

// --- SplitRows, SplitCols ----------------------------------------------------------------------

SplitRows* SplitRows::create(float duration, unsigned int rows) {
    return createGridEffect<SplitRows>(duration, rows);
}

bool SplitRows::initWithDuration(float duration, unsigned int rows) {
    // Kept as the whole number given, so clone can pass it to create again.
    _rows = rows;
    return TiledGrid3DAction::initWithDuration(duration, Size(1, static_cast<float>(rows)));
}

SplitRows* SplitRows::clone() const {
    return create(_duration, _rows);
}

void SplitRows::startWithTarget(Node* target) {
    TiledGrid3DAction::startWithTarget(target);
    // Read once per start, so a window resized while the action runs does not change the distance.
    _winSize = Director::getInstance()->getWinSizeInPixels();
}

void SplitRows::update(float t) {
    int columns = 0, rows = 0;
    TiledGrid3D* grid = tiledGrid(&columns, &rows);
    // Just column 0 is moved, as the action's grid is one tile wide, so that column must exist.
    if (!grid || columns < 1) return;
    for (int j = 0; j < rows; ++j) {
        Quad3 q = grid->getInitialTile(at(0, j));
        // Even rows go towards lower x and odd rows towards higher x. In a window 480 wide at t =
        // 0.5, row 0 moves by −240 and row 1 by +240; at t = 1 each has moved a full window width.
        const float direction = j % 2 == 0 ? -1.0f : 1.0f;
        moveQuad(q, direction * _winSize.width * t, 0, 0);
        grid->setTile(at(0, j), q);
    }
}

SplitCols* SplitCols::create(float duration, unsigned int columns) {
    return createGridEffect<SplitCols>(duration, columns);
}

bool SplitCols::initWithDuration(float duration, unsigned int columns) {
    _columns = columns;
    return TiledGrid3DAction::initWithDuration(duration, Size(static_cast<float>(columns), 1));
}

SplitCols* SplitCols::clone() const {
    return create(_duration, _columns);
}

void SplitCols::startWithTarget(Node* target) {
    TiledGrid3DAction::startWithTarget(target);
    // The height of this size is the distance each column covers by t = 1, so it must be read
    // before the first update.
    _winSize = Director::getInstance()->getWinSizeInPixels();
}

void SplitCols::update(float t) {
    int columns = 0, rows = 0;
    TiledGrid3D* grid = tiledGrid(&columns, &rows);
    if (!grid || rows < 1) return;
    for (int i = 0; i < columns; ++i) {
        Quad3 q = grid->getInitialTile(at(i, 0));
        // Even columns move towards lower y and odd ones towards higher y. With a height of 320 at
        // t = 0.25, column 0 moves by −80 and column 1 by +80.
        const float direction = i % 2 == 0 ? -1.0f : 1.0f;
        moveQuad(q, 0, direction * _winSize.height * t, 0);
        grid->setTile(at(i, 0), q);
    }
}

} // namespace kite
