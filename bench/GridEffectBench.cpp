// Waves3D and TurnOffTiles on a full-window node grid at 21 × 12 and 64 × 36 cells: the effect's
// update per vertex beside a bare loop of the same formula over a plain array, and the frame
// with the grid beside the same scene without one.
#include "2d/NodeGrid.h"
#include "2d/Sprite.h"
#include "HeadlessTarget.h"
#include "Targets.h"
#include "actions/GridEffects.h"
#include "actions/TiledGridEffects.h"
#include "base/AutoreleasePool.h"
#include "core/Director.h"
#include "math/Mat4.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The target, the sprite's scale and the positions in the bare wave loop all derive from this
// size, so an effect and its floor cover the same window.
constexpr int kWidth = 1136;
constexpr int kHeight = 640;
constexpr float kPi = 3.14159265358979323846f;

// The static is built on the first call, so no GL context is created until a benchmark needs one,
// and the GL benchmarks here then share it. Callers still check the view and call use() before
// drawing.
kite::bench::HeadlessTarget& target() {
    static kite::bench::HeadlessTarget headless{kWidth, kHeight};
    return headless;
}

// A full-window sprite under a node grid; the caller owns the node grid.
kite::NodeGrid* makeScene(kite::Texture2D** texture) {
    // Four bytes per pixel of a 64 × 64 RGBA image, 16,384 in all.
    std::vector<uint8_t> pixels(64 * 64 * 4, 200);
    *texture = new kite::Texture2D();
    (*texture)->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
                             kite::Texture2D::PixelFormat::RGBA8888, 64, 64, kite::Size(64, 64));
    kite::NodeGrid* node = kite::NodeGrid::create();
    // This reference keeps the node alive when gridFrame closes its setup pool before the first
    // frame. Both callers release it, along with the texture made by new above.
    node->retain();
    kite::Sprite* sprite = kite::Sprite::createWithTexture(*texture);
    sprite->setAnchorPoint(kite::Vec2::ZERO);
    // With the anchor at the corner, factors of 1136 / 64 = 17.75 and 640 / 64 = 10 stretch the
    // 64-pixel square over exactly the whole window.
    sprite->setScale(kWidth / 64.0f, kHeight / 64.0f);
    node->addChild(sprite);
    return node;
}

kite::Size gridOf(const benchmark::State& state) {
    return kite::Size(static_cast<float>(state.range(0)), static_cast<float>(state.range(1)));
}

// Neighbouring cells share vertices, so each axis has one more vertex than cells: 21 × 12 cells
// give 22 × 13 = 286, and 64 × 36 give 65 × 37 = 2,405.
int64_t vertexCount(const benchmark::State& state) {
    return (state.range(0) + 1) * (state.range(1) + 1);
}

enum class Effect { Waves, TurnOff, None };

// The 4 and 20 passed to Waves3D reappear as the wave count and height in BM_BareWaves3D, so
// change them together. None yields null, which gridFrame accepts but effectUpdate does not, since
// it retains the result unchecked.
kite::GridAction* makeEffect(Effect effect, const kite::Size& grid) {
    if (effect == Effect::Waves) return kite::Waves3D::create(1, grid, 4, 20);
    if (effect == Effect::TurnOff) return kite::TurnOffTiles::create(1, grid, 3);
    return nullptr;
}

// The effect's update alone, per vertex of its grid (four per tile for tiles).
void effectUpdate(benchmark::State& state, Effect effect) {
    if (!target().getView() || !target().use()) return state.SkipWithError("no headless GL context");
    kite::AutoreleasePool pool;
    kite::Texture2D* texture = nullptr;
    kite::NodeGrid* node = makeScene(&texture);
    kite::GridAction* action = makeEffect(effect, gridOf(state));
    action->retain();
    // The action needs its target before the first update. Doing this outside the loop keeps the
    // set-up out of the measured time.
    action->startWithTarget(node);
    float t = 0;
    for (auto _ : state) {
        action->update(t);
        // Steps of 1/64 are exact in a float, so t reaches 1 exactly and then returns to 0: a
        // cycle of 65 updates that includes both ends. The bare loops step the same way.
        t = t >= 1 ? 0 : t + 1.0f / 64;
    }
    // Tiles share no vertices, so 21 × 12 of them count 4 × 252 = 1,008 items, against 286 for the
    // waves.
    state.counters["items"] = static_cast<double>(
        effect == Effect::Waves ? vertexCount(state) : 4 * state.range(0) * state.range(1));
    action->release();
    node->release();
    texture->release();
}

void BM_Waves3DUpdate(benchmark::State& state) {
    effectUpdate(state, Effect::Waves);
}
void BM_TurnOffTilesUpdate(benchmark::State& state) {
    effectUpdate(state, Effect::TurnOff);
}

// The same wave formula over a plain array of initial and current vertices.
void BM_BareWaves3D(benchmark::State& state) {
    const int columns = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
    std::vector<float> initial, current;
    for (int i = 0; i <= columns; ++i) {
        for (int j = 0; j <= rows; ++j) {
            // Vertices lie column by column as x, y, z triples. With 21 columns, the second column
            // starts at x = 1136 / 21, about 54.1.
            initial.insert(initial.end(), {i * float(kWidth) / columns, j * float(kHeight) / rows, 0});
        }
    }
    current = initial;
    float t = 0;
    for (auto _ : state) {
        // As t goes from 0 to 1 the phase grows by 8π, which is four full waves.
        const float phase = t * kPi * 4 * 2;
        for (size_t k = 0; k < initial.size(); k += 3) {
            current[k] = initial[k];
            current[k + 1] = initial[k + 1];
            current[k + 2] = initial[k + 2] + std::sin(phase + (initial[k] + initial[k + 1]) * 0.01f) * 20;
        }
        // The array is never read afterwards, so without this the compiler could drop the stores
        // being measured.
        benchmark::DoNotOptimize(current.data());
        t = t >= 1 ? 0 : t + 1.0f / 64;
    }
    state.counters["items"] = static_cast<double>(vertexCount(state));
}

// Tiles of a shuffled order turned off or put back, over plain arrays.
void BM_BareTurnOffTiles(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0) * state.range(1));
    std::vector<float> initial(count * 12, 1.0f), current(count * 12);
    std::vector<uint32_t> order(count);
    for (size_t i = 0; i < count; ++i) order[i] = static_cast<uint32_t>(i);
    // A Fisher-Yates shuffle: i runs from count - 1 down to 1 and swaps with a place from 0 to i.
    // The scattered order makes the loop below jump around memory rather than walk through it.
    for (size_t i = count; i-- > 1;) std::swap(order[i], order[static_cast<size_t>(std::rand()) % (i + 1)]);
    float t = 0;
    for (auto _ : state) {
        // The first part of the shuffled order is off: of 252 tiles, t = 0.5 turns off 126 and t =
        // 1 turns off all of them.
        const auto off = static_cast<size_t>(static_cast<float>(count) * t);
        for (size_t i = 0; i < count; ++i) {
            float* tile = &current[order[i] * 12];
            const float* from = &initial[order[i] * 12];
            // Twelve floats are four vertices of three coordinates. A tile is written whether it
            // is off or on, so the number of stores does not depend on t.
            for (int k = 0; k < 12; ++k) tile[k] = i < off ? 0.0f : from[k];
        }
        benchmark::DoNotOptimize(current.data());
        t = t >= 1 ? 0 : t + 1.0f / 64;
    }
    state.counters["items"] = static_cast<double>(count * 4);
}

// A whole frame: the effect's update, the visit and the drawing.
void gridFrame(benchmark::State& state, Effect effect) {
    if (!target().getView() || !target().use()) return state.SkipWithError("no headless GL context");
    kite::Renderer* renderer = kite::Director::getInstance()->getRenderer();
    kite::Texture2D* texture = nullptr;
    kite::NodeGrid* node = nullptr;
    kite::GridAction* action = nullptr;
    {
        // The scope ends the pool before any frame runs, so leftovers of the set-up are dropped
        // outside the measurement. Node and action survive by their retained references, the
        // texture by the one from new.
        kite::AutoreleasePool pool;
        node = makeScene(&texture);
        action = makeEffect(effect, gridOf(state));
        if (action) {
            action->retain();
            action->startWithTarget(node);
        }
    }
    float t = 0;
    // Each frame has its own pool, so autoreleased objects cannot pile up over the run. glFinish
    // blocks until the GL work is complete, which brings the drawing itself into the measured
    // time.
    auto frame = [&] {
        kite::AutoreleasePool pool;
        if (action) action->update(t);
        t = t >= 1 ? 0 : t + 1.0f / 64;
        glClear(GL_COLOR_BUFFER_BIT);
        node->visit(renderer, kite::Mat4::IDENTITY, 0);
        renderer->render();
        glFinish();
    };
    // One frame runs untimed, so that work done on first use does not count against the loop.
    frame();
    for (auto _ : state) frame();
    if (action) action->release();
    node->release();
    texture->release();
}

void BM_Waves3DFrame(benchmark::State& state) {
    gridFrame(state, Effect::Waves);
}
void BM_TurnOffTilesFrame(benchmark::State& state) {
    gridFrame(state, Effect::TurnOff);
}
void BM_PlainFrame(benchmark::State& state) {
    gridFrame(state, Effect::None);
}

// The two arguments become range(0) and range(1), and the benchmark library appends them to the
// name as "/21/12" or "/64/36", the suffixes addTargets spells out.
#define GRID_SIZES ->Args({21, 12})->Args({64, 36})
BENCHMARK(BM_Waves3DUpdate) GRID_SIZES->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareWaves3D) GRID_SIZES->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TurnOffTilesUpdate) GRID_SIZES->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareTurnOffTiles) GRID_SIZES->Unit(benchmark::kMicrosecond);
// Wall time includes the wait in glFinish, which CPU time could miss. It also appends "/real_time"
// to the name, so the frame targets must carry that suffix.
BENCHMARK(BM_Waves3DFrame) GRID_SIZES->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnOffTilesFrame) GRID_SIZES->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFrame) GRID_SIZES->UseRealTime()->Unit(benchmark::kMillisecond);
#undef GRID_SIZES

// The strings must equal the names the benchmark library generates, so a change to a function
// name, a grid size or UseRealTime above has to be repeated here.
bool addTargets() {
    for (const std::string size : {"/21/12", "/64/36"}) {
        kite::bench::addRatioTarget({"BM_Waves3DUpdate" + size, "BM_BareWaves3D" + size, 1.5});
        kite::bench::addRatioTarget({"BM_TurnOffTilesUpdate" + size, "BM_BareTurnOffTiles" + size, 1.5});
        kite::bench::addRatioTarget(
            {"BM_Waves3DFrame" + size + "/real_time", "BM_PlainFrame" + size + "/real_time", 2.0});
        kite::bench::addRatioTarget(
            {"BM_TurnOffTilesFrame" + size + "/real_time", "BM_PlainFrame" + size + "/real_time", 2.0});
    }
    return true;
}
// Initialising this constant runs addTargets during static initialisation, so no call from main is
// needed.
const bool kTargets = addTargets();

} // namespace
