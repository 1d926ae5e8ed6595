// A frame of 50,000 sprites (one 8 x 8 quad command each) in a 1136 x 640 headless target, with 1,
// 10 and 100 materials in contiguous runs: the whole frame (queue, render, glFinish) against the
// floor of the same vertices drawn from one prebuilt buffer by one glDrawElements, and the time
// of queueing and rendering, whole and as the renderer's own share, against 40 ns per quad.
#include "Targets.h"
#include "base/Configuration.h"
#include "core/Director.h"
#include "math/Mat4.h"
#include "platform/linux/EGLView.h"
#include "renderer/DriverGLInfo.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/QuadCommand.h"
#include "renderer/Renderer.h"
#include "renderer/TexturedQuad.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1136;
constexpr int kHeight = 640;
constexpr int kQuads = 50000;
constexpr int kSide = 8;
constexpr int kColumns = kWidth / kSide;
constexpr int kRows = kHeight / kSide;

// The headless target, the Director's projection and one 8 x 8 texture per material, made once.
struct Scene {
    kite::EGLView* view = nullptr;
    kite::GLProgramState* state = nullptr;
    std::vector<GLuint> textures;

    static Scene& get() {
        static Scene scene;
        return scene;
    }

    bool ready() const { return view && state; }

    GLuint texture(int index) {
        while (static_cast<int>(textures.size()) <= index) {
            const auto shade = static_cast<uint8_t>(textures.size() * 37);
            std::vector<uint8_t> pixels(kSide * kSide * 4, 255);
            for (size_t i = 0; i < pixels.size(); i += 4) pixels[i] = shade;
            GLuint name = 0;
            glGenTextures(1, &name);
            kite::GL::bindTexture2D(name);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         pixels.data());
            textures.push_back(name);
        }
        return textures[static_cast<size_t>(index)];
    }

private:
    Scene() {
        view = kite::EGLView::create(kite::Rect(0, 0, kWidth, kHeight));
        if (!view) return;
        view->retain();
        kite::Configuration* configuration = kite::Configuration::getInstance();
        configuration->setGLInfoProvider(kite::DriverGLInfo::getInstance());
        configuration->gatherGPUInfo();
        kite::Director* director = kite::Director::getInstance();
        kite::Mat4 projection;
        kite::Mat4::createOrthographicOffCenter(0, kWidth, 0, kHeight, -1, 1, &projection);
        director->loadMatrix(kite::MatrixStackType::PROJECTION, projection);
        director->setWinSize(kite::Size(kWidth, kHeight));
        state = kite::GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP");
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0, 0, 0, 1);
    }
};

// The local quad every sprite shares, and where sprite i goes.
kite::TexturedQuad localQuad() {
    kite::TexturedQuad q;
    const kite::Color4B white(255, 255, 255, 255);
    q.tl = {kite::Vec3(0, kSide, 0), white, {0, 1}};
    q.bl = {kite::Vec3(0, 0, 0), white, {0, 0}};
    q.tr = {kite::Vec3(kSide, kSide, 0), white, {1, 1}};
    q.br = {kite::Vec3(kSide, 0, 0), white, {1, 0}};
    return q;
}

kite::Mat4 placement(int i) {
    kite::Mat4 m;
    kite::Mat4::createTranslation(float((i % kColumns) * kSide), float((i / kColumns) % kRows * kSide), 0,
                                  &m);
    return m;
}

// 50,000 sprites; sprite i has material i * materials / 50,000.
struct Sprites {
    explicit Sprites(int materials)
        : quad(localQuad()), commands(kQuads), transforms(kQuads), textures(kQuads) {
        Scene& scene = Scene::get();
        for (int i = 0; i < kQuads; ++i) {
            transforms[i] = placement(i);
            textures[i] = scene.texture(static_cast<int>(int64_t(i) * materials / kQuads));
        }
        renderer.initGLView();
    }

    // What each sprite's draw does in a frame.
    void queue() {
        kite::GLProgramState* state = Scene::get().state;
        for (int i = 0; i < kQuads; ++i) {
            commands[i].init(0, textures[i], state, kite::BlendFunc::ALPHA_PREMULTIPLIED, &quad, 1,
                             transforms[i]);
            renderer.addCommand(&commands[i]);
        }
    }

    kite::TexturedQuad quad;
    std::vector<kite::QuadCommand> commands;
    std::vector<kite::Mat4> transforms;
    std::vector<GLuint> textures;
    kite::Renderer renderer;
};

void BM_RendererFrame(benchmark::State& state) {
    if (!Scene::get().ready()) return state.SkipWithError("no headless GL context");
    auto sprites = std::make_unique<Sprites>(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        sprites->queue();
        sprites->renderer.render();
        glFinish();
    }
    state.counters["items"] = kQuads;
    state.counters["batches"] = double(sprites->renderer.getDrawnBatches());
}
BENCHMARK(BM_RendererFrame)->Arg(1)->Arg(10)->Arg(100)->UseRealTime()->Unit(benchmark::kMillisecond);

// Queueing alone: what the sprites' draw calls cost before render.
void BM_RendererQueue(benchmark::State& state) {
    if (!Scene::get().ready()) return state.SkipWithError("no headless GL context");
    auto sprites = std::make_unique<Sprites>(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        sprites->queue();
        state.PauseTiming();
        sprites->renderer.clean();
        state.ResumeTiming();
    }
    state.counters["items"] = kQuads;
}
BENCHMARK(BM_RendererQueue)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Queueing and rendering only; the GPU's work is finished outside the measured time. The second
// argument picks the upload: 0 mapped VAO buffer, 1 VAO without map-buffer, 2 no VAO.
void BM_RendererQueueFlush(benchmark::State& state) {
    if (!Scene::get().ready()) return state.SkipWithError("no headless GL context");
    kite::Configuration* configuration = kite::Configuration::getInstance();
    const int64_t path = state.range(1);
    if (path > 0) configuration->overrideCapability(kite::GLCapability::MAP_BUFFER, false);
    if (path > 1) configuration->overrideCapability(kite::GLCapability::VAO, false);
    auto sprites = std::make_unique<Sprites>(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        const auto start = std::chrono::steady_clock::now();
        sprites->queue();
        sprites->renderer.render();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        glFinish();
    }
    state.counters["items"] = kQuads;
    state.counters["batches"] = double(sprites->renderer.getDrawnBatches());
    sprites.reset();
    configuration->clearCapabilityOverrides();
}
BENCHMARK(BM_RendererQueueFlush)
    ->Args({1, 0})
    ->Args({10, 0})
    ->Args({100, 0})
    ->Args({1, 1})
    ->Args({1, 2})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The floor: the frame's vertices, already in world coordinates, in one buffer with 32-bit
// indices, drawn by one glDrawElements with the same program and texture.
struct PrebuiltFrame {
    PrebuiltFrame() {
        std::vector<kite::TexturedQuad> quads(kQuads, localQuad());
        std::vector<GLuint> indices;
        indices.reserve(kQuads * 6);
        for (int i = 0; i < kQuads; ++i) {
            const kite::Mat4 m = placement(i);
            for (kite::QuadVertex* v : {&quads[i].tl, &quads[i].bl, &quads[i].tr, &quads[i].br}) {
                v->vertices.x += m.m[12];
                v->vertices.y += m.m[13];
            }
            const GLuint base = GLuint(i) * 4;
            for (GLuint offset : {0u, 1u, 2u, 3u, 2u, 1u}) indices.push_back(base + offset);
        }
        indexCount = GLsizei(indices.size());
        glGenBuffers(2, buffers);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quads.size() * sizeof(kite::TexturedQuad)), quads.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLuint)), indices.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    ~PrebuiltFrame() { glDeleteBuffers(2, buffers); }

    // Submits the draw; the caller waits for it.
    void draw() const {
        Scene& scene = Scene::get();
        kite::GL::bindTexture2D(scene.texture(0));
        kite::GL::blendFunc(kite::BlendFunc::ALPHA_PREMULTIPLIED.src,
                            kite::BlendFunc::ALPHA_PREMULTIPLIED.dst);
        scene.state->apply(kite::Mat4::IDENTITY);
        kite::GL::enableVertexAttribs(kite::GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        constexpr GLsizei stride = sizeof(kite::QuadVertex);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(16));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    GLuint buffers[2] = {};
    GLsizei indexCount = 0;
};

void BM_FloorOneDraw(benchmark::State& state) {
    if (!Scene::get().ready()) return state.SkipWithError("no headless GL context");
    const PrebuiltFrame frame;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        frame.draw();
        glFinish();
    }
    state.counters["items"] = kQuads;
}
BENCHMARK(BM_FloorOneDraw)->UseRealTime()->Unit(benchmark::kMillisecond);

// Submitting the floor's one draw, without waiting: the driver's own share of a draw call.
void BM_FloorSubmit(benchmark::State& state) {
    if (!Scene::get().ready()) return state.SkipWithError("no headless GL context");
    const PrebuiltFrame frame;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        const auto start = std::chrono::steady_clock::now();
        frame.draw();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        glFinish();
    }
    state.counters["items"] = kQuads;
}
BENCHMARK(BM_FloorSubmit)->UseManualTime()->Unit(benchmark::kMillisecond);

// The renderer's own share of queue+flush: the software driver processes vertices on the calling
// thread inside glDrawElements, so each iteration also submits the floor's one draw of the same
// vertices and counts only the difference.
void BM_RendererOwnCost(benchmark::State& state) {
    if (!Scene::get().ready()) return state.SkipWithError("no headless GL context");
    auto sprites = std::make_unique<Sprites>(static_cast<int>(state.range(0)));
    const PrebuiltFrame frame;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        const auto start = Clock::now();
        sprites->queue();
        sprites->renderer.render();
        const auto rendered = Clock::now();
        glFinish();
        const auto floorStart = Clock::now();
        frame.draw();
        const auto floorEnd = Clock::now();
        glFinish();
        const double own =
            std::chrono::duration<double>((rendered - start) - (floorEnd - floorStart)).count();
        state.SetIterationTime(own > 0 ? own : 1e-9);
    }
    state.counters["items"] = kQuads;
}
BENCHMARK(BM_RendererOwnCost)
    ->Arg(1)
    ->Arg(100)
    ->Iterations(60)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Reports exactly 40 ns per quad: the bound on queueing and rendering.
void BM_RendererQueueFlushFloor40ns(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(40e-9 * kQuads);
    state.counters["items"] = kQuads;
}
BENCHMARK(BM_RendererQueueFlushFloor40ns)->UseManualTime()->Unit(benchmark::kMillisecond);

const bool kTargets =
    kite::bench::addRatioTarget({"BM_RendererFrame/1/real_time", "BM_FloorOneDraw/real_time", 1.3}) &&
    kite::bench::addRatioTarget({"BM_RendererOwnCost/1/iterations:60/manual_time",
                                 "BM_RendererQueueFlushFloor40ns/manual_time", 1.0});

} // namespace
