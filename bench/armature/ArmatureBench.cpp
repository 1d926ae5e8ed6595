// Armatures: a frame of 100 playing armatures of 50 bones (1,000 paused ones beside them), every
// armature updated by 1/60 s (time lines, tweens, bone transforms) and the tree visited and
// rendered, beside the floor: the same key frames interpolated and composed into the same
// matrices in a flat loop, the same quads drawn through one atlas. And the JSON reader: a 1 MB
// armature file parsed into records beside RapidJSON building its node tree of the same text,
// and 20 such files loaded on the loader thread with the longest main-thread frame printed.
// The JSON reader's floor is the bare parse and the file's records made and released by hand
// (60 movements of 50 tracks of 6 key frames, from one arena as a load makes them): any reader
// must make them, and they alone cost about half the bare parse, which builds none. The old
// figure, beside the bare parse alone, is still printed, without a target.
#include "2d/sprites/SpriteFrame.h"
#include "2d/sprites/SpriteFrameCache.h"
#include "document/Json.h"

#include "armature/Armature.h"
#include "armature/ArmatureDataManager.h"
#include "armature/ArmatureTransform.h"
#include "armature/DataReaderHelper.h"
#include "armature/RecordArena.h"
#include "base/AutoreleasePool.h"
#include "base/Scheduler.h"
#include "core/Director.h"
#include "core/Node.h"
#include "harness/HeadlessTarget.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Image.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace armature_bench {

constexpr int kPlaying = 100;
constexpr int kPaused = 1000;
constexpr int kBones = 50;
constexpr int kFrames = 60;

// Bone b: a child of the root bone, keyed from (b % 10 * 3, b / 10 * 4), skew 0 to the same
// place moved by (2, 2) and turned by (30 + b) degrees over 60 frames.
float turnOf(int bone) {
    return (30.0f + float(bone)) * 0.017453292f;
}

kite::studio::FrameData* keyFrame(int bone, int index, bool last) {
    auto* frame = new kite::studio::FrameData();
    frame->frameIndex = index;
    frame->x = float(bone % 10 * 3) + (last ? 2 : 0);
    frame->y = float(bone / 10 * 4) + (last ? 2 : 0);
    frame->skewX = last ? turnOf(bone) : 0;
    frame->skewY = last ? -turnOf(bone) : 0;
    return frame;
}

// The description "bench" in the cache and the frame "bench.png" (6 x 6 of a white texture).
void describe() {
    kite::studio::ArmatureDataManager* cache = kite::studio::ArmatureDataManager::getInstance();
    if (cache->getArmatureData("bench")) return;
    std::vector<unsigned char> white(16 * 16 * 4, 255);
    auto* image = new kite::Image();
    image->initWithRawData(white.data(), ssize_t(white.size()), 16, 16, 8);
    kite::Texture2D* texture =
        kite::Director::getInstance()->getTextureCache()->addImage(image, "armature-bench");
    image->release();
    kite::SpriteFrameCache::getInstance()->addSpriteFrame(
        kite::SpriteFrame::createWithTexture(texture, kite::Rect(0, 0, 6, 6)), "bench.png");

    auto* armature = new kite::studio::ArmatureData();
    armature->name = "bench";
    auto* movement = new kite::studio::MovementData();
    movement->name = "wave";
    movement->duration = kFrames + 1;
    movement->durationTween = kFrames;
    for (int b = 0; b < kBones; ++b) {
        auto* bone = new kite::studio::BoneData();
        bone->name = b == 0 ? "root" : "b" + std::to_string(b);
        if (b) bone->parentName = "root";
        auto* display = new kite::studio::SpriteDisplayData();
        display->displayName = "bench.png";
        bone->addDisplayData(display);
        display->release();
        armature->addBoneData(bone);
        bone->release();
        auto* track = new kite::studio::MovementBoneData();
        track->name = bone->name;
        for (int k = 0; k < 2; ++k) {
            kite::studio::FrameData* frame = keyFrame(b, k * kFrames, k == 1);
            track->addFrameData(frame);
            frame->release();
        }
        movement->addMovementBoneData(track);
        track->release();
    }
    auto* animation = new kite::studio::AnimationData();
    animation->name = "bench";
    animation->addMovement(movement);
    movement->release();
    cache->addArmatureData("bench", armature);
    cache->addAnimationData("bench", animation);
    armature->release();
    animation->release();
}

kite::Vec2 placeOf(int s) {
    return kite::Vec2(float(s % 10) * 110 + 20, float(s / 10) * 60 + 20);
}

struct ArmatureFrame {
    ArmatureFrame() {
        describe();
        kite::AutoreleasePool pool;
        root = kite::Node::create();
        root->retain();
        for (int s = 0; s < kPlaying + kPaused; ++s) {
            kite::studio::Armature* armature = kite::studio::Armature::create("bench");
            if (!armature) return;
            armature->setPosition(s < kPlaying ? placeOf(s) : kite::Vec2(-100, -100));
            armature->getAnimation()->play("wave");
            armature->getAnimation()->gotoAndPlay(s % kFrames);
            if (s >= kPlaying) armature->getAnimation()->pause();
            root->addChild(armature);
            armatures.push_back(armature);
        }
        renderer.initGLView();
    }
    ~ArmatureFrame() { root->release(); }

    bool ready() const { return int(armatures.size()) == kPlaying + kPaused; }

    void draw() {
        for (kite::studio::Armature* armature : armatures) armature->update(kite::bench::kFrameSeconds);
        root->visit(&renderer, kite::Mat4::IDENTITY, kite::Node::FLAGS_TRANSFORM_DIRTY);
        renderer.render();
    }

    kite::Node* root = nullptr;
    std::vector<kite::studio::Armature*> armatures;
    kite::Renderer renderer;
};

// The floor: per bone of a playing armature the two key frames interpolated, composed under the
// root into a matrix, the quad's corners carried through it; the paused armatures' quads, filled
// once, drawn with them through one atlas.
struct FloorFrame {
    FloorFrame() {
        describe();
        texture = kite::Director::getInstance()->getTextureCache()->getTextureForKey("armature-bench");
        atlas = kite::TextureAtlas::create(texture, (kPlaying + kPaused) * kBones);
        atlas->retain();
        for (int s = 0; s < kPlaying; ++s) frames.push_back(float(s % kFrames));
        fill(kPlaying, kPlaying + kPaused);
        state = kite::GLProgramState::getOrCreateWithGLProgramName(
            kite::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    }
    ~FloorFrame() { atlas->release(); }

    bool ready() const { return atlas != nullptr; }

    void draw() {
        fill(0, kPlaying);
        atlas->increaseTotalQuadsWith((kPlaying + kPaused) * kBones - atlas->getTotalQuads());
        state->apply(kite::Mat4::IDENTITY);
        kite::GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        atlas->drawQuads();
    }

    // The quads of armatures first to last, the playing ones a frame further each time.
    void fill(int first, int last) {
        kite::TexturedQuad* quads = atlas->getQuads();
        kite::studio::BaseData record;
        kite::Mat4 matrix;
        for (int s = first; s < last; ++s) {
            float frame = float(s % kFrames);
            if (s < kPlaying) frame = frames[size_t(s)] = std::fmod(frames[size_t(s)] + 1, float(kFrames));
            const float t = frame / float(kFrames);
            const kite::Vec2 place = s < kPlaying ? placeOf(s) : kite::Vec2(-100, -100);
            float rootX = 0, rootY = 0;
            for (int b = 0; b < kBones; ++b) {
                record.x = float(b % 10 * 3) + 2 * t;
                record.y = float(b / 10 * 4) + 2 * t;
                record.skewX = turnOf(b) * t;
                record.skewY = -record.skewX;
                if (b == 0) {
                    rootX = record.x;
                    rootY = record.y;
                } else {
                    record.x += rootX;
                    record.y += rootY;
                }
                kite::studio::ArmatureTransform::recordToMatrix(record, matrix);
                kite::TexturedQuad& q = quads[s * kBones + b];
                const float corners[4][2] = {{-3, -3}, {-3, 3}, {3, 3}, {3, -3}};
                kite::QuadVertex* vertices[4] = {&q.bl, &q.tl, &q.tr, &q.br};
                for (int k = 0; k < 4; ++k) {
                    const float x = corners[k][0], y = corners[k][1];
                    vertices[k]->vertices =
                        kite::Vec3(matrix.m[0] * x + matrix.m[4] * y + matrix.m[12] + place.x,
                                   matrix.m[1] * x + matrix.m[5] * y + matrix.m[13] + place.y, 0);
                    vertices[k]->colors = kite::Color4B(255, 255, 255, 255);
                    vertices[k]->texCoords = {float(k / 2) * 0.375f, float(k % 2) * 0.375f};
                }
            }
        }
    }

    kite::Texture2D* texture = nullptr;
    kite::TextureAtlas* atlas = nullptr;
    kite::GLProgramState* state = nullptr;
    std::vector<float> frames;
};

template <typename Frame>
void runFrames(benchmark::State& state) {
    if (!kite::bench::frameTarget().use()) return state.SkipWithError("no headless GL context");
    auto frame = std::make_unique<Frame>();
    if (!frame->ready()) return state.SkipWithError("armatures not made");
    frame->draw();
    glFinish();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        frame->draw();
        glFinish();
    }
}

void BM_ArmatureFloorFlatLoop(benchmark::State& state) {
    runFrames<FloorFrame>(state);
}
BENCHMARK(BM_ArmatureFloorFlatLoop)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ArmaturesPlaying(benchmark::State& state) {
    runFrames<ArmatureFrame>(state);
}
BENCHMARK(BM_ArmaturesPlaying)->UseRealTime()->Unit(benchmark::kMillisecond);

// About 1 MB of armature JSON: one armature of 50 bones and movements of key frames.
const std::string& bigJson() {
    static const std::string text = [] {
        std::ostringstream json;
        json << "{\"armature_data\": [{\"name\": \"big\", \"version\": 0.3, \"bone_data\": [";
        for (int b = 0; b < kBones; ++b)
            json << (b ? "," : "") << "{\"name\": \"b" << b << "\", \"x\": " << b << ", \"y\": 2.5"
                 << ", \"display_data\": [{\"displayType\": 0, \"name\": \"p.png\", \"skin_data\": [{\"x\": "
                    "1}]}]}";
        json << "]}], \"animation_data\": [{\"name\": \"big\", \"mov_data\": [";
        for (int m = 0; m < 60; ++m) {
            json << (m ? "," : "") << "{\"name\": \"m" << m << "\", \"dr\": 60, \"mov_bone_data\": [";
            for (int b = 0; b < kBones; ++b) {
                json << (b ? "," : "") << "{\"name\": \"b" << b << "\", \"frame_data\": [";
                for (int f = 0; f < 6; ++f)
                    json << (f ? "," : "") << "{\"fi\": " << f * 10 << ", \"x\": " << f * 1.5
                         << ", \"kX\": 0.25, \"cX\": 1.1, \"twE\": 1}";
                json << "]}";
            }
            json << "]}";
        }
        json << "]}]}";
        return json.str();
    }();
    return text;
}

void BM_ArmatureJsonReader(benchmark::State& state) {
    const std::string& text = bigJson();
    for (auto _ : state) {
        kite::studio::ParseContext context;
        context.filename = "big.json";
        kite::studio::DataReaderHelper::parseJsonData(text, &context);
        kite::studio::ArmatureDataManager::getInstance()->removeArmatureFileInfo("big.json");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ArmatureJsonReader)->Unit(benchmark::kMillisecond);

void BM_ArmatureJsonBareParser(benchmark::State& state) {
    const std::string& text = bigJson();
    for (auto _ : state) {
        rapidjson::Document document;
        // The flags the reader parses with.
        benchmark::DoNotOptimize(kite::studio::parseJson(document, text));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ArmatureJsonBareParser)->Unit(benchmark::kMillisecond);

// 20 files of 1 MB queued at once and applied by the scheduler: the longest main-thread step.
void BM_ArmatureJsonLoadedAsync(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kite-armature-bench";
    std::filesystem::create_directories(folder);
    std::vector<std::string> files;
    for (int i = 0; i < 20; ++i) {
        files.push_back((folder / ("big" + std::to_string(i) + ".json")).string());
        std::ofstream(files.back()) << bigJson();
    }
    double longest = 0;
    kite::Scheduler* scheduler = kite::Director::getInstance()->getScheduler();
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (const std::string& file : files)
            kite::studio::ArmatureDataManager::getInstance()->addArmatureFileInfoAsync(file, nullptr,
                                                                                       nullptr);
        longest = std::max(
            longest,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / 20);
        while (kite::studio::DataReaderHelper::getInstance()->getPendingCount() > 0) {
            start = std::chrono::steady_clock::now();
            scheduler->update(kite::bench::kFrameSeconds);
            longest = std::max(
                longest,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (const std::string& file : files)
            kite::studio::ArmatureDataManager::getInstance()->removeArmatureFileInfo(file);
    }
    state.counters["longestMainThreadStepMs"] = longest;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ArmatureJsonLoadedAsync)->Unit(benchmark::kMillisecond)->Iterations(2);

// Both sides in interleaved rounds by process CPU time (the software rasteriser's threads count).
void BM_ArmaturesPlayingVsFloor(benchmark::State& state) {
    if (!kite::bench::frameTarget().use()) return state.SkipWithError("no headless GL context");
    auto armatures = std::make_unique<ArmatureFrame>();
    auto floor = std::make_unique<FloorFrame>();
    if (!armatures->ready() || !floor->ready()) return state.SkipWithError("armatures not made");
    auto timed = [](auto& frame) {
        const double start = kite::bench::processCpuSeconds();
        glClear(GL_COLOR_BUFFER_BIT);
        frame->draw();
        glFinish();
        return kite::bench::processCpuSeconds() - start;
    };
    timed(armatures);
    timed(floor);
    kite::bench::PairedRounds rounds([&] { return timed(armatures); }, [&] { return timed(floor); });
    rounds.run(state, 1);
}
BENCHMARK(BM_ArmaturesPlayingVsFloor)->Iterations(8)->UseManualTime()->Unit(benchmark::kMillisecond);

// The reader's step: the file read into the cache and removed again.
double readerStep() {
    const double start = kite::bench::threadCpuSeconds();
    kite::studio::ParseContext context;
    context.filename = "big.json";
    kite::studio::DataReaderHelper::parseJsonData(bigJson(), &context);
    kite::studio::ArmatureDataManager::getInstance()->removeArmatureFileInfo("big.json");
    return kite::bench::threadCpuSeconds() - start;
}

double bareParse() {
    const double start = kite::bench::threadCpuSeconds();
    rapidjson::Document document;
    benchmark::DoNotOptimize(kite::studio::parseJson(document, bigJson()));
    return kite::bench::threadCpuSeconds() - start;
}

// The records of bigJson() by hand, filed by name as the reader files them.
double recordsByHand() {
    const double start = kite::bench::threadCpuSeconds();
    {
        kite::studio::RecordArena arena;
        auto* animation = new kite::studio::AnimationData();
        animation->name = "big";
        for (int m = 0; m < 60; ++m) {
            auto* movement = new kite::studio::MovementData();
            movement->name = "m" + std::to_string(m);
            movement->duration = 60;
            movement->movementBoneDataDic.reserve(kBones);
            for (int b = 0; b < kBones; ++b) {
                auto* track = new kite::studio::MovementBoneData();
                track->name = "b" + std::to_string(b);
                track->frameList.reserve(6);
                for (int f = 0; f < 6; ++f) {
                    auto* frame = new kite::studio::FrameData();
                    frame->frameIndex = f * 10;
                    frame->x = float(f) * 1.5f;
                    frame->skewX = 0.25f;
                    frame->scaleX = 1.1f;
                    frame->tweenEasing = 1;
                    track->addFrameData(frame);
                    frame->release();
                }
                movement->addMovementBoneData(track);
                track->release();
            }
            animation->addMovement(movement);
            movement->release();
        }
        animation->release();
    }
    return kite::bench::threadCpuSeconds() - start;
}

// Printed without a target: the bare parse builds no records.
void BM_ArmatureJsonReaderVsBareParser(benchmark::State& state) {
    kite::bench::PairedRounds rounds(readerStep, bareParse);
    rounds.run(state, 1);
}
BENCHMARK(BM_ArmatureJsonReaderVsBareParser)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ArmatureJsonReaderVsParseAndRecords(benchmark::State& state) {
    kite::bench::PairedRounds rounds(readerStep, [] { return bareParse() + recordsByHand(); });
    rounds.run(state, 1);
}
BENCHMARK(BM_ArmatureJsonReaderVsParseAndRecords)
    ->Iterations(6)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

const bool kArmatureTargets =
    kite::bench::addRatioTarget({"BM_ArmaturesPlayingVsFloor/iterations:8/manual_time", "", 2.0, 0, true}) &&
    kite::bench::addRatioTarget(
        {"BM_ArmatureJsonReaderVsParseAndRecords/iterations:6/manual_time", "", 1.5, 0, true});

} // namespace armature_bench
