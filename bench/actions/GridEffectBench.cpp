// Waves3D and TurnOffTiles on a full-window node grid at 21 × 12 and 64 × 36 cells: the effect's
// update per vertex beside a bare loop of the same formula over plain arrays (thread CPU time),
// and the frame with the grid (process CPU time) beside the same scene without one and beside the
// same GL work done by hand, each pair measured in interleaved rounds (PairedRounds.h). On the
// software rasteriser most of a grid frame is the draw through the window-sized texture, which
// the scene without a grid does not make. The frame's target therefore stands against the same GL
// work by hand (at most 1.3×): the scene without a grid does none of the effect's own passes (the
// texture cleared and drawn into, then the window drawn from it through the mesh), and the effect
// by hand costs what ours does. The figure beside the plain scene is still printed, without a
// target.
#include "2d/nodes/NodeGrid.h"
#include "2d/sprites/Sprite.h"
#include "actions/grid/GridEffects.h"
#include "actions/grid/TiledGridEffects.h"
#include "base/AutoreleasePool.h"
#include "core/Director.h"
#include "harness/HeadlessTarget.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"
#include "math/Mat4.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/GridMesh.h"
#include "renderer/GridMeshDraw.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace grid_effect_bench {

constexpr float kPi = 3.14159265358979323846f;

// A full-window sprite under a node grid; the caller owns the node grid.
kite::NodeGrid* makeScene(kite::Texture2D** texture) {
    std::vector<uint8_t> pixels(64 * 64 * 4, 200);
    *texture = new kite::Texture2D();
    (*texture)->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
                             kite::Texture2D::PixelFormat::RGBA8888, 64, 64, kite::Size(64, 64));
    kite::NodeGrid* node = kite::NodeGrid::create();
    node->retain();
    kite::Sprite* sprite = kite::Sprite::createWithTexture(*texture);
    sprite->setAnchorPoint(kite::Vec2::ZERO);
    sprite->setScale(kite::bench::kFrameWidth / 64.0f, kite::bench::kFrameHeight / 64.0f);
    node->addChild(sprite);
    return node;
}

kite::Size gridOf(const benchmark::State& state) {
    return kite::Size(static_cast<float>(state.range(0)), static_cast<float>(state.range(1)));
}

int64_t vertexCount(const benchmark::State& state) {
    return (state.range(0) + 1) * (state.range(1) + 1);
}

enum class Effect { Waves, TurnOff, None };

kite::GridAction* makeEffect(Effect effect, const kite::Size& grid) {
    if (effect == Effect::Waves) return kite::Waves3D::create(1, grid, 4, 20);
    if (effect == Effect::TurnOff) return kite::TurnOffTiles::create(1, grid, 3);
    return nullptr;
}

// Updates per step of a measurement: t sweeps [0, 1) once.
constexpr int kSweep = 64;

float sweepTime(int k) {
    return static_cast<float>(k) / kSweep;
}

// The thread's CPU time of one sweep.
template <class Update>
double sweep(Update update) {
    const double start = kite::bench::threadCpuSeconds();
    for (int k = 0; k < kSweep; ++k) update(sweepTime(k));
    return kite::bench::threadCpuSeconds() - start;
}

// The same wave formula over plain arrays of initial and current vertices, laid out as a
// vertex grid's: column i, row j at (i · (rows + 1) + j) · 3.
struct BareWaves {
    BareWaves(int columns, int rows) {
        for (int i = 0; i <= columns; ++i) {
            for (int j = 0; j <= rows; ++j) {
                initial.insert(initial.end(), {i * float(kite::bench::kFrameWidth) / columns,
                                               j * float(kite::bench::kFrameHeight) / rows, 0});
            }
        }
        current = initial;
    }
    void update(float t) {
        const float phase = t * kPi * 4 * 2;
        const float a = amplitude, r = rate; // not reread after every write
        const float* from = initial.data();
        float* to = current.data();
        const size_t floats = initial.size();
        for (size_t k = 0; k < floats; k += 3) {
            to[k] = from[k];
            to[k + 1] = from[k + 1];
            to[k + 2] = from[k + 2] + std::sin(phase + (from[k] + from[k + 1]) * 0.01f) * a * r;
        }
        benchmark::DoNotOptimize(current.data());
    }
    std::vector<float> initial, current;
    float amplitude = 20, rate = 1;
};

// Tiles of a shuffled order turned off (twelve zeros) or put back from their initial quad, over
// plain arrays: the tile offsets of the order are known beforehand, as the effect keeps them.
struct BareTurnOff {
    explicit BareTurnOff(size_t count) : initial(count * 12, 1.0f), current(count * 12), offsets(count) {
        for (size_t i = 0; i < count; ++i) offsets[i] = static_cast<uint32_t>(i * 12);
        for (size_t i = count; i-- > 1;)
            std::swap(offsets[i], offsets[static_cast<size_t>(std::rand()) % (i + 1)]);
    }
    void update(float t) {
        const size_t count = offsets.size();
        const auto off = static_cast<size_t>(static_cast<float>(count) * t);
        const float* from = initial.data();
        float* to = current.data();
        const uint32_t* at = offsets.data();
        for (size_t i = 0; i < off; ++i) std::memset(to + at[i], 0, 12 * sizeof(float));
        for (size_t i = off; i < count; ++i) std::memcpy(to + at[i], from + at[i], 12 * sizeof(float));
        benchmark::DoNotOptimize(current.data());
    }
    std::vector<float> initial, current;
    std::vector<uint32_t> offsets;
};

// The effect's update beside its bare loop in paired rounds of one sweep each, per vertex of its
// grid (four per tile for tiles).
template <class Bare>
void updateVsBare(benchmark::State& state, Effect effect, Bare& bare, double vertices) {
    if (!kite::bench::frameTarget().getView() || !kite::bench::frameTarget().use())
        return state.SkipWithError("no headless GL context");
    kite::AutoreleasePool pool;
    kite::Texture2D* texture = nullptr;
    kite::NodeGrid* node = makeScene(&texture);
    kite::GridAction* action = makeEffect(effect, gridOf(state));
    action->retain();
    action->startWithTarget(node);
    kite::bench::PairedRounds rounds([&] { return sweep([&](float t) { action->update(t); }); },
                                     [&] { return sweep([&](float t) { bare.update(t); }); });
    rounds.run(state, vertices * kSweep);
    action->release();
    node->release();
    texture->release();
}

void BM_Waves3DUpdateVsBare(benchmark::State& state) {
    BareWaves bare(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    updateVsBare(state, Effect::Waves, bare, static_cast<double>(vertexCount(state)));
}

void BM_TurnOffTilesUpdateVsBare(benchmark::State& state) {
    const auto tiles = static_cast<size_t>(state.range(0) * state.range(1));
    BareTurnOff bare(tiles);
    updateVsBare(state, Effect::TurnOff, bare, 4.0 * static_cast<double>(tiles));
}

// A node grid over the sprite, with its effect (none: the same scene without a grid).
struct GridScene {
    GridScene(Effect effect, const kite::Size& grid) {
        kite::AutoreleasePool pool;
        node = makeScene(&texture);
        action = makeEffect(effect, grid);
        if (action) {
            action->retain();
            action->startWithTarget(node);
        }
    }
    ~GridScene() {
        if (action) action->release();
        node->release();
        texture->release();
    }
    GridScene(const GridScene&) = delete;
    GridScene& operator=(const GridScene&) = delete;

    // The effect's update, the visit and the drawing.
    void frame(kite::Renderer* renderer) {
        kite::AutoreleasePool pool;
        step();
        glClear(GL_COLOR_BUFFER_BIT);
        node->visit(renderer, kite::Mat4::IDENTITY, 0);
        renderer->render();
    }
    void step() {
        if (action) action->update(t);
        t = t >= 1 ? 0 : t + 1.0f / kSweep;
    }

    kite::Texture2D* texture = nullptr;
    kite::NodeGrid* node = nullptr;
    kite::GridAction* action = nullptr;
    float t = 0;
};

// The CPU time of the whole process (the rasteriser's threads too) over a few frames, each
// waited for.
constexpr int kFrames = 4;
template <class Frame>
double timeFrames(Frame frame) {
    glFinish();
    const double start = kite::bench::processCpuSeconds();
    for (int k = 0; k < kFrames; ++k) {
        frame();
        glFinish();
    }
    return kite::bench::processCpuSeconds() - start;
}

// The GL work of a grid frame done by hand: the plain scene drawn into a frame buffer over a
// texture of the grid's size, then that texture drawn through the effect's mesh by the grids'
// draw routine. The effect runs on a node grid of its own that nothing visits.
struct HandGridFrame {
    HandGridFrame(Effect effect, const kite::Size& grid) : scene(Effect::None, grid), source(effect, grid) {
        mesh = dynamic_cast<kite::GridMesh*>(source.node->getGrid());
        if (!mesh || !mesh->getTexture()) return;
        glGenFramebuffers(1, &buffer);
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_FRAMEBUFFER, buffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               mesh->getTexture()->getName(), 0);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        program =
            kite::GLProgramCache::getInstance()->getGLProgram(kite::GLProgram::SHADER_NAME_POSITION_TEXTURE);
        indices = static_cast<size_t>(grid.width * grid.height * 6);
    }
    ~HandGridFrame() {
        if (buffer) glDeleteFramebuffers(1, &buffer);
    }
    HandGridFrame(const HandGridFrame&) = delete;
    HandGridFrame& operator=(const HandGridFrame&) = delete;

    bool ready() const { return buffer != 0 && program; }

    void frame(kite::Renderer* renderer) {
        kite::AutoreleasePool pool;
        source.step();
        GLint screen = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screen);
        glBindFramebuffer(GL_FRAMEBUFFER, buffer);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        scene.node->visit(renderer, kite::Mat4::IDENTITY, 0);
        renderer->render();
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        kite::GL::bindTexture2D(mesh->getTexture()->getName());
        kite::drawGridMesh(program, mesh->getVertices(), mesh->getTexCoordinates(), mesh->getIndices(),
                           indices);
    }

    GridScene scene;
    GridScene source;
    kite::GridMesh* mesh = nullptr;
    GLuint buffer = 0;
    kite::GLProgram* program = nullptr;
    size_t indices = 0;
};

// Whether the middle row of the frame holds anything but the clear colour.
bool drewSomething() {
    std::vector<uint8_t> row(kite::bench::kFrameWidth * 4);
    glReadPixels(0, kite::bench::kFrameHeight / 2, kite::bench::kFrameWidth, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                 row.data());
    for (size_t k = 0; k < row.size(); k += 4) {
        if (row[k] != 0) return true;
    }
    return false;
}

// The Director's renderer, whose render queues the node grid's group command uses; the target's
// use gave it its buffers.
kite::Renderer* frameRenderer() {
    return kite::Director::getInstance()->getRenderer();
}

// Frames with the effect's grid beside frames of a floor, in paired rounds; both sides drawn once
// outside the rounds (the grid's texture and programs made) and seen to draw.
template <class Floor>
void frameVsFloor(benchmark::State& state, GridScene& withGrid, Floor floorFrame) {
    kite::Renderer* renderer = frameRenderer();
    const auto gridFrame = [&] { withGrid.frame(renderer); };
    timeFrames(gridFrame);
    if (!drewSomething()) return state.SkipWithError("the grid frame drew nothing");
    timeFrames(floorFrame);
    if (!drewSomething()) return state.SkipWithError("the floor frame drew nothing");
    kite::bench::PairedRounds rounds([&] { return timeFrames(gridFrame); },
                                     [&] { return timeFrames(floorFrame); });
    rounds.run(state, kFrames);
}

// Beside the same scene without a grid.
void frameVsPlain(benchmark::State& state, Effect effect) {
    if (!kite::bench::frameTarget().getView() || !kite::bench::frameTarget().use())
        return state.SkipWithError("no headless GL context");
    GridScene withGrid(effect, gridOf(state)), plain(Effect::None, gridOf(state));
    frameVsFloor(state, withGrid, [&] { plain.frame(frameRenderer()); });
}

// Beside the same GL work by hand: what the grid's own machinery adds.
void frameVsHand(benchmark::State& state, Effect effect) {
    if (!kite::bench::frameTarget().getView() || !kite::bench::frameTarget().use())
        return state.SkipWithError("no headless GL context");
    GridScene withGrid(effect, gridOf(state));
    HandGridFrame hand(effect, gridOf(state));
    if (!hand.ready()) return state.SkipWithError("no frame buffer for the hand-made grid");
    frameVsFloor(state, withGrid, [&] { hand.frame(frameRenderer()); });
}

void BM_Waves3DFrameVsPlain(benchmark::State& state) {
    frameVsPlain(state, Effect::Waves);
}
void BM_TurnOffTilesFrameVsPlain(benchmark::State& state) {
    frameVsPlain(state, Effect::TurnOff);
}
void BM_Waves3DFrameVsHand(benchmark::State& state) {
    frameVsHand(state, Effect::Waves);
}
void BM_TurnOffTilesFrameVsHand(benchmark::State& state) {
    frameVsHand(state, Effect::TurnOff);
}

#define GRID_SIZES ->Args({21, 12})->Args({64, 36})->UseManualTime()
BENCHMARK(BM_Waves3DUpdateVsBare) GRID_SIZES->Iterations(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TurnOffTilesUpdateVsBare) GRID_SIZES->Iterations(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Waves3DFrameVsPlain) GRID_SIZES->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnOffTilesFrameVsPlain) GRID_SIZES->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Waves3DFrameVsHand) GRID_SIZES->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnOffTilesFrameVsHand) GRID_SIZES->Iterations(100)->Unit(benchmark::kMillisecond);
#undef GRID_SIZES

bool addTargets() {
    for (const std::string size : {"/21/12", "/64/36"}) {
        for (const char* name : {"BM_Waves3DUpdateVsBare", "BM_TurnOffTilesUpdateVsBare"}) {
            kite::bench::addRatioTarget({name + size + "/iterations:400/manual_time", "", 1.5, 0, true});
        }
        for (const char* name : {"BM_Waves3DFrameVsHand", "BM_TurnOffTilesFrameVsHand"}) {
            kite::bench::addRatioTarget({name + size + "/iterations:100/manual_time", "", 1.3, 0, true});
        }
    }
    return true;
}
const bool kGridEffectTargets = addTargets();

} // namespace grid_effect_bench
