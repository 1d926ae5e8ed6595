// A frame of 10,000 or 50,000 sprites of 16 x 16 pixels from one texture, every one moved each
// frame, in a 1136 x 640 headless target: self-rendering sprites (one quad command each, merged by
// the renderer) and the same sprites in one sprite batch node, each against the floor of the same
// quads, moved and written into one buffer on the CPU and drawn by one glDrawElements per 16,384
// quads (the most that 16-bit indices reach), and the self-rendering sprites against the same
// scene written by hand (one array of sprite records), whose target is theirs. The targets take
// the frames and their floors in paired rounds (PairedRounds.h) by wall time, since the
// rasteriser's threads share the work. Printed without targets: the self-rendering sprites
// against the floor of quads beside their target, the scene by hand against that floor, and the
// unpaired frames.
#include "2d/sprites/Sprite.h"
#include "2d/sprites/SpriteBatchNode.h"
#include "base/AutoreleasePool.h"
#include "base/Configuration.h"
#include "core/Director.h"
#include "core/Node.h"
#include "harness/HeadlessTarget.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"
#include "math/Mat4.h"
#include "platform/PlatformView.h"
#include "renderer/BlendFunc.h"
#include "renderer/DriverGLInfo.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TexturedQuad.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sprite_bench {

constexpr int kFloorQuadsPerDraw = 16384;
constexpr int kSide = 16;
constexpr int kColumns = kite::bench::kFrameWidth / kSide;
constexpr int kRows = kite::bench::kFrameHeight / kSide;
// Sprites move by up to this many points and back, so that every one stays in the window.
constexpr int kSwing = 8;

// The headless target and the one texture, made once.
struct Target {
    kite::bench::HeadlessTarget gl{kite::bench::kFrameWidth, kite::bench::kFrameHeight};
    kite::Texture2D* texture = nullptr;

    static Target& get() {
        static Target target;
        return target;
    }

    // Makes the context current; false without one.
    bool use() { return texture && gl.use(); }

private:
    Target() {
        if (!gl.getView()) return;
        std::vector<uint8_t> pixels(kSide * kSide * 4, 255);
        for (size_t i = 0; i < pixels.size(); i += 4) pixels[i + 1] = static_cast<uint8_t>(i / 4);
        texture = new kite::Texture2D();
        if (!texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
                                   kite::Texture2D::PixelFormat::RGBA8888, kSide, kSide,
                                   kite::Size(kSide, kSide))) {
            texture->release();
            texture = nullptr;
        }
    }
};

// Where sprite i stands in a frame: its cell of a grid that covers the window (sprites beyond
// the first 2,840 lie over earlier ones), shifted by the frame's swing.
kite::Vec2 centre(int i, int64_t frame) {
    const int swing = static_cast<int>(frame % (2 * kSwing));
    const int shift = swing < kSwing ? swing : 2 * kSwing - swing;
    return kite::Vec2(float((i % kColumns) * kSide + kSide / 2 + shift),
                      float((i / kColumns) % kRows * kSide + kSide / 2 + shift));
}

// The sprites under one root node, self-rendering or in one batch node.
struct SpriteScene {
    SpriteScene(int spriteCount, bool batched) : count(spriteCount) {
        kite::AutoreleasePool pool;
        Target& target = Target::get();
        root = kite::Node::create();
        root->retain();
        kite::Node* parent = root;
        if (batched) {
            kite::SpriteBatchNode* batch = kite::SpriteBatchNode::createWithTexture(target.texture, count);
            root->addChild(batch);
            parent = batch;
        }
        sprites.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            kite::Sprite* sprite = kite::Sprite::createWithTexture(target.texture);
            sprite->setPosition(centre(i, 0));
            parent->addChild(sprite);
            sprites.push_back(sprite);
        }
        renderer.initGLView();
    }
    ~SpriteScene() { root->release(); }

    // Every sprite moved to its place in the frame and the tree visited: the commands queued.
    void moveAndVisit(int64_t frame) {
        for (int i = 0; i < count; ++i) sprites[static_cast<size_t>(i)]->setPosition(centre(i, frame));
        root->visit(&renderer, kite::Mat4::IDENTITY, 0);
    }

    void draw(int64_t frame) {
        moveAndVisit(frame);
        renderer.render();
    }

    ssize_t batches() const { return renderer.getDrawnBatches(); }

    int count;
    kite::Node* root = nullptr;
    std::vector<kite::Sprite*> sprites; // held by their parent
    kite::Renderer renderer;
};

// The floor: the quads in window coordinates, moved on the CPU, uploaded into one buffer and
// drawn by the sprites' program, texture and blending, with one glDrawElements for each 16,384
// quads, the attribute pointers moved to each part's first vertex.
struct OneDrawFrame {
    explicit OneDrawFrame(int count) : quads(static_cast<size_t>(count)) {
        const kite::Color4B white(255, 255, 255, 255);
        for (kite::TexturedQuad& q : quads) {
            q.tl = {kite::Vec3(0, kSide, 0), white, {0, 0}};
            q.bl = {kite::Vec3(0, 0, 0), white, {0, 1}};
            q.tr = {kite::Vec3(kSide, kSide, 0), white, {1, 0}};
            q.br = {kite::Vec3(kSide, 0, 0), white, {1, 1}};
        }
        std::vector<GLushort> indices(kFloorQuadsPerDraw * 6);
        kite::fillQuadIndices(indices.data(), kFloorQuadsPerDraw);
        state = kite::GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP");
        glGenBuffers(2, buffers);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)), indices.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    ~OneDrawFrame() { glDeleteBuffers(2, buffers); }

    void draw(int64_t frame) {
        const int count = static_cast<int>(quads.size());
        for (int i = 0; i < count; ++i) {
            const kite::Vec2 c = centre(i, frame);
            const float x1 = c.x - kSide / 2, y1 = c.y - kSide / 2, x2 = x1 + kSide, y2 = y1 + kSide;
            kite::TexturedQuad& q = quads[static_cast<size_t>(i)];
            q.tl.vertices = kite::Vec3(x1, y2, 0);
            q.bl.vertices = kite::Vec3(x1, y1, 0);
            q.tr.vertices = kite::Vec3(x2, y2, 0);
            q.br.vertices = kite::Vec3(x2, y1, 0);
        }
        drawQuads(count);
    }

    // The first `count` quads uploaded and drawn.
    void drawQuads(int count) {
        kite::GL::bindTexture2D(Target::get().texture->getName());
        const kite::BlendFunc& blend = kite::BlendFunc::ALPHA_NON_PREMULTIPLIED;
        kite::GL::blendFunc(blend.src, blend.dst);
        state->apply(kite::Mat4::IDENTITY);
        kite::GL::enableVertexAttribs(kite::GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size_t(count) * sizeof(kite::TexturedQuad)), quads.data(),
                     GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        for (int first = 0; first < count; first += kFloorQuadsPerDraw) {
            kite::setQuadVertexAttribPointers(static_cast<size_t>(first) * sizeof(kite::TexturedQuad));
            const int part = std::min(kFloorQuadsPerDraw, count - first);
            glDrawElements(GL_TRIANGLES, part * 6, GL_UNSIGNED_SHORT, nullptr);
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    ssize_t batches() const { return 0; }

    std::vector<kite::TexturedQuad> quads;
    kite::GLProgramState* state = nullptr;
    GLuint buffers[2] = {};
};

// The scene's own work written by hand, as a floor without a target: what a sprite needs kept
// from frame to frame in one record (position, scale, anchor, size, the node-to-parent and
// model-view matrices, the quad in local space), the records in one array. A frame moves them,
// makes each matrix under an identity parent, tests it against the window by the renderer's test,
// queues the ones inside, writes their quads through their matrices into one buffer, and draws it
// as the floor does. What the engine measures above this is what its nodes, commands and renderer
// add to the same work; what this measures above the floor is the work itself.
struct HandSceneFrame {
    struct Record {
        kite::Vec2 position;
        float scaleX = 1, scaleY = 1;
        kite::Vec2 anchorInPoints{kSide / 2, kSide / 2};
        kite::Size size{kSide, kSide};
        bool dirty = true;
        bool inside = true;
        kite::Mat4 toParent;
        kite::Mat4 modelView;
        kite::TexturedQuad quad;
    };

    explicit HandSceneFrame(int count) : records(static_cast<size_t>(count)), floor(count) {
        const kite::Color4B white(255, 255, 255, 255);
        for (Record& r : records) {
            r.quad.bl = {kite::Vec3(0, 0, 0), white, {0, 1}};
            r.quad.br = {kite::Vec3(kSide, 0, 0), white, {1, 1}};
            r.quad.tl = {kite::Vec3(0, kSide, 0), white, {0, 0}};
            r.quad.tr = {kite::Vec3(kSide, kSide, 0), white, {1, 0}};
        }
        queue.reserve(records.size());
    }

    static kite::QuadVertex corner(const float* m, const kite::QuadVertex& v) {
        const kite::Vec3& p = v.vertices;
        return {kite::Vec3(p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12],
                           p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
                           p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]),
                v.colors, v.texCoords};
    }

    void draw(int64_t frame) {
        const int count = static_cast<int>(records.size());
        for (int i = 0; i < count; ++i) {
            Record& r = records[static_cast<size_t>(i)];
            r.position = centre(i, frame);
            r.dirty = true;
        }
        queue.clear();
        for (Record& r : records) {
            if (r.dirty) {
                kite::Mat4& t = r.toParent;
                t = kite::Mat4::IDENTITY;
                t.m[0] = r.scaleX;
                t.m[5] = r.scaleY;
                t.m[12] = r.position.x - r.anchorInPoints.x * r.scaleX;
                t.m[13] = r.position.y - r.anchorInPoints.y * r.scaleY;
                kite::Mat4::multiply(kite::Mat4::IDENTITY, r.toParent, &r.modelView);
                r.inside = renderer->checkVisibility(r.modelView, r.size);
                r.dirty = false;
            }
            if (r.inside) queue.push_back(&r);
        }
        for (size_t q = 0; q < queue.size(); ++q) {
            const float* m = queue[q]->modelView.m;
            const kite::TexturedQuad& source = queue[q]->quad;
            kite::TexturedQuad& target = floor.quads[q];
            target.tl = corner(m, source.tl);
            target.bl = corner(m, source.bl);
            target.tr = corner(m, source.tr);
            target.br = corner(m, source.br);
        }
        floor.drawQuads(static_cast<int>(queue.size()));
    }

    ssize_t batches() const { return 0; }

    std::vector<Record> records;
    std::vector<const Record*> queue;
    OneDrawFrame floor;                                                      // its buffers, program and draws
    kite::Renderer* renderer = kite::Director::getInstance()->getRenderer(); // its window test
};

// Main-thread time of the scene's own passes, printed without a target: every sprite moved and
// visited (commands queued, nothing drawn), then the queue dropped outside the timing.
void BM_SpritesMovedAndVisited(benchmark::State& state) {
    if (!Target::get().use()) return state.SkipWithError("no headless GL context");
    SpriteScene scene(static_cast<int>(state.range(0)), false);
    int64_t frame = 0;
    for (auto _ : state) {
        scene.moveAndVisit(++frame);
        state.PauseTiming();
        scene.renderer.clean();
        state.ResumeTiming();
    }
    state.counters["items"] = scene.count;
}
BENCHMARK(BM_SpritesMovedAndVisited)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// Main-thread time of the render of the queued frame (its copy, upload and draw calls), the move
// and visit outside the timing; printed without a target.
void BM_SpritesRenderedAfterVisit(benchmark::State& state) {
    if (!Target::get().use()) return state.SkipWithError("no headless GL context");
    SpriteScene scene(static_cast<int>(state.range(0)), false);
    int64_t frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.moveAndVisit(++frame);
        glClear(GL_COLOR_BUFFER_BIT);
        state.ResumeTiming();
        scene.renderer.render();
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["items"] = scene.count;
}
BENCHMARK(BM_SpritesRenderedAfterVisit)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The sprite count is the benchmark's argument.
template <typename Frame, typename... Args>
void runFrames(benchmark::State& state, Args... args) {
    if (!Target::get().use()) return state.SkipWithError("no headless GL context");
    const int count = static_cast<int>(state.range(0));
    auto frame = std::make_unique<Frame>(count, args...);
    // One frame outside the timing: first uses of the program and buffers.
    int64_t n = 0;
    frame->draw(n);
    glFinish();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        frame->draw(++n);
        glFinish();
    }
    state.counters["items"] = count;
    // The renderer's draw calls for the quad commands; the batch node's one command is not counted.
    if (frame->batches() > 0) state.counters["batches"] = double(frame->batches());
}

void BM_SpriteFloorOneDraw(benchmark::State& state) {
    runFrames<OneDrawFrame>(state);
}
BENCHMARK(BM_SpriteFloorOneDraw)->Arg(10000)->Arg(50000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_SpritesSelfRendering(benchmark::State& state) {
    runFrames<SpriteScene>(state, false);
}
BENCHMARK(BM_SpritesSelfRendering)->Arg(10000)->Arg(50000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_SpritesInBatchNode(benchmark::State& state) {
    runFrames<SpriteScene>(state, true);
}
BENCHMARK(BM_SpritesInBatchNode)->Arg(10000)->Arg(50000)->UseRealTime()->Unit(benchmark::kMillisecond);

constexpr int kFramesPerStep = 4;

// A candidate's frames and its floor's in the same rounds, each on its own sprites; the sprite
// count is the benchmark's argument, and the candidate's own arguments follow it.
template <typename Candidate, typename Floor, typename... Args>
void pairedFrames(benchmark::State& state, Args... candidateArgs) {
    if (!Target::get().use()) return state.SkipWithError("no headless GL context");
    const int count = static_cast<int>(state.range(0));
    Candidate candidate(count, candidateArgs...);
    Floor floor(count);
    int64_t candidateFrame = 0, floorFrame = 0;
    const auto frames = [](auto& frame, int64_t& n) {
        return kite::bench::wallSeconds([&] {
            for (int k = 0; k < kFramesPerStep; ++k) {
                glClear(GL_COLOR_BUFFER_BIT);
                frame.draw(++n);
                glFinish();
            }
        });
    };
    kite::bench::PairedRounds rounds([&] { return frames(candidate, candidateFrame); },
                                     [&] { return frames(floor, floorFrame); });
    // One round outside the timing: first uses of the programs and buffers.
    rounds.run(state, double(count) * kFramesPerStep, 1);
}

// Both sprite counts, nine paired rounds each.
void pairedCounts(benchmark::internal::Benchmark* b) {
    b->Arg(10000)->Arg(50000)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
}

void BM_SpritesSelfRenderingVsFloor(benchmark::State& state) {
    pairedFrames<SpriteScene, OneDrawFrame>(state, false);
}
BENCHMARK(BM_SpritesSelfRenderingVsFloor)->Apply(pairedCounts);

void BM_SpritesInBatchNodeVsFloor(benchmark::State& state) {
    pairedFrames<SpriteScene, OneDrawFrame>(state, true);
}
BENCHMARK(BM_SpritesInBatchNodeVsFloor)->Apply(pairedCounts);

// The self-rendering sprites against the same work written by hand, and that against the floor
// (printed), so that what the engine adds shows apart from what the work costs.
void BM_SpritesSelfRenderingVsHandScene(benchmark::State& state) {
    pairedFrames<SpriteScene, HandSceneFrame>(state, false);
}
BENCHMARK(BM_SpritesSelfRenderingVsHandScene)->Apply(pairedCounts);

void BM_HandSceneVsFloor(benchmark::State& state) {
    pairedFrames<HandSceneFrame, OneDrawFrame>(state);
}
BENCHMARK(BM_HandSceneVsFloor)->Apply(pairedCounts);

// At both counts: self-rendering sprites within 1.15 of the scene by hand, their ratio to the
// floor of quads printed beside it; the batch node within 1.5 of that floor.
bool addSpriteTargets(const char* count) {
    const std::string suffix = std::string("/") + count + "/iterations:9/manual_time";
    return kite::bench::addRatioTarget({"BM_SpritesSelfRenderingVsHandScene" + suffix, "", 1.15, 0, true}) &&
           kite::bench::addPrintedRatio("BM_SpritesSelfRenderingVsFloor" + suffix) &&
           kite::bench::addPrintedRatio("BM_HandSceneVsFloor" + suffix) &&
           kite::bench::addRatioTarget({"BM_SpritesInBatchNodeVsFloor" + suffix, "", 1.5, 0, true});
}

const bool kSpriteTargets = addSpriteTargets("10000") && addSpriteTargets("50000");

} // namespace sprite_bench
