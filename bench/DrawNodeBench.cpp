// A frame of one draw node holding 10,000 segments, cleared and redrawn every frame, in a
// 1136 x 640 headless target: the frame time of refilling, uploading and drawing its buffer.
#include "2d/DrawNode.h"
#include "HeadlessTarget.h"
#include "Targets.h"
#include "core/Director.h"
#include "math/Color.h"
#include "math/Mat4.h"
#include "math/Vec2.h"
#include "renderer/Renderer.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// Each timed frame clears the node, adds its segments again, visits it to queue the drawing and
// has the renderer submit it. Node, renderer and target are set up once before the loop, so only
// per-frame work is measured.
constexpr int kWidth = 1136;
constexpr int kHeight = 640;
constexpr int kSegments = 10000;

void BM_DrawNodeSegmentsRedrawn(benchmark::State& state) {
    // Static because the library may call this function several times while it settles the
    // iteration count; the target is then built once.
    static kite::bench::HeadlessTarget gl{kWidth, kHeight};
    if (!gl.use()) {
        state.SkipWithError("no GL context");
        return;
    }
    kite::Renderer* renderer = kite::Director::getInstance()->getRenderer();
    kite::DrawNode* node = kite::DrawNode::create();
    if (!renderer || !node) {
        state.SkipWithError("no renderer or draw node");
        return;
    }
    node->retain();
    const kite::Color4F colour(0.2f, 0.6f, 1.0f, 1.0f);
    int64_t frame = 0;
    for (auto _ : state) {
        node->clear();
        // Shifts by 0 to 15 pixels, so the vertices differ from one frame to the next.
        const float shift = float(frame++ % 16);
        for (int i = 0; i < kSegments; ++i) {
            // A grid of 100 by 100: the last segment starts at x = 1089 plus shift, y = 598, and
            // stays inside the target.
            const float x = float(i % 100) * 11.0f + shift;
            const float y = float(i / 100) * 6.0f + 4.0f;
            node->drawSegment(kite::Vec2(x, y), kite::Vec2(x + 9.0f, y + 2.0f), 1.5f, colour);
        }
        glClear(GL_COLOR_BUFFER_BIT);
        node->visit(renderer, kite::Mat4::IDENTITY, kite::Node::FLAGS_TRANSFORM_DIRTY);
        renderer->render();
        // Waits for the GL work to complete, so that drawing counts in the frame's time.
        glFinish();
    }
    state.counters["segments"] = kSegments;
    node->release();
}
BENCHMARK(BM_DrawNodeSegmentsRedrawn)->UseRealTime()->Unit(benchmark::kMillisecond);
// The frame fits a 60 Hz frame.
const bool frameTarget = kite::bench::addRatioTarget(
    {"BM_DrawNodeSegmentsRedrawn/real_time", "", 1.0, kite::bench::kFrameBudgetNs});

} // namespace
