// A frame of 8 nested clipping nodes, each with a sprite stencil and 100 sprites of 16 x 16
// pixels, in a 1136 x 640 headless target: frame time.
#include "2d/nodes/ClippingNode.h"
#include "2d/sprites/Sprite.h"
#include "base/AutoreleasePool.h"
#include "core/Director.h"
#include "core/Node.h"
#include "harness/HeadlessTarget.h"
#include "harness/Targets.h"
#include "math/Mat4.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace clipping_bench {

// Times the redrawing of a fixed scene: a chain of clipping nodes, each the child of the one
// before, is built once and then visited and rendered through the Director's renderer on every
// pass. The setup runs in its own autorelease pool, so only the retained root carries the tree
// into the timed loop. The frame time is then registered against the frame budget.
constexpr int kLevels = 8;
constexpr int kSpritesPerLevel = 100;
constexpr int kSide = 16;

void BM_NestedClippingNodes(benchmark::State& state) {
    // Static, so the target is made once and kept when the library calls this function again to
    // settle the iteration count.
    static kite::bench::HeadlessTarget target{kite::bench::kFrameWidth, kite::bench::kFrameHeight};
    if (!target.getView() || !target.use()) return state.SkipWithError("no headless GL context");
    kite::Renderer* renderer = kite::Director::getInstance()->getRenderer();

    kite::Node* root = nullptr;
    kite::Texture2D* texture = new kite::Texture2D();
    {
        kite::AutoreleasePool pool;
        std::vector<uint8_t> pixels(kSide * kSide * 4, 255);
        if (!texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
                                   kite::Texture2D::PixelFormat::RGBA8888, kSide, kSide,
                                   kite::Size(kSide, kSide))) {
            texture->release();
            return state.SkipWithError("no texture");
        }
        root = kite::Node::create();
        // Keeps the root past the end of this block, where the pool drops its own reference.
        root->retain();
        kite::Node* parent = root;
        for (int level = 0; level < kLevels; ++level) {
            // Each stencil is a little smaller than the one around it.
            kite::Sprite* stencil = kite::Sprite::createWithTexture(texture);
            stencil->setPosition(kite::bench::kFrameWidth / 2.0f, kite::bench::kFrameHeight / 2.0f);
            // Scales the 16-pixel texture to a centred square: 640 pixels at level 0, 360 (a scale
            // of 22.5) at level 7.
            stencil->setScale(float(kite::bench::kFrameHeight - level * 40) / kSide);
            kite::ClippingNode* clipping = kite::ClippingNode::create(stencil);
            for (int i = 0; i < kSpritesPerLevel; ++i) {
                kite::Sprite* sprite = kite::Sprite::createWithTexture(texture);
                // The remainders wrap positions into the frame: sprite 99 of level 7 lands at 3740
                // % 1136 = 332, 2326 % 640 = 406.
                sprite->setPosition(float((i * 37 + level * 11) % kite::bench::kFrameWidth),
                                    float((i * 23 + level * 7) % kite::bench::kFrameHeight));
                clipping->addChild(sprite);
            }
            parent->addChild(clipping);
            // The next level hangs under this one, which makes the clipping nest.
            parent = clipping;
        }
    }

    auto frame = [&] {
        kite::AutoreleasePool pool;
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        root->visit(renderer, kite::Mat4::IDENTITY, 0);
        renderer->render();
        // Waits for the drawing to end, so its cost falls inside the measured frame.
        glFinish();
    };
    // One untimed frame keeps first-use costs out of the loop.
    frame();
    for (auto _ : state) frame();
    state.counters["levels"] = kLevels;
    state.counters["sprites"] = kLevels * kSpritesPerLevel;
    root->release();
    texture->release();
}
// Wall time adds the /real_time suffix that the target's name below has to match.
BENCHMARK(BM_NestedClippingNodes)->UseRealTime()->Unit(benchmark::kMillisecond);
// The frame fits a 60 Hz frame.
const bool frameTarget =
    kite::bench::addRatioTarget({"BM_NestedClippingNodes/real_time", "", 1.0, kite::bench::kFrameBudgetNs});

} // namespace clipping_bench
