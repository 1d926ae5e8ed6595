// Two scenes of 1,000 sprites each in a 1136 x 640 headless target: a frame of the Director while
// a slide-in or a page turn runs between them, and the first frame of a cross-fade (which takes a
// picture of both scenes), each beside the same two scenes drawn in two plain frames. Measured in
// interleaved rounds by process CPU time, the software rasteriser's threads included.
#include "2d/sprites/Sprite.h"
#include "actions/transitions/TransitionFade.h"
#include "actions/transitions/TransitionMoves.h"
#include "actions/transitions/TransitionPageTurn.h"
#include "base/AutoreleasePool.h"
#include "core/Director.h"
#include "core/Scene.h"
#include "harness/HeadlessTarget.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"
#include "math/Mat4.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace transition_bench {

constexpr int kSprites = 1000;
constexpr int kSide = 24;
// Long enough that the transition never ends while measured.
constexpr float kDuration = 10000;

// Makes the headless target current; false without a context.

// 1,000 sprites over the window, tinted apart per scene.
kite::Scene* makeScene(kite::Texture2D* texture, uint8_t tint) {
    kite::Scene* scene = kite::Scene::create();
    for (int i = 0; i < kSprites; ++i) {
        kite::Sprite* sprite = kite::Sprite::createWithTexture(texture);
        sprite->setPosition(static_cast<float>((i * 37) % kite::bench::kFrameWidth),
                            static_cast<float>((i * 53) % kite::bench::kFrameHeight));
        sprite->setColor(kite::Color3B(tint, static_cast<uint8_t>(i), 255 - tint));
        scene->addChild(sprite);
    }
    return scene;
}

// The Director on a clock the benchmark moves, a running outgoing scene and an incoming one.
class TransitionFrames {
public:
    TransitionFrames() {
        std::vector<uint8_t> pixels(kSide * kSide * 4, 255);
        _texture = new kite::Texture2D();
        _texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
                               kite::Texture2D::PixelFormat::RGBA8888, kSide, kSide,
                               kite::Size(kSide, kSide));
        _director->setFrameClock([this](kite::FrameTime* now) {
            now->seconds = static_cast<long>(_microseconds / 1000000);
            now->microseconds = static_cast<long>(_microseconds % 1000000);
            return true;
        });
        kite::AutoreleasePool pool;
        _out = makeScene(_texture, 40);
        _in = makeScene(_texture, 200);
        _out->retain();
        _in->retain();
        _director->runWithScene(_out);
        frame(0);
        frame(0.01);
    }

    ~TransitionFrames() {
        _director->end();
        frame(0.01);
        _in->release();
        _out->release();
        _texture->release();
    }

    kite::Scene* in() const { return _in; }
    kite::Scene* out() const { return _out; }

    // Starts the transition and steps its recipe to half time.
    void start(kite::TransitionScene* transition) {
        _director->replaceScene(transition);
        frame(0.01);          // entered
        frame(0.01);          // the recipe's first step
        frame(kDuration / 2); // half time
    }

    // One frame of the Director after dt seconds, finished.
    void frame(double dt) {
        _microseconds += static_cast<int64_t>(dt * 1e6);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        _director->mainLoop();
        glFinish();
    }

    // The two scenes as they stand, each drawn by itself in a frame of its own.
    void twoPlainFrames() {
        kite::Renderer* renderer = _director->getRenderer();
        for (kite::Scene* scene : {_out, _in}) {
            kite::AutoreleasePool pool;
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            scene->visit(renderer, kite::Mat4::IDENTITY, 0);
            renderer->render();
            glFinish();
        }
    }

private:
    kite::Director* _director = kite::Director::getInstance();
    kite::Texture2D* _texture = nullptr;
    kite::Scene* _out = nullptr;
    kite::Scene* _in = nullptr;
    int64_t _microseconds = 1000000000;
};

template <typename Step>
double cpuSeconds(Step step) {
    const double start = kite::bench::processCpuSeconds();
    step();
    return kite::bench::processCpuSeconds() - start;
}

// A frame while the transition made by `make` runs, beside the two plain frames.
void transitionFrame(benchmark::State& state,
                     const std::function<kite::TransitionScene*(kite::Scene*)>& make) {
    if (!kite::bench::frameTarget().use()) return state.SkipWithError("no headless GL context");
    TransitionFrames frames;
    frames.start(make(frames.in()));
    kite::bench::PairedRounds rounds([&] { return cpuSeconds([&] { frames.frame(0.001); }); },
                                     [&] { return cpuSeconds([&] { frames.twoPlainFrames(); }); });
    rounds.run(state, 1);
}

void BM_SlideInFrameVsTwoPlainFrames(benchmark::State& state) {
    transitionFrame(state, [](kite::Scene* in) { return kite::TransitionSlideInL::create(kDuration, in); });
}

void BM_PageTurnFrameVsTwoPlainFrames(benchmark::State& state) {
    transitionFrame(state,
                    [](kite::Scene* in) { return kite::TransitionPageTurn::create(kDuration, in, false); });
}

// The frame that enters a cross-fade: both pictures taken and drawn. Each round crosses to the
// scene that is not running and lets the cross-fade end unmeasured.
void BM_FirstCrossFadeFrameVsTwoPlainFrames(benchmark::State& state) {
    if (!kite::bench::frameTarget().use()) return state.SkipWithError("no headless GL context");
    TransitionFrames frames;
    kite::Director* director = kite::Director::getInstance();
    kite::bench::PairedRounds rounds(
        [&] {
            kite::Scene* next = director->getRunningScene() == frames.in() ? frames.out() : frames.in();
            {
                kite::AutoreleasePool pool;
                director->replaceScene(kite::TransitionCrossFade::create(1, next));
            }
            const double spent = cpuSeconds([&] { frames.frame(0.01); });
            for (double dt : {0.01, 1.0, 0.01}) frames.frame(dt); // first step, finish, hand-over
            return spent;
        },
        [&] { return cpuSeconds([&] { frames.twoPlainFrames(); }); });
    rounds.run(state, 1);
}

BENCHMARK(BM_SlideInFrameVsTwoPlainFrames)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageTurnFrameVsTwoPlainFrames)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstCrossFadeFrameVsTwoPlainFrames)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

const bool kTransitionTargets =
    kite::bench::addRatioTarget(
        {"BM_SlideInFrameVsTwoPlainFrames/iterations:30/manual_time", "", 1.2, 0, true}) &&
    kite::bench::addRatioTarget(
        {"BM_PageTurnFrameVsTwoPlainFrames/iterations:30/manual_time", "", 1.5, 0, true}) &&
    kite::bench::addRatioTarget(
        {"BM_FirstCrossFadeFrameVsTwoPlainFrames/iterations:20/manual_time", "", 2.0, 0, true});

} // namespace transition_bench
