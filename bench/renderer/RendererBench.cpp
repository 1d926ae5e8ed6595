// A frame of 50,000 sprites (one 8 x 8 quad command each) in a 1136 x 640 headless target, with 1,
// 10 and 100 materials in contiguous runs: the whole frame (queue, render, glFinish) against the
// floor of the same vertices uploaded from one prebuilt array and drawn by one glDrawElements, and
// queueing and rendering on the main thread against a hand-written loop that makes the same GL
// calls. The targets are measured in interleaved rounds by CPU time (PairedRounds.h): most of a
// frame is the software rasteriser's threads, whose wall time on a loaded machine says more about
// the load than about the renderer.
#include "base/Configuration.h"
#include "core/Director.h"
#include "harness/HeadlessTarget.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"
#include "math/Mat4.h"
#include "platform/PlatformView.h"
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
#include <string>
#include <vector>

namespace renderer_bench {

constexpr int kQuads = 50000;
constexpr int kSide = 8;
constexpr int kColumns = kite::bench::kFrameWidth / kSide;
constexpr int kRows = kite::bench::kFrameHeight / kSide;

// The headless target and one 8 x 8 texture per material, made once. Other benchmarks make
// contexts of their own (and none shares objects), so every benchmark here makes the target
// current with `ready` before it draws.
struct Scene {
    kite::bench::HeadlessTarget target{kite::bench::kFrameWidth, kite::bench::kFrameHeight};
    kite::GLProgramState* state = nullptr;
    std::vector<GLuint> textures;

    static Scene& get() {
        static Scene scene;
        return scene;
    }

    bool ready() {
        if (!target.use()) return false;
        if (!state)
            state = kite::GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP");
        return state != nullptr;
    }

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

// A vertex buffer and an index buffer filled once; the quads' program, texture and blending.
struct QuadBuffers {
    QuadBuffers(const void* indices, size_t bytes) {
        glGenBuffers(2, names);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, names[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(bytes), indices, GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    ~QuadBuffers() { glDeleteBuffers(2, names); }
    QuadBuffers(const QuadBuffers&) = delete;
    QuadBuffers& operator=(const QuadBuffers&) = delete;

    // Sets the program's state and binds the index buffer; `upload` fills the vertex buffer.
    void bind(GLuint texture) const {
        kite::GL::bindTexture2D(texture);
        kite::GL::blendFunc(kite::BlendFunc::ALPHA_PREMULTIPLIED.src,
                            kite::BlendFunc::ALPHA_PREMULTIPLIED.dst);
        Scene::get().state->apply(kite::Mat4::IDENTITY);
        kite::GL::enableVertexAttribs(kite::GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, names[1]);
    }

    void upload(const kite::TexturedQuad* quads, size_t count) const {
        glBindBuffer(GL_ARRAY_BUFFER, names[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(count * sizeof(kite::TexturedQuad)), quads, GL_DYNAMIC_DRAW);
        constexpr GLsizei stride = sizeof(kite::QuadVertex);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(16));
    }

    static void unbind() {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    GLuint names[2] = {};
};

// The floor: the frame's vertices, already in world coordinates, uploaded into one buffer and
// drawn with 32-bit indices by one glDrawElements with the same program and texture. The upload
// is part of every frame: sprites move, so the renderer must send its vertices each frame too (a
// floor drawing from a buffer filled once skips 4.8 MB of copying per frame that the renderer
// cannot).
struct PrebuiltFrame {
    PrebuiltFrame() : quads(kQuads, localQuad()), buffers(makeIndices().data(), kQuads * 6 * sizeof(GLuint)) {
        for (int i = 0; i < kQuads; ++i) {
            const kite::Mat4 m = placement(i);
            for (kite::QuadVertex* v : {&quads[i].tl, &quads[i].bl, &quads[i].tr, &quads[i].br}) {
                v->vertices.x += m.m[12];
                v->vertices.y += m.m[13];
            }
        }
    }

    static std::vector<GLuint> makeIndices() {
        std::vector<GLuint> indices;
        indices.reserve(kQuads * 6);
        for (GLuint base = 0; base < GLuint(kQuads) * 4; base += 4)
            for (GLuint offset : {0u, 1u, 2u, 3u, 2u, 1u}) indices.push_back(base + offset);
        return indices;
    }

    // Submits the draw; the caller waits for it.
    void draw() const {
        buffers.bind(Scene::get().texture(0));
        buffers.upload(quads.data(), quads.size());
        glDrawElements(GL_TRIANGLES, kQuads * 6, GL_UNSIGNED_INT, nullptr);
        QuadBuffers::unbind();
    }

    std::vector<kite::TexturedQuad> quads;
    QuadBuffers buffers;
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

// One frame of the sprites through the renderer, waited for; the time is the CPU time of the
// whole process (the rasteriser's threads too).
// Where a side's frames go: the main thread's CPU share (queueing, batching and the driver's
// vertex work) and wall time, medians printed as figures beside the target.
struct FrameShares {
    std::vector<double> mainThread;
    std::vector<double> wall;

    template <typename Draw>
    double measure(Draw draw) {
        glFinish();
        const double start = kite::bench::processCpuSeconds();
        const double mainStart = kite::bench::threadCpuSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        glClear(GL_COLOR_BUFFER_BIT);
        draw();
        glFinish();
        wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count());
        mainThread.push_back(kite::bench::threadCpuSeconds() - mainStart);
        return kite::bench::processCpuSeconds() - start;
    }

    void report(benchmark::State& state, const char* prefix) const {
        state.counters[std::string(prefix) + "main_ns"] = kite::bench::median(mainThread) * 1e9 / kQuads;
        state.counters[std::string(prefix) + "wall_ns"] = kite::bench::median(wall) * 1e9 / kQuads;
    }
};

// Measured alone, the first vertex buffers of the process leave the renderer's frames 3 to 5 times
// as costly in CPU (same pixels, same draws); once a drawn buffer has been deleted they are not.
// One floor frame made, drawn and deleted first makes the figures independent of which benchmarks
// ran before.
void warmUpDriver() {
    const PrebuiltFrame frame;
    frame.draw();
    glFinish();
}

void BM_RendererFrameVsFloor(benchmark::State& state) {
    if (!Scene::get().ready()) return state.SkipWithError("no headless GL context");
    warmUpDriver();
    const PrebuiltFrame frame;
    auto sprites = std::make_unique<Sprites>(static_cast<int>(state.range(0)));
    FrameShares renderer, floor;
    kite::bench::PairedRounds rounds(
        [&] {
            return renderer.measure([&] {
                sprites->queue();
                sprites->renderer.render();
            });
        },
        [&] { return floor.measure([&] { frame.draw(); }); });
    rounds.run(state, kQuads);
    renderer.report(state, "");
    floor.report(state, "floor_");
}
BENCHMARK(BM_RendererFrameVsFloor)->Arg(1)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor of the renderer's own cost: the least code that sends the same sprites with the same
// GL calls. Each sprite's quad is copied and moved by its transform into one array, and every
// buffer fill is uploaded and drawn with the renderer's 16-bit indices, as the renderer does with
// one material.
struct HandBatcher {
    HandBatcher()
        : quads(kite::Renderer::VBO_SIZE),
          buffers(makeIndices().data(), kite::Renderer::INDEX_VBO_SIZE * sizeof(GLushort)) {}

    static std::vector<GLushort> makeIndices() {
        std::vector<GLushort> indices(kite::Renderer::INDEX_VBO_SIZE);
        kite::fillQuadIndices(indices.data(), kite::Renderer::VBO_SIZE);
        return indices;
    }

    void draw(const Sprites& sprites) {
        buffers.bind(sprites.textures[0]);
        size_t filled = 0;
        for (int i = 0; i < kQuads; ++i) {
            kite::TexturedQuad& q = quads[filled++];
            q = sprites.quad;
            const float* m = sprites.transforms[static_cast<size_t>(i)].m;
            for (kite::QuadVertex* v : {&q.tl, &q.bl, &q.tr, &q.br}) {
                const float x = v->vertices.x, y = v->vertices.y, z = v->vertices.z;
                v->vertices.x = m[0] * x + m[4] * y + m[8] * z + m[12];
                v->vertices.y = m[1] * x + m[5] * y + m[9] * z + m[13];
                v->vertices.z = m[2] * x + m[6] * y + m[10] * z + m[14];
            }
            if (filled == quads.size() || i + 1 == kQuads) {
                buffers.upload(quads.data(), filled);
                glDrawElements(GL_TRIANGLES, GLsizei(filled * 6), GL_UNSIGNED_SHORT, nullptr);
                filled = 0;
            }
        }
        QuadBuffers::unbind();
    }

    std::vector<kite::TexturedQuad> quads;
    QuadBuffers buffers;
};

// The main thread's CPU time of a step, the GPU's work finished outside it. The software driver
// transforms vertices on the calling thread inside glDrawElements, and both sides make the same
// draws, so the difference is the renderer's queueing and batching.
template <typename Step>
double mainThreadCpu(Step step) {
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    const double start = kite::bench::threadCpuSeconds();
    step();
    const double spent = kite::bench::threadCpuSeconds() - start;
    glFinish();
    return spent;
}

void BM_RendererOwnCostVsHandBatcher(benchmark::State& state) {
    if (!Scene::get().ready()) return state.SkipWithError("no headless GL context");
    warmUpDriver();
    auto sprites = std::make_unique<Sprites>(1);
    HandBatcher hand;
    kite::bench::PairedRounds rounds(
        [&] {
            return mainThreadCpu([&] {
                sprites->queue();
                sprites->renderer.render();
            });
        },
        [&] { return mainThreadCpu([&] { hand.draw(*sprites); }); });
    rounds.run(state, kQuads);
}
BENCHMARK(BM_RendererOwnCostVsHandBatcher)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

const bool kRendererTargets =
    kite::bench::addRatioTarget({"BM_RendererFrameVsFloor/1/iterations:30/manual_time", "", 1.3, 0, true}) &&
    kite::bench::addRatioTarget(
        {"BM_RendererOwnCostVsHandBatcher/iterations:30/manual_time", "", 1.3, 0, true});

} // namespace renderer_bench
