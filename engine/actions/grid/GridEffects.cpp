/*
 * Computes, for each frame, the vertices of effects that bend one connected grid. A factory runs
 * the matching initialiser, and clone passes the stored settings back through create. On every
 * step update asks vertexGrid for the target's grid and its column and row counts, and gives up
 * without one. New positions are derived from the grid's initial vertices and written to its
 * current ones, so frames do not add up. The wave effects share a phase built from time and wave
 * count, and scale their movement by amplitude and amplitude rate.
 */
#include "actions/grid/GridEffects.h"

#include "actions/grid/GridEffectCreation.h"
#include "actions/grid/GridRandom.h"
#include "base/CreateAutoreleased.h"
#include "math/MathBase.h"
#include "renderer/Grid3D.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace kite {

namespace {

// ((t·π)·waves) doubled, in single precision.
float phaseOf(float t, unsigned int waves) {
    // The phase makes t · waves full turns: t = 0.5 with 3 waves gives 3π. At t = 1 the turns are
    // whole, so a sine of the phase ends where it began, up to rounding.
    return t * kPi * static_cast<float>(waves) * 2;
}

// Visits every vertex of the target's vertex grid, columns outer, with its initial and current
// x, y, z in the grid's arrays, indexed as the grid's own accessors do.
template <class Change>
void eachVertexInPlace(Grid3D* grid, int columns, int rows, int first, Change&& change) {
    // Both arrays are indexed without a range check, so columns and rows must not exceed the
    // grid's own mesh size.
    const GLfloat* initial = grid->getOriginalVertices();
    GLfloat* current = grid->getMutableVertices();
    // A column has one more vertex than it has cells. The stride comes from the mesh and not from
    // the rows argument, so visiting fewer rows still lands on the right vertex. With a mesh
    // height of 10 the stride is 11, and vertex (2, 3) starts at (2 · 11 + 3) · 3 = 75.
    const float stride = grid->getMeshSize().height + 1;
    if (stride == std::floor(stride)) {
        // A whole row count (as grids have): the index in whole numbers, exact as in floats
        // below 2^24, a column's vertices one after another.
        const auto perColumn = static_cast<size_t>(stride);
        // With first = 0 the loops include the closing line of vertices, index columns or rows.
        // With first = 1 they stop one short at both ends, so border vertices are neither visited
        // nor written.
        for (int i = first; i <= columns - first; ++i) {
            size_t k = (static_cast<size_t>(i) * perColumn + static_cast<size_t>(first)) * 3;
            for (int j = first; j <= rows - first; ++j, k += 3) change(i, j, initial + k, current + k);
        }
        return;
    }
    for (int i = first; i <= columns - first; ++i) {
        const float column = static_cast<float>(i) * stride;
        for (int j = first; j <= rows - first; ++j) {
            // The sum is cut to a whole vertex number before the multiplication by 3, so the index
            // falls on the x of a vertex.
            const size_t k = static_cast<size_t>(column + static_cast<float>(j)) * 3;
            change(i, j, initial + k, current + k);
        }
    }
}

// The same, changing a copy of each initial vertex that is then written back.
template <class Change>
void eachVertex(Grid3D* grid, int columns, int rows, int first, Change&& change) {
    // A callback that returns early still has its untouched copy written back. That returns the
    // vertex to its initial place instead of leaving the previous frame's position there.
    eachVertexInPlace(grid, columns, rows, first, [&](int i, int j, const GLfloat* from, GLfloat* to) {
        Vec3 v(from[0], from[1], from[2]);
        change(i, j, v);
        to[0] = v.x;
        to[1] = v.y;
        to[2] = v.z;
    });
}

} // namespace

// --- Waves3D -----------------------------------------------------------------------------------

Waves3D* Waves3D::create(float duration, const Size& gridSize, unsigned int waves, float amplitude) {
    return createGridEffect<Waves3D>(duration, gridSize, waves, amplitude);
}

bool Waves3D::initWithDuration(float duration, const Size& gridSize, unsigned int waves, float amplitude) {
    return initWaves(duration, gridSize, waves, amplitude);
}

Waves3D* Waves3D::clone() const {
    return create(_duration, _gridSize, _waves, _amplitude);
}

void Waves3D::update(float t) {
    int columns = 0, rows = 0;
    Grid3D* grid = vertexGrid(&columns, &rows);
    if (!grid) return;
    const float phase = phaseOf(t, _waves);
    const float amplitude = _amplitude, rate = _amplitudeRate; // not reread after every write
    // Read from the initial array again after the sine rather than held across the call.
    eachVertexInPlace(grid, columns, rows, 0, [&](int, int, const GLfloat* from, GLfloat* to) {
        to[0] = from[0];
        to[1] = from[1];
        // Vertices with the same x + y share a height, which makes the crests diagonal. One full
        // wave spans about 628 units of x + y, since 628 · 0.01 is close to 2π.
        to[2] = from[2] + std::sin(phase + (from[0] + from[1]) * 0.01f) * amplitude * rate;
    });
}

// --- FlipX3D, FlipY3D --------------------------------------------------------------------------

FlipX3D* FlipX3D::create(float duration) {
    return createGridEffect<FlipX3D>(duration);
}

bool FlipX3D::initWithDuration(float duration) {
    // Goes through the virtual initWithSize, so a subclass that overrides it also governs creation
    // from a duration alone.
    return initWithSize(Size(1, 1), duration);
}

bool FlipX3D::initWithSize(const Size& gridSize, float duration) {
    // The flip moves just the four corners of one cell, so any other size is refused before the
    // base is initialised.
    if (gridSize.width != 1 || gridSize.height != 1) return false;
    return Grid3DAction::initWithDuration(duration, gridSize);
}

FlipX3D* FlipX3D::clone() const {
    return create(_duration);
}

namespace {

// Turns the one-cell grid over along one axis: `axis` reads and writes x or y of a vertex.
// `mirrored` gives the corner order when the grid runs the other way.
template <class Axis>
void flipCorners(Grid3D* grid, float t, Axis axis, const Vec2 normal[4], const Vec2 mirrored[4]) {
    // The depth factor rises from 0 to 1 at half time and falls back, while the factor on the next
    // line drops from 1 to 0. The corners therefore part in depth midway and come together again.
    const float mz = std::sin(kPi * t);
    const float m = std::cos(kPi * t / 2);
    Vec3 far = grid->getInitialVertex(Vec2(1, 1));
    Vec3 near = grid->getInitialVertex(Vec2(0, 0));
    // Initial coordinates may fall as the index grows. Comparing two opposite corners tells which
    // way the grid runs, and so which pair starts at the low edge and which coordinate is the high
    // one.
    const bool normalOrder = axis(far) > axis(near);
    const Vec2* corners = normalOrder ? normal : mirrored;
    const float edge = normalOrder ? axis(far) : axis(near);
    // For an edge at 480 and t = 0.5, m is about 0.707, so d is about 140.6, and dz is 480 / 4 =
    // 120. One pair then stands at 140.6 with depth +120, the other at 339.4 with depth −120.
    const float d = edge - edge * m;
    const float dz = std::fabs(std::floor(edge * mz / 4));
    for (int k = 0; k < 4; ++k) {
        Vec3 v = grid->getInitialVertex(corners[k]);
        if (k < 2) {
            // The first pair is set to d rather than shifted by it, so it travels from 0 to the
            // high edge. The second pair starts there and has d taken off; at t = 1 the two have
            // changed places.
            axis(v) = d;
            v.z += dz;
        } else {
            axis(v) -= d;
            v.z -= dz;
        }
        grid->setVertex(corners[k], v);
    }
}

} // namespace

void FlipX3D::update(float t) {
    int columns = 0, rows = 0;
    Grid3D* grid = vertexGrid(&columns, &rows);
    // Corner (1, 1) is read and written below, so at least one cell must exist in each direction.
    if (!grid || columns < 1 || rows < 1) return;
    // a, b take the moved edge; c, d the other.
    static const Vec2 normal[4] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    static const Vec2 mirrored[4] = {{1, 0}, {1, 1}, {0, 0}, {0, 1}};
    flipCorners(
        grid, t, [](Vec3& v) -> float& { return v.x; }, normal, mirrored);
}

FlipY3D* FlipY3D::create(float duration) {
    // There is no initialiser here; the one inherited from FlipX3D sets up the same 1 × 1 grid.
    return createGridEffect<FlipY3D>(duration);
}

FlipY3D* FlipY3D::clone() const {
    return create(_duration);
}

void FlipY3D::update(float t) {
    int columns = 0, rows = 0;
    Grid3D* grid = vertexGrid(&columns, &rows);
    if (!grid || columns < 1 || rows < 1) return;
    // a, c take the moved edge; b, d the other: listed as a, c, b, d.
    static const Vec2 normal[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    static const Vec2 mirrored[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    flipCorners(
        grid, t, [](Vec3& v) -> float& { return v.y; }, normal, mirrored);
}

// --- Lens3D ------------------------------------------------------------------------------------

Lens3D* Lens3D::create(float duration, const Size& gridSize, const Vec2& position, float radius) {
    return createGridEffect<Lens3D>(duration, gridSize, position, radius);
}

bool Lens3D::initWithDuration(float duration, const Size& gridSize, const Vec2& position, float radius) {
    if (!Grid3DAction::initWithDuration(duration, gridSize)) return false;
    // A known starting value for the comparison in setPosition, which would otherwise look at
    // whatever position was held before.
    _position = Vec2(-1, -1);
    setPosition(position);
    _radius = radius;
    _lensEffect = 0.7f;
    _concave = false;
    // Set outright, because setPosition returns without marking when the requested position is
    // itself (−1, −1). The first update must compute the lens in that case too.
    _dirty = true;
    return true;
}

void Lens3D::setPosition(const Vec2& position) {
    if (position.equals(_position)) return;
    _position = position;
    _dirty = true;
}

Lens3D* Lens3D::clone() const {
    return create(_duration, _gridSize, _position, _radius);
}

void Lens3D::update(float) {
    // Time plays no part. Once computed, the lens stays in the grid's current vertices and later
    // steps cost nothing.
    if (!_dirty) return;
    int columns = 0, rows = 0;
    Grid3D* grid = vertexGrid(&columns, &rows);
    if (!grid) return;
    eachVertex(grid, columns, rows, 0, [&](int, int, Vec3& v) {
        const float d = (_position - Vec2(v.x, v.y)).length();
        // Written as a negation so that a distance that is not a number is skipped as well. A
        // radius of 0 lets no vertex through, which also keeps the division below from dividing by
        // 0.
        if (!(d < _radius)) return;
        float q = (_radius - d) / _radius;
        if (q == 0.0f) q = 0.001f;
        // This is radius · q raised to the lens effect, with q kept above 0 for the logarithm.
        // Radius 100, distance 50 and effect 0.7 give q = 0.5, a new radius of about 61.6 and a
        // lift of about 43.1.
        const float newRadius = _radius * std::exp(std::log(q) * _lensEffect);
        // A vertex exactly at the centre has no direction from it and keeps its initial depth.
        if (d > 0) v.z += (_concave ? -1.0f : 1.0f) * newRadius * _lensEffect;
    });
    // Cleared after the vertices are written, so an update that found no grid leaves the work for
    // the next one.
    _dirty = false;
}

// --- Ripple3D ----------------------------------------------------------------------------------

Ripple3D* Ripple3D::create(float duration, const Size& gridSize, const Vec2& position, float radius,
                           unsigned int waves, float amplitude) {
    return createGridEffect<Ripple3D>(duration, gridSize, position, radius, waves, amplitude);
}

bool Ripple3D::initWithDuration(float duration, const Size& gridSize, const Vec2& position, float radius,
                                unsigned int waves, float amplitude) {
    if (!initWaves(duration, gridSize, waves, amplitude)) return false;
    _position = position;
    _radius = radius;
    return true;
}

Ripple3D* Ripple3D::clone() const {
    return create(_duration, _gridSize, _position, _radius, _waves, _amplitude);
}

void Ripple3D::update(float t) {
    int columns = 0, rows = 0;
    Grid3D* grid = vertexGrid(&columns, &rows);
    if (!grid) return;
    const float phase = phaseOf(t, _waves);
    eachVertex(grid, columns, rows, 0, [&](int, int, Vec3& v) {
        const float d = (_position - Vec2(v.x, v.y)).length();
        // Leaves vertices on or beyond the radius at their initial depth, and with a radius of 0
        // every vertex, so the division by the radius is not reached.
        if (!(d < _radius)) return;
        const float e = _radius - d;
        // The squared falloff is 1 at the centre and 0 at the rim, so the rings fade out without a
        // step. At half the radius it is 0.25.
        const float rate = std::pow(e / _radius, 2.0f);
        v.z += rate * (std::sin(e * 0.1f + phase) * _amplitude * _amplitudeRate);
    });
}

// --- Shaky3D -----------------------------------------------------------------------------------

Shaky3D* Shaky3D::create(float duration, const Size& gridSize, int range, bool shakeZ) {
    return createGridEffect<Shaky3D>(duration, gridSize, range, shakeZ);
}

bool Shaky3D::initWithDuration(float duration, const Size& gridSize, int range, bool shakeZ) {
    if (!Grid3DAction::initWithDuration(duration, gridSize)) return false;
    _range = range;
    _shakeZ = shakeZ;
    return true;
}

Shaky3D* Shaky3D::clone() const {
    return create(_duration, _gridSize, _range, _shakeZ);
}

void Shaky3D::update(float) {
    int columns = 0, rows = 0;
    Grid3D* grid = vertexGrid(&columns, &rows);
    if (!grid) return;
    eachVertex(grid, columns, rows, 0, [&](int, int, Vec3& v) {
        // Each call draws afresh around the initial vertex, so the grid trembles in place and does
        // not drift.
        v.x += randomOffset(_range);
        v.y += randomOffset(_range);
        if (_shakeZ) v.z += randomOffset(_range);
    });
}

// --- Liquid ------------------------------------------------------------------------------------

Liquid* Liquid::create(float duration, const Size& gridSize, unsigned int waves, float amplitude) {
    return createGridEffect<Liquid>(duration, gridSize, waves, amplitude);
}

bool Liquid::initWithDuration(float duration, const Size& gridSize, unsigned int waves, float amplitude) {
    return initWaves(duration, gridSize, waves, amplitude);
}

Liquid* Liquid::clone() const {
    return create(_duration, _gridSize, _waves, _amplitude);
}

void Liquid::update(float t) {
    int columns = 0, rows = 0;
    Grid3D* grid = vertexGrid(&columns, &rows);
    if (!grid) return;
    const float phase = phaseOf(t, _waves);
    const float scale = _amplitude * _amplitudeRate;
    // Starting at 1 holds the outer border still, so the picture keeps its outline while the
    // inside flows.
    eachVertex(grid, columns, rows, 1, [&](int, int, Vec3& v) {
        const float x = v.x, y = v.y;
        // Both shifts use the initial coordinates saved above, so the order of these two lines
        // does not matter.
        v.x = x + std::sin(x * 0.01f + phase) * scale;
        v.y = y + std::sin(y * 0.01f + phase) * scale;
    });
}

// --- Waves -------------------------------------------------------------------------------------

Waves* Waves::create(float duration, const Size& gridSize, unsigned int waves, float amplitude,
                     bool horizontal, bool vertical) {
    return createGridEffect<Waves>(duration, gridSize, waves, amplitude, horizontal, vertical);
}

bool Waves::initWithDuration(float duration, const Size& gridSize, unsigned int waves, float amplitude,
                             bool horizontal, bool vertical) {
    if (!initWaves(duration, gridSize, waves, amplitude)) return false;
    _horizontal = horizontal;
    _vertical = vertical;
    return true;
}

Waves* Waves::clone() const {
    return create(_duration, _gridSize, _waves, _amplitude, _horizontal, _vertical);
}

void Waves::update(float t) {
    int columns = 0, rows = 0;
    Grid3D* grid = vertexGrid(&columns, &rows);
    if (!grid) return;
    const float phase = phaseOf(t, _waves);
    const float scale = _amplitude * _amplitudeRate;
    eachVertex(grid, columns, rows, 0, [&](int, int, Vec3& v) {
        // The order matters when both flags are set. From (0, 157) with phase 0 and scale 20, x
        // becomes about 20, and y then gains sin(0.2) · 20, about 4; with the lines swapped y
        // would gain nothing.
        if (_vertical) v.x += std::sin(v.y * 0.01f + phase) * scale;
        if (_horizontal) v.y += std::sin(v.x * 0.01f + phase) * scale;
    });
}

// --- Twirl -------------------------------------------------------------------------------------

Twirl* Twirl::create(float duration, const Size& gridSize, const Vec2& position, unsigned int twirls,
                     float amplitude) {
    return createGridEffect<Twirl>(duration, gridSize, position, twirls, amplitude);
}

bool Twirl::initWithDuration(float duration, const Size& gridSize, const Vec2& position, unsigned int twirls,
                             float amplitude) {
    // The number of twirls is kept as the base's wave count, which is why clone and update read
    // _waves.
    if (!initWaves(duration, gridSize, twirls, amplitude)) return false;
    _position = position;
    return true;
}

Twirl* Twirl::clone() const {
    return create(_duration, _gridSize, _position, _waves, _amplitude);
}

void Twirl::update(float t) {
    int columns = 0, rows = 0;
    Grid3D* grid = vertexGrid(&columns, &rows);
    if (!grid) return;
    const Vec2 c = _position;
    const float phase = phaseOf(t, _waves);
    eachVertex(grid, columns, rows, 0, [&](int i, int j, Vec3& v) {
        // This distance is counted in cells from the middle of the action's grid size and sets how
        // strong the twist is. The rotation itself turns about _position, in vertex coordinates,
        // so the two centres can differ.
        const Vec2 offset(static_cast<float>(i) - _gridSize.width * 0.5f,
                          static_cast<float>(j) - _gridSize.height * 0.5f);
        const float r = offset.length();
        // cos(π/2 + phase) equals −sin(phase), so the twist starts from rest at t = 0. Five cells
        // out, with that cosine at 1 and amplitude and rate 1, the angle is 0.5 radians.
        const float a = r * std::cos(kPi / 2 + phase) * 0.1f * _amplitude * _amplitudeRate;
        const float dx = v.x - c.x, dy = v.y - c.y;
        v.x = c.x + std::sin(a) * dy + std::cos(a) * dx;
        v.y = c.y + std::cos(a) * dy - std::sin(a) * dx;
    });
}

// --- PageTurn3D --------------------------------------------------------------------------------

PageTurn3D* PageTurn3D::create(float duration, const Size& gridSize) {
    return createAutoreleased<PageTurn3D>(
        [&](PageTurn3D* e) { return e->Grid3DAction::initWithDuration(duration, gridSize); });
}

PageTurn3D* PageTurn3D::clone() const {
    return create(_duration, _gridSize);
}

void PageTurn3D::update(float t) {
    int columns = 0, rows = 0;
    Grid3D* grid = vertexGrid(&columns, &rows);
    if (!grid) return;
    // Falls from π/2 at the start to 0 at t = 1. The square root makes most of the fall come
    // early: at t = 0.25 it is already half done.
    const float theta = kPi / 2 - std::sqrt(t) * kPi / 2;
    // At the end sin θ is 0; the smallest float step keeps every vertex a number.
    const float sinTheta = std::max(std::sin(theta), FLT_EPSILON);
    const float cosTheta = std::cos(theta);
    const float tt = std::max(t - 0.25f, 0.0f);
    // The axis point stays at −100 for the first quarter, then sinks with the square of the
    // remaining time, down to −381.25 at t = 1.
    const float ay = -500 * tt * tt - 100;
    eachVertex(grid, columns, rows, 0, [&](int, int, Vec3& v) {
        const float R = std::sqrt(v.x * v.x + (v.y - ay) * (v.y - ay));
        if (R == 0) return; // the curl's own axis: left where it is
        const float r = R * sinTheta;
        // Rounding can carry the ratio just past ±1, where the arcsine is not a number; the clamp
        // prevents that.
        const float alpha = std::asin(std::clamp(v.x / R, -1.0f, 1.0f));
        const float beta = alpha / sinTheta;
        const float cosBeta = std::cos(beta);
        v.x = static_cast<double>(beta) <= static_cast<double>(kPi) ? r * std::sin(beta) : 0.0f;
        // At t = 0 the sine is 1 and a flat page comes back unchanged: (30, −60) has R = 50 from
        // the axis at −100, alpha with cosine 0.8, and y = 50 − 100 − 50 · 0.2 = −60.
        v.y = R + ay - r * (1 - cosBeta) * sinTheta;
        // Depth is held to at least 0.5, so the parts still lying flat also sit slightly in front
        // of depth 0.
        v.z = std::max(r * (1 - cosBeta) * cosTheta / 7, 0.5f);
    });
}

} // namespace kite
