// A scene of 1,000 sprite game objects (in 10 groups) read from JSON and from binary, each beside
// the floor: the file read as the reader reads it, its text parsed by RapidJSON in place (JSON)
// or its node records walked by hand with the format's bounds checks (binary), then the same
// nodes, sprites and render components built by code with the same setters. The floor was the
// building by code alone, which reads and parses nothing, though any reader must; that figure is
// still printed (the *VsCode benchmarks), without a target.
#include "2d/sprites/Sprite.h"
#include "base/AutoreleasePool.h"
#include "base/Data.h"
#include "base/FileUtils.h"
#include "core/Node.h"
#include "document/Json.h"
#include "document/StudioBinaryLoader.h"
#include "floors/StudioBinaryWalk.h"
#include "harness/HeadlessTarget.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"
#include "kit/StudioBinaryWriter.h"
#include "renderer/Image.h"
#include "scene/ComRender.h"
#include "scene/ComponentSerialData.h"
#include "scene/SceneReader.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace scene_reader_bench {

// A container of the binary form holds at most 255 children: the sprites come in groups.
constexpr int kGroups = 10;
constexpr int kPerGroup = 100;
constexpr int kObjects = kGroups * kPerGroup;
constexpr const char* kImage = "kite-bench-scene.png";

// For the binary form, members that put the others where it looks for them: "classname" at 1,
// "gameobjects" at 12 (11 in the root), "components" at 13. The JSON form goes without.
std::string fillers(bool positional, int from, int to) {
    std::string text;
    if (!positional) return text;
    for (int i = from; i < to; ++i) text += ", \"f" + std::to_string(i) + "\": 0";
    return text;
}

std::string sceneJson(bool positional) {
    const std::string sprite = R"({"name": "object", "classname": "CCNode")" + fillers(positional, 2, 12) +
                               R"(, "gameobjects": [], "components": [{"id": 0, "classname": "CCSprite",
        "name": "CCSprite", "f3": 0, "fileData": {"path": ")" +
                               std::string(kImage) + R"(", "plistFile": "", "resourceType": 0}}])";
    std::string json =
        R"({"name": "root", "classname": "CCNode")" + fillers(positional, 2, 11) + R"(, "gameobjects": [)";
    for (int g = 0; g < kGroups; ++g) {
        if (g) json += ",";
        json += R"({"name": "group", "classname": "CCNode")" + fillers(positional, 2, 12) +
                R"(, "gameobjects": [)";
        for (int i = 0; i < kPerGroup; ++i) {
            const int n = g * kPerGroup + i;
            if (i) json += ",";
            json += sprite + R"(, "x": )" + std::to_string(n % 480) + R"(, "y": )" + std::to_string(n % 320) +
                    R"(, "visible": 1, "objecttag": )" + std::to_string(n + 1) +
                    R"(, "zorder": 0, "scalex": 1, "scaley": 1, "rotation": 0})";
        }
        json += R"(], "components": [], "objecttag": -1})";
    }
    return json + R"(], "f12": 0, "Triggers": [], "f14": 0, "components": [], "objecttag": 0})";
}

kite::Node* sceneByCode() {
    kite::Node* root = kite::Node::create();
    root->setTag(0);
    for (int g = 0; g < kGroups; ++g) {
        kite::Node* group = kite::Node::create();
        root->addChild(group);
        group->setTag(-1);
        for (int i = 0; i < kPerGroup; ++i) {
            const int n = g * kPerGroup + i;
            kite::Node* node = kite::Node::create();
            kite::Sprite* sprite = kite::Sprite::create(kImage);
            auto* render = kite::studio::ComRender::create(sprite, "CCSprite");
            group->addChild(node);
            node->setPosition(static_cast<float>(n % 480), static_cast<float>(n % 320));
            node->setVisible(true);
            node->setTag(n + 1);
            node->setLocalZOrder(0);
            node->setScaleX(1);
            node->setScaleY(1);
            node->setRotation(0);
            node->addComponent(render);
        }
    }
    return root;
}

// The resource folder, on the search paths, with the image and both scene files.
const std::string& resourceFolder() {
    static const std::string folder = [] {
        std::string path = (std::filesystem::temp_directory_path() / "kite-bench-scene").string() + "/";
        std::filesystem::create_directories(path);
        std::vector<unsigned char> rgba(16 * 16 * 4, 200);
        kite::Image image;
        if (image.initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), 16, 16, 8))
            image.saveToFile(path + kImage, false);
        std::ofstream(path + "kite-bench-scene.json", std::ios::binary) << sceneJson(false);
        const std::vector<unsigned char> binary = kite::test::studioBinaryFromJson(sceneJson(true), false);
        std::ofstream(path + "kite-bench-scene.csb", std::ios::binary)
            .write(reinterpret_cast<const char*>(binary.data()), static_cast<std::streamsize>(binary.size()));
        kite::FileUtils::getInstance()->addSearchPath(path, true);
        return path;
    }();
    return folder;
}

bool isBinary(const std::string& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".csb") == 0;
}

// The file read and parsed (JSON) or walked (binary) by hand; false when that failed.
bool readByHand(const std::string& name, bool binary) {
    kite::FileUtils* files = kite::FileUtils::getInstance();
    if (binary) {
        kite::Data data = files->getDataFromFile(files->fullPathForFilename(name));
        return kite::bench::walkStudioBinary(data.getBytes(), static_cast<size_t>(data.getSize())) > 0;
    }
    std::string text = files->getStringFromFile(files->fullPathForFilename(name));
    rapidjson::Document document;
    document.ParseInsitu<kite::studio::kJsonParseFlags>(text.data());
    return !document.HasParseError();
}

// Parts of the candidate, for the record: reading and parsing the file alone, and making and
// serializing the render components alone.
void partCounters(benchmark::State& state, const std::string& name, bool binary) {
    std::vector<double> parses, components;
    const std::string entryText = R"({"classname": "CCSprite", "name": "CCSprite", "fileData": {"path": ")" +
                                  std::string(kImage) + R"(", "plistFile": "", "resourceType": 0}})";
    rapidjson::Document entry;
    kite::studio::parseJson(entry, entryText);
    for (int i = 0; i < 10; ++i) {
        parses.push_back(kite::bench::threadCpuSecondsInPool([&] {
            kite::FileUtils* files = kite::FileUtils::getInstance();
            if (binary) {
                kite::Data data = files->getDataFromFile(files->fullPathForFilename(name));
                kite::studio::StudioBinaryLoader loader;
                benchmark::DoNotOptimize(
                    loader.loadBinaryBuffer(data.getBytes(), static_cast<size_t>(data.getSize())));
            } else {
                benchmark::DoNotOptimize(readByHand(name, false));
            }
        }));
        components.push_back(kite::bench::threadCpuSecondsInPool([&] {
            for (int n = 0; n < kObjects; ++n) {
                auto* render = kite::studio::ComRender::create();
                kite::studio::ComponentSerialData data(&entry);
                benchmark::DoNotOptimize(render->serialize(&data));
            }
        }));
    }
    state.counters["read_ns_per_item"] = kite::bench::median(parses) * 1e9 / kObjects;
    state.counters["component_ns_per_item"] = kite::bench::median(components) * 1e9 / kObjects;
}

// The floor reads the file by hand before building by code; withoutRead builds by code alone.
void runScene(benchmark::State& state, const char* file, bool withoutRead) {
    static kite::bench::HeadlessTarget target{480, 320};
    if (!target.use()) {
        state.SkipWithError("no GL context");
        return;
    }
    resourceFolder();
    auto* reader = kite::studio::SceneReader::getInstance();
    const std::string name = file;
    const bool binary = isBinary(name);
    // The texture is cached before the rounds, for both sides alike.
    kite::bench::threadCpuSecondsInPool([&] { benchmark::DoNotOptimize(sceneByCode()); });
    {
        kite::AutoreleasePool pool;
        kite::Node* root = reader->createNodeWithSceneFile(file);
        if (root == nullptr || root->getChildrenCount() != kGroups ||
            root->getChildren().at(0)->getChildrenCount() != kPerGroup ||
            root->getChildren().at(0)->getChildren().at(0)->getChildrenCount() != 1) {
            state.SkipWithError("the scene did not load");
            return;
        }
    }
    kite::bench::PairedRounds rounds(
        [&] {
            return kite::bench::threadCpuSecondsInPool(
                [&] { benchmark::DoNotOptimize(reader->createNodeWithSceneFile(file)); });
        },
        [&] {
            bool read = true;
            const double seconds = kite::bench::threadCpuSecondsInPool([&] {
                if (!withoutRead) read = readByHand(name, binary);
                benchmark::DoNotOptimize(sceneByCode());
            });
            return read ? seconds : -1.0;
        });
    rounds.run(state, kObjects);
    if (!withoutRead) partCounters(state, name, binary);
}

void BM_SceneReaderFromJson(benchmark::State& state) {
    runScene(state, "kite-bench-scene.json", false);
}
void BM_SceneReaderFromBinary(benchmark::State& state) {
    runScene(state, "kite-bench-scene.csb", false);
}
// Printed without a target: building by code alone reads no file.
void BM_SceneReaderFromJsonVsCode(benchmark::State& state) {
    runScene(state, "kite-bench-scene.json", true);
}
void BM_SceneReaderFromBinaryVsCode(benchmark::State& state) {
    runScene(state, "kite-bench-scene.csb", true);
}
BENCHMARK(BM_SceneReaderFromJson)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneReaderFromBinary)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneReaderFromJsonVsCode)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneReaderFromBinaryVsCode)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

const bool kSceneReaderTargets =
    kite::bench::addRatioTarget({"BM_SceneReaderFromJson/iterations:10/manual_time", "", 1.5, 0, true}) &&
    kite::bench::addRatioTarget({"BM_SceneReaderFromBinary/iterations:10/manual_time", "", 1.5, 0, true});

} // namespace scene_reader_bench
