// A frame of 100 animated skeletons of 50 slots each (one bone per slot, every bone keyed in
// rotation and translation) in a 1136 x 640 headless target: every node updated by 1/60 s
// (skeleton clock, animation state, pose, world transforms), then the tree visited and rendered.
// The floor does the same world transforms and quad fills in a flat loop over plain arrays and
// draws them through one texture atlas. The target's floor draws those poses as the nodes must,
// one draw per skeleton from its own page atlas with its placement in the program's uniforms; the
// flat loop beside it shows what the per-node draw costs apart from posing. A last figure puts the slots on three
// pages in turn, and prints the batches and draw calls that costs.
#include "base/AutoreleasePool.h"
#include "core/Director.h"
#include "core/Node.h"
#include "harness/HeadlessTarget.h"
#include "harness/Targets.h"
#include "math/Mat4.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Image.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"
#include "renderer/TexturedQuad.h"
#include "skeleton/SkeletonAnimation.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace skeleton_bench {

constexpr int kSkeletons = 100;
constexpr int kSlots = 50;
constexpr float kDegrees = 3.14159265f / 180;

// Key values of bone i: rotation 0 -> 30 + i over 1 s, translation (i % 10 * 3, i / 10 * 4) -> +2.
float keyedRotation(int bone, float time) {
    return (30.0f + float(bone)) * time;
}

const std::filesystem::path& folder() {
    static const std::filesystem::path path = std::filesystem::temp_directory_path() / "kite-skeleton-bench";
    return path;
}

// The page images, atlas files and skeleton file, written once.
void writeFiles() {
    static bool written = false;
    if (written) return;
    written = true;
    std::filesystem::create_directories(folder());
    std::vector<unsigned char> white(16 * 16 * 4, 255);
    for (int page = 0; page < 3; ++page) {
        kite::Image image;
        image.initWithRawData(white.data(), ssize_t(white.size()), 16, 16, 8);
        image.saveToFile((folder() / ("page" + std::to_string(page) + ".png")).string(), false);
    }
    for (int pages : {1, 3}) {
        std::ofstream atlas(folder() / ("pages" + std::to_string(pages) + ".atlas"));
        for (int page = 0; page < pages; ++page)
            atlas << "page" << page << ".png\nsize: 16,16\nfilter: Nearest,Nearest\nregion" << page
                  << "\n  xy: 0, 0\n  size: 8, 8\n\n";
    }
    for (int pages : {1, 3}) {
        std::ofstream json(folder() / ("skeleton" + std::to_string(pages) + ".json"));
        json << "{ \"bones\": [ { \"name\": \"root\" }";
        for (int i = 0; i < kSlots; ++i)
            json << ", { \"name\": \"b" << i << "\", \"parent\": \"root\", \"x\": " << i % 10 * 3
                 << ", \"y\": " << i / 10 * 4 << " }";
        json << " ], \"slots\": [ ";
        for (int i = 0; i < kSlots; ++i)
            json << (i ? ", " : "") << "{ \"name\": \"s" << i << "\", \"bone\": \"b" << i
                 << "\", \"attachment\": \"a\" }";
        json << " ], \"skins\": { \"default\": { ";
        for (int i = 0; i < kSlots; ++i)
            json << (i ? ", " : "") << "\"s" << i << "\": { \"a\": { \"name\": \"region" << i % pages
                 << "\", \"width\": 6, \"height\": 6 } }";
        json << " } }, \"animations\": { \"wave\": { \"bones\": { ";
        for (int i = 0; i < kSlots; ++i)
            json << (i ? ", " : "") << "\"b" << i
                 << "\": { \"rotate\": [ { \"time\": 0, \"angle\": 0 }, { \"time\": 1, "
                 << "\"angle\": " << keyedRotation(i, 1)
                 << " } ], \"translate\": [ { \"time\": 0, \"x\": 0, \"y\": 0 }, "
                 << "{ \"time\": 1, \"x\": 2, \"y\": 2 } ] }";
        json << " } } } }\n";
    }
}

kite::Vec2 placeOf(int s) {
    return kite::Vec2(float(s % 10) * 110 + 20, float(s / 10) * 60 + 20);
}

struct SkeletonFrame {
    explicit SkeletonFrame(int pages) {
        writeFiles();
        kite::AutoreleasePool pool;
        root = kite::Node::create();
        root->retain();
        const std::string name = std::to_string(pages);
        for (int s = 0; s < kSkeletons; ++s) {
            auto* node = spine::SkeletonAnimation::createWithFile(
                (folder() / ("skeleton" + name + ".json")).string(),
                (folder() / ("pages" + name + ".atlas")).string(), 1);
            if (!node) continue;
            node->setPosition(placeOf(s));
            node->setAnimation(0, "wave", true);
            node->update(float(s) / kSkeletons);
            root->addChild(node);
            nodes.push_back(node);
        }
        renderer.initGLView();
    }
    ~SkeletonFrame() { root->release(); }

    bool ready() const { return int(nodes.size()) == kSkeletons; }
    // The renderer's statistics of the last frame.
    ssize_t batches() const { return renderer.getDrawnBatches(); }
    ssize_t quads() const { return renderer.getDrawnVertices() / 6; }

    void draw() {
        for (spine::SkeletonAnimation* node : nodes) node->update(kite::bench::kFrameSeconds);
        root->visit(&renderer, kite::Mat4::IDENTITY, kite::Node::FLAGS_TRANSFORM_DIRTY);
        renderer.render();
    }

    kite::Node* root = nullptr;
    std::vector<spine::SkeletonAnimation*> nodes; // held by the root
    kite::Renderer renderer;
};

// The quads of one skeleton's slots at time, straight from the keys, moved by offset.
void fillPose(kite::TexturedQuad* quads, float time, kite::Vec2 offset) {
    for (int b = 0; b < kSlots; ++b) {
        const float radians = keyedRotation(b, time) * kDegrees;
        const float c = std::cos(radians), n = std::sin(radians);
        const float x = float(b % 10 * 3) + 2 * time + offset.x, y = float(b / 10 * 4) + 2 * time + offset.y;
        kite::TexturedQuad& q = quads[b];
        const float corners[4][2] = {{-3, -3}, {-3, 3}, {3, 3}, {3, -3}};
        kite::QuadVertex* vertices[4] = {&q.bl, &q.tl, &q.tr, &q.br};
        const float uvs[4][2] = {{0, 0.5f}, {0, 0}, {0.5f, 0}, {0.5f, 0.5f}};
        for (int k = 0; k < 4; ++k) {
            vertices[k]->vertices = kite::Vec3(corners[k][0] * c - corners[k][1] * n + x,
                                               corners[k][0] * n + corners[k][1] * c + y, 0);
            vertices[k]->colors = kite::Color4B(255, 255, 255, 255);
            vertices[k]->texCoords = {uvs[k][0], uvs[k][1]};
        }
    }
}

// The floor: the same poses computed straight from the keys, world transforms and quads in a
// flat loop, all quads drawn through one texture atlas.
struct FloorFrame {
    FloorFrame() {
        writeFiles();
        texture =
            kite::Director::getInstance()->getTextureCache()->addImage((folder() / "page0.png").string());
        atlas = kite::TextureAtlas::create(texture, kSkeletons * kSlots);
        atlas->retain();
        state = kite::GLProgramState::getOrCreateWithGLProgramName(
            kite::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
        for (int s = 0; s < kSkeletons; ++s) times.push_back(float(s) / kSkeletons);
    }
    ~FloorFrame() { atlas->release(); }

    bool ready() const { return atlas != nullptr; }
    ssize_t batches() const { return 1; }
    ssize_t quads() const { return atlas->getTotalQuads(); }

    void draw() {
        kite::TexturedQuad* quads = atlas->getQuads();
        for (int s = 0; s < kSkeletons; ++s) {
            float& time = times[size_t(s)];
            time = std::fmod(time + kite::bench::kFrameSeconds, 1.0f);
            fillPose(quads + s * kSlots, time, placeOf(s));
        }
        atlas->increaseTotalQuadsWith(kSkeletons * kSlots - atlas->getTotalQuads());
        state->apply(kite::Mat4::IDENTITY);
        kite::GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        atlas->drawQuads();
    }

    kite::Texture2D* texture = nullptr;
    kite::TextureAtlas* atlas = nullptr;
    kite::GLProgramState* state = nullptr;
    std::vector<float> times;
};

// The floor's poses drawn as the nodes draw them: per skeleton its own atlas of the page, the
// program's uniforms set from its placement, one draw.
struct PerNodeFloorFrame {
    PerNodeFloorFrame() {
        writeFiles();
        texture =
            kite::Director::getInstance()->getTextureCache()->addImage((folder() / "page0.png").string());
        for (int s = 0; s < kSkeletons; ++s) {
            atlases.push_back(kite::TextureAtlas::create(texture, 64));
            atlases.back()->retain();
            times.push_back(float(s) / kSkeletons);
        }
        program = kite::GLProgramState::getOrCreateWithGLProgramName(
                      kite::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR)
                      ->getGLProgram();
    }
    ~PerNodeFloorFrame() {
        for (auto* atlas : atlases) atlas->release();
    }

    bool ready() const { return program != nullptr; }
    ssize_t batches() const { return kSkeletons; }
    ssize_t quads() const { return kSkeletons * kSlots; }

    void draw() {
        for (int s = 0; s < kSkeletons; ++s) {
            float& time = times[size_t(s)];
            time = std::fmod(time + kite::bench::kFrameSeconds, 1.0f);
            kite::TextureAtlas* atlas = atlases[size_t(s)];
            fillPose(atlas->getQuads(), time, kite::Vec2::ZERO);
            atlas->increaseTotalQuadsWith(kSlots - atlas->getTotalQuads());
            kite::Mat4 place;
            kite::Mat4::createTranslation(placeOf(s).x, placeOf(s).y, 0, &place);
            program->use();
            program->setUniformsForBuiltins(place);
            kite::GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            atlas->drawQuads();
        }
    }

    kite::Texture2D* texture = nullptr;
    std::vector<kite::TextureAtlas*> atlases;
    kite::GLProgram* program = nullptr;
    std::vector<float> times;
};

template <typename Frame, typename... Args>
void runFrames(benchmark::State& state, Args... args) {
    if (!kite::bench::frameTarget().use()) return state.SkipWithError("no headless GL context");
    auto frame = std::make_unique<Frame>(args...);
    if (!frame->ready()) return state.SkipWithError("skeleton files not loaded");
    frame->draw();
    glFinish();
    double batches = 0, quads = 0;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        frame->draw();
        glFinish();
        batches += double(frame->batches());
        quads += double(frame->quads());
    }
    // One glDrawElements per batch at these sizes.
    state.counters["batches"] = batches / double(state.iterations());
    state.counters["drawCalls"] = batches / double(state.iterations());
    state.counters["quads"] = quads / double(state.iterations());
}

void BM_SkeletonFloorFlatLoop(benchmark::State& state) {
    runFrames<FloorFrame>(state);
}
BENCHMARK(BM_SkeletonFloorFlatLoop)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_SkeletonFloorPerNodeDraws(benchmark::State& state) {
    runFrames<PerNodeFloorFrame>(state);
}
BENCHMARK(BM_SkeletonFloorPerNodeDraws)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_SkeletonsOnePage(benchmark::State& state) {
    runFrames<SkeletonFrame>(state, 1);
}
BENCHMARK(BM_SkeletonsOnePage)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_SkeletonsThreePagesInTurn(benchmark::State& state) {
    runFrames<SkeletonFrame>(state, 3);
}
BENCHMARK(BM_SkeletonsThreePagesInTurn)->UseRealTime()->Unit(benchmark::kMillisecond);

const bool kSkeletonTargets =
    kite::bench::addRatioTarget({"BM_SkeletonsOnePage/real_time", "BM_SkeletonFloorPerNodeDraws/real_time", 1.5});

} // namespace skeleton_bench
