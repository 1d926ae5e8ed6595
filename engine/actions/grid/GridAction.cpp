/*
 * Ties timed actions to the deformable grid of a NodeGrid. Starting one puts a new grid from the
 * virtual getGrid on the node, or keeps the present grid while that has reuses left. The vertex
 * and tile accessors look up the node's grid on every call and check its kind and bounds, since a
 * kept grid need not match the action. Stopping only drops the node, so the grid stays until
 * StopGrid switches it off or another action replaces it, and ReuseGrid raises the count that
 * decides between keeping and replacing.
 */
#include "actions/grid/GridAction.h"

#include "2d/nodes/NodeGrid.h"
#include "actions/RetainedSlot.h"
#include "actions/ReverseTime.h"
#include "base/CreateAutoreleased.h"
#include "renderer/Grid3D.h"

#include <algorithm>
#include <cmath>

namespace kite {

namespace {

NodeGrid* nodeGridOf(Node* target) {
    return dynamic_cast<NodeGrid*>(target);
}

// Whole cells from the grid's own size, for visiting.
int cells(float count) {
    // Cuts off the fraction, so 4.7 gives 4. A value that is not a number fails the comparison and
    // gives 0 instead of reaching the cast.
    return count >= 1 ? static_cast<int>(count) : 0;
}

} // namespace

bool GridAction::initWithDuration(float duration, const Size& gridSize) {
    ActionInterval::initWithDuration(duration);
    // A virtual check, so each kind of grid applies its own limits; a refused size leaves
    // _gridSize as it was.
    if (!fitsGridSize(gridSize)) return false;
    _gridSize = gridSize;
    return true;
}

bool GridAction::fitsGridSize(const Size& gridSize) const {
    return GridBase::fitsSize(gridSize);
}

GridAction::~GridAction() {
    if (_gridNodeTarget) _gridNodeTarget->release();
}

void GridAction::stop() {
    assignRetained(_gridNodeTarget, static_cast<NodeGrid*>(nullptr));
    ActionInterval::stop();
}

void GridAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    assignRetained(_gridNodeTarget, nodeGridOf(target));
    if (!_gridNodeTarget) return;
    // Autoreleased, so it needs no release when the present grid is kept below.
    GridBase* newGrid = getGrid();
    GridBase* targetGrid = _gridNodeTarget->getGrid();
    // With reuses left the present grid stays, whatever its size or state, but reuse is called
    // only on an active one of the action's size.
    if (targetGrid && targetGrid->getReuseGrid() > 0) {
        const Size& size = targetGrid->getGridSize();
        if (targetGrid->isActive() && size.width == _gridSize.width && size.height == _gridSize.height) {
            targetGrid->reuse();
        }
        return;
    }
    // Switched off while the node still holds it, as it may be gone after setGrid.
    if (targetGrid && targetGrid->isActive()) targetGrid->setActive(false);
    _gridNodeTarget->setGrid(newGrid);
    if (newGrid) newGrid->setActive(true);
}

ActionInterval* GridAction::reverse() const {
    return ReverseTime::create(this);
}

GridBase* GridAction::getGrid() {
    return nullptr;
}

// --- Grid3DAction ------------------------------------------------------------------------------

GridBase* Grid3DAction::getGrid() {
    return Grid3D::create(_gridSize);
}

bool Grid3DAction::fitsGridSize(const Size& gridSize) const {
    return Grid3D::fitsSize(gridSize);
}

Grid3D* Grid3DAction::vertexGrid(int* columns, int* rows) const {
    // Looked up afresh because the node may have been given another grid since the start; one of a
    // different kind gives null.
    Grid3D* grid = _gridNodeTarget ? dynamic_cast<Grid3D*>(_gridNodeTarget->getGrid()) : nullptr;
    if (!grid) return nullptr;
    // The smaller count wins in each direction, so loops stay inside a kept grid: an action of 15
    // by 10 over a mesh of 4 by 12 visits 4 by 10. Without a grid the outputs are left untouched.
    const Size& own = grid->getMeshSize();
    *columns = std::min(cells(_gridSize.width), cells(own.width));
    *rows = std::min(cells(_gridSize.height), cells(own.height));
    return grid;
}

namespace {

bool insideVertices(const Grid3D* grid, const Vec2& p) {
    const Size& s = grid->getMeshSize();
    // Up to and including the cell count, because 4 columns of cells have vertices 0 to 4. The
    // sign is tested before the cast, which would turn -0.5 into 0.
    return p.x >= 0 && p.y >= 0 && static_cast<int>(p.x) <= cells(s.width) &&
           static_cast<int>(p.y) <= cells(s.height);
}

bool insideTiles(const TiledGrid3D* grid, const Vec2& p) {
    const Size& s = grid->getMeshSize();
    // Strictly below the cell count, unlike the vertices: 4 columns of tiles are 0 to 3.
    return p.x >= 0 && p.y >= 0 && static_cast<int>(p.x) < cells(s.width) &&
           static_cast<int>(p.y) < cells(s.height);
}

} // namespace

Vec3 Grid3DAction::getVertex(const Vec2& position) const {
    int columns = 0, rows = 0;
    Grid3D* grid = vertexGrid(&columns, &rows);
    // The bounds are those of the whole mesh, not the cut counts, so a vertex beyond the action's
    // own size can still be read.
    return grid && insideVertices(grid, position) ? grid->getVertex(position) : Vec3::ZERO;
}

Vec3 Grid3DAction::getInitialVertex(const Vec2& position) const {
    int columns = 0, rows = 0;
    Grid3D* grid = vertexGrid(&columns, &rows);
    return grid && insideVertices(grid, position) ? grid->getInitialVertex(position) : Vec3::ZERO;
}

void Grid3DAction::setVertex(const Vec2& position, const Vec3& vertex) {
    int columns = 0, rows = 0;
    Grid3D* grid = vertexGrid(&columns, &rows);
    if (grid && insideVertices(grid, position)) grid->setVertex(position, vertex);
}

// --- TiledGrid3DAction -------------------------------------------------------------------------

GridBase* TiledGrid3DAction::getGrid() {
    return TiledGrid3D::create(_gridSize);
}

bool TiledGrid3DAction::fitsGridSize(const Size& gridSize) const {
    return TiledGrid3D::fitsSize(gridSize);
}

TiledGrid3D* TiledGrid3DAction::tiledGrid(int* columns, int* rows) const {
    TiledGrid3D* grid = _gridNodeTarget ? dynamic_cast<TiledGrid3D*>(_gridNodeTarget->getGrid()) : nullptr;
    if (!grid) return nullptr;
    const Size& own = grid->getMeshSize();
    *columns = std::min(cells(_gridSize.width), cells(own.width));
    *rows = std::min(cells(_gridSize.height), cells(own.height));
    return grid;
}

Quad3 TiledGrid3DAction::getTile(const Vec2& position) const {
    int columns = 0, rows = 0;
    TiledGrid3D* grid = tiledGrid(&columns, &rows);
    return grid && insideTiles(grid, position) ? grid->getTile(position) : Quad3{};
}

Quad3 TiledGrid3DAction::getInitialTile(const Vec2& position) const {
    int columns = 0, rows = 0;
    TiledGrid3D* grid = tiledGrid(&columns, &rows);
    return grid && insideTiles(grid, position) ? grid->getInitialTile(position) : Quad3{};
}

void TiledGrid3DAction::setTile(const Vec2& position, const Quad3& coords) {
    int columns = 0, rows = 0;
    TiledGrid3D* grid = tiledGrid(&columns, &rows);
    if (grid && insideTiles(grid, position)) grid->setTile(position, coords);
}

void TiledGrid3DAction::turnOnTile(const Vec2& position) {
    // Outside the mesh the initial tile reads as zeros, but nothing is written, since setTile
    // makes the same check.
    setTile(position, getInitialTile(position));
}

void TiledGrid3DAction::turnOffTile(const Vec2& position) {
    setTile(position, Quad3{});
}

// --- StopGrid, ReuseGrid -----------------------------------------------------------------------

StopGrid* StopGrid::create() {
    return createAutoreleased<StopGrid>([](StopGrid*) { return true; });
}

void StopGrid::startWithTarget(Node* target) {
    ActionInstant::startWithTarget(target);
    NodeGrid* node = nodeGridOf(target);
    GridBase* grid = node ? node->getGrid() : nullptr;
    // The grid is switched off but stays on the node, so a later action still finds it there.
    if (grid && grid->isActive()) grid->setActive(false);
}

ReuseGrid* ReuseGrid::create(int times) {
    return createAutoreleased<ReuseGrid>([&](ReuseGrid* r) { return r->initWithTimes(times); });
}

bool ReuseGrid::initWithTimes(int times) {
    _times = times;
    return true;
}

void ReuseGrid::startWithTarget(Node* target) {
    ActionInstant::startWithTarget(target);
    NodeGrid* node = nodeGridOf(target);
    GridBase* grid = node ? node->getGrid() : nullptr;
    // Adds to what is left, so counts of 1 and 2 in a row allow 3 reuses. An inactive grid gains
    // none.
    if (grid && grid->isActive()) grid->setReuseGrid(grid->getReuseGrid() + _times);
}

} // namespace kite
