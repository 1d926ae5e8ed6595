// A scene of 1,000 sprite game objects read from JSON and from binary, each beside the same
// nodes, sprites and render components built by code with the same setters (the floor).
#include "2d/Sprite.h"
#include "HeadlessTarget.h"
#include "PairedRounds.h"
#include "Targets.h"
#include "base/AutoreleasePool.h"
#include "base/FileUtils.h"
#include "core/Node.h"
#include "renderer/Image.h"
#include "scene/ComRender.h"
#include "scene/SceneReader.h"
#include "support/StudioBinaryWriter.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kObjects = 1000;
constexpr const char* kImage = "kite-bench-scene.png";

// Members where the binary form looks for them: "classname" at 1, "gameobjects" at 12 (11 in the
// root), "components" at 13.
std::string fillers(int from, int to) {
    // The range is half open. fillers(2, 11) adds f2 to f10, nine members, so after "name" at 0
    // and "classname" at 1 the next member of the root lands at index 11.
    std::string text;
    for (int i = from; i < to; ++i) text += ", \"f" + std::to_string(i) + "\": 0";
    return text;
}

std::string sceneJson() {
    std::string json = R"({"name": "root", "classname": "CCNode")" + fillers(2, 11) + R"(, "gameobjects": [)";
    // The part that is equal for all objects is built once and left without its closing brace,
    // since the loop appends the members that vary. Here fillers(2, 12) adds ten members, one more
    // than in the root, which puts "gameobjects" at 12 and "components" at 13.
    const std::string object = R"({"name": "object", "classname": "CCNode")" + fillers(2, 12) +
                               R"(, "gameobjects": [], "components": [{"id": 0, "classname": "CCSprite",
        "name": "CCSprite", "f3": 0, "fileData": {"path": ")" +
                               std::string(kImage) + R"(", "plistFile": "", "resourceType": 0}}])";
    for (int i = 0; i < kObjects; ++i) {
        if (i) json += ",";
        // For i = 500 this gives x 20, y 180 and tag 501. sceneByCode() uses the same formulas, so
        // a change here must be made there too.
        json += object + R"(, "x": )" + std::to_string(i % 480) + R"(, "y": )" + std::to_string(i % 320) +
                R"(, "visible": 1, "objecttag": )" + std::to_string(i + 1) +
                R"(, "zorder": 0, "scalex": 1, "scaley": 1, "rotation": 0})";
    }
    // f12 and f14 only hold places: they put "Triggers" at 13, "components" at 15 and "objecttag"
    // at 16.
    return json + R"(], "f12": 0, "Triggers": [], "f14": 0, "components": [], "objecttag": 0})";
}

kite::Node* sceneByCode() {
    kite::Node* root = kite::Node::create();
    root->setTag(0);
    for (int i = 0; i < kObjects; ++i) {
        kite::Node* node = kite::Node::create();
        kite::Sprite* sprite = kite::Sprite::create(kImage);
        auto* render = kite::studio::ComRender::create(sprite, "CCSprite");
        root->addChild(node);
        node->setPosition(static_cast<float>(i % 480), static_cast<float>(i % 320));
        node->setVisible(true);
        node->setTag(i + 1);
        // Setters are called even for values such as 0 and 1, because the scene file names these
        // members as well and the floor must do the same work.
        node->setLocalZOrder(0);
        node->setScaleX(1);
        node->setScaleY(1);
        node->setRotation(0);
        node->addComponent(render);
    }
    return root;
}

template <typename F>
double timed(F&& f) {
    // The pool takes what f autoreleases. It is destroyed after the return value has been
    // computed, so the freeing of the scene is not part of the time.
    kite::AutoreleasePool pool;
    const double start = kite::bench::threadCpuSeconds();
    f();
    return kite::bench::threadCpuSeconds() - start;
}

// The resource folder, on the search paths, with the image and both scene files.
const std::string& resourceFolder() {
    // Runs once per process, so both benchmarks share one folder and the search path is added a
    // single time.
    static const std::string folder = [] {
        // The slash at the end is needed because the file names are appended to the path directly.
        std::string path = (std::filesystem::temp_directory_path() / "kite-bench-scene").string() + "/";
        std::filesystem::create_directories(path);
        std::vector<unsigned char> rgba(16 * 16 * 4, 200);
        kite::Image image;
        if (image.initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), 16, 16, 8))
            image.saveToFile(path + kImage, false);
        // Both files are made from this one string, so the JSON and the binary benchmark read the
        // same scene.
        const std::string json = sceneJson();
        std::ofstream(path + "kite-bench-scene.json", std::ios::binary) << json;
        const std::vector<unsigned char> binary = kite::test::studioBinaryFromJson(json, false);
        std::ofstream(path + "kite-bench-scene.csb", std::ios::binary)
            .write(reinterpret_cast<const char*>(binary.data()), static_cast<std::streamsize>(binary.size()));
        // The scene files and the image are asked for by bare name, which only this search path
        // resolves.
        kite::FileUtils::getInstance()->addSearchPath(path, true);
        return path;
    }();
    return folder;
}

void runScene(benchmark::State& state, const char* file) {
    static kite::bench::HeadlessTarget target{480, 320};
    if (!target.use()) {
        state.SkipWithError("no GL context");
        return;
    }
    // Must come before the first scene is built, as it writes the image that sceneByCode() loads.
    resourceFolder();
    auto* reader = kite::studio::SceneReader::getInstance();
    // The texture is cached before the rounds, for both sides alike.
    timed([&] { benchmark::DoNotOptimize(sceneByCode()); });
    kite::bench::PairedRounds rounds(
        [&] {
            return timed([&] {
                kite::Node* root = reader->createNodeWithSceneFile(file);
                // A reader that dropped objects would be timed for less work, so a wrong count
                // ends the process instead of giving a figure.
                if (root == nullptr || root->getChildrenCount() != kObjects) std::abort();
                benchmark::DoNotOptimize(root);
            });
        },
        [&] { return timed([&] { benchmark::DoNotOptimize(sceneByCode()); }); });
    rounds.run(state, kObjects);
}

void BM_SceneReaderFromJson(benchmark::State& state) {
    runScene(state, "kite-bench-scene.json");
}
void BM_SceneReaderFromBinary(benchmark::State& state) {
    runScene(state, "kite-bench-scene.csb");
}
// Iterations(10) and UseManualTime() add "/iterations:10/manual_time" to the benchmark's name. The
// targets below spell out that full name, so a change here must be repeated there.
BENCHMARK(BM_SceneReaderFromJson)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneReaderFromBinary)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// Set during static initialisation, which is when targets have to be registered. The chain stops
// at the first call that returns false.
const bool kTargets =
    kite::bench::addRatioTarget({"BM_SceneReaderFromJson/iterations:10/manual_time", "", 1.5, 0, true}) &&
    kite::bench::addRatioTarget({"BM_SceneReaderFromBinary/iterations:10/manual_time", "", 1.5, 0, true});

} // namespace
