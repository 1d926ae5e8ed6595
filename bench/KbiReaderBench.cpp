// A .kbi document of 5,000 nodes, 50 of them embedded documents of 100 nodes each, read through
// the shared default loaders beside the same nodes made directly with the same setters (the floor).
#include "2d/Layer.h"
#include "2d/Sprite.h"
#include "AllocationCounter.h"
#include "HeadlessTarget.h"
#include "PairedRounds.h"
#include "Targets.h"
#include "base/AutoreleasePool.h"
#include "base/Data.h"
#include "builder/KBReader.h"
#include "builder/KbiWriter.h"
#include "builder/NodeLoaderLibrary.h"
#include "core/Node.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace {

using kite::test::KbiDocument;
using kite::test::KbiNode;
using kite::test::KbiProperty;
namespace kbi = kite::test::kbi;

constexpr int kDocuments = 50;
constexpr int kPerDocument = 100;
// 50 × 100 = 5,000 nodes. The outermost root and the KBFile holders are not part of this number.
constexpr int kNodes = kDocuments * kPerDocument;

// The order must match the switch in made(): remainder 0 is a plain node, 1 a colour layer and 2 a
// sprite. Otherwise the two sides would build different trees.
const char* kindOf(int i) {
    static const char* const kinds[] = {"CCNode", "CCLayerColor", "CCSprite"};
    return kinds[i % 3];
}

// The values mirror setUp() one for one, so both sides set the same things. For i = 1000 the
// position is (40, 40), the rotation 280 and the tag 1000. A className overrides the kind that i
// would give.
KbiNode record(int i, const char* className = nullptr) {
    KbiNode node;
    node.className = className ? className : kindOf(i);
    node.properties = {kbi::position("position", static_cast<float>(i % 480), static_cast<float>(i % 320)),
                       kbi::size("contentSize", 40, 20),
                       kbi::point("anchorPoint", 0.5f, 0.5f),
                       kbi::scaleLock("scale", 1.5f, 0.75f),
                       kbi::degrees("rotation", static_cast<float>(i % 360)),
                       kbi::integer("tag", i),
                       kbi::check("visible", true)};
    // Plain nodes get no colour or opacity, as with the coloured flag of setUp().
    if (node.className != "CCNode") {
        node.properties.push_back(kbi::color3("color", 200, 100, 50));
        node.properties.push_back(kbi::byteValue("opacity", 128));
    }
    return node;
}

// One embedded document: a root with 99 children.
KbiDocument embedded(int document) {
    KbiDocument sub;
    // The root is forced to be a plain node: document 1 starts at index 100, and 100 % 3 = 1 would
    // otherwise make it a colour layer. byCode() does the same.
    sub.root = record(document * kPerDocument, "CCNode");
    for (int i = 1; i < kPerDocument; ++i) sub.root.children.push_back(record(document * kPerDocument + i));
    return sub;
}

// The outer document holds nothing but references. Each holder names its embedded document without
// an extension and carries a position of its own.
KbiDocument top() {
    KbiDocument document;
    document.root.className = "CCNode";
    for (int d = 0; d < kDocuments; ++d) {
        KbiNode holder;
        holder.className = "KBFile";
        holder.properties = {kbi::kbFile("kbFile", "sub" + std::to_string(d)),
                             kbi::position("position", static_cast<float>(d), 0)};
        document.root.children.push_back(holder);
    }
    return document;
}

void setUp(kite::Node* node, int i, bool coloured) {
    node->setPosition(kite::Vec2(static_cast<float>(i % 480), static_cast<float>(i % 320)));
    node->setContentSize(kite::Size(40, 20));
    node->setAnchorPoint(kite::Vec2(0.5f, 0.5f));
    node->setScaleX(1.5f);
    node->setScaleY(0.75f);
    node->setRotation(static_cast<float>(i % 360));
    node->setTag(i);
    node->setVisible(true);
    if (coloured) {
        node->setColor(kite::Color3B(200, 100, 50));
        node->setOpacity(128);
    }
}

// Only remainder 0 is set up without colour, which agrees with the class check in record().
kite::Node* made(int i) {
    kite::Node* node = nullptr;
    switch (i % 3) {
    case 0:
        node = kite::Node::create();
        break;
    case 1:
        node = kite::LayerColor::create();
        break;
    default:
        node = kite::Sprite::create();
        break;
    }
    setUp(node, i, i % 3 != 0);
    return node;
}

kite::Node* byCode() {
    kite::Node* root = kite::Node::create();
    for (int d = 0; d < kDocuments; ++d) {
        kite::Node* sub = kite::Node::create();
        setUp(sub, d * kPerDocument, false);
        for (int i = 1; i < kPerDocument; ++i) sub->addChild(made(d * kPerDocument + i));
        // This replaces the position given by setUp(), in line with the position property that
        // top() writes on the holder.
        sub->setPosition(kite::Vec2(static_cast<float>(d), 0));
        root->addChild(sub);
    }
    return root;
}

void BM_KbiReaderEmbeddedDocuments(benchmark::State& state) {
    // Static, so the context is created once even if the benchmark function is entered more than
    // once.
    static kite::bench::HeadlessTarget target{480, 320};
    if (!target.use()) {
        state.SkipWithError("no GL context");
        return;
    }
    std::map<std::string, std::shared_ptr<kite::Data>> documents;
    // The documents are written before any timing, so the rounds measure reading alone. The keys
    // end in ".kbi" although the holders' names do not, and at() in the source below throws for a
    // name that is not in the map.
    for (int d = 0; d < kDocuments; ++d) documents["sub" + std::to_string(d) + ".kbi"] = embedded(d).data();
    std::shared_ptr<kite::Data> data = top().data();
    kite::builder::NodeLoaderLibrary* library = kite::builder::NodeLoaderLibrary::getInstance();
    // The first callable is the reader and the second the floor. They capture the documents, data
    // and library by reference, so those locals must outlive the rounds.
    kite::bench::PairedRounds rounds(
        [&] {
            return kite::bench::threadCpuSecondsInPool([&] {
                auto* reader = new kite::builder::KBReader(library);
                reader->setDocumentSource([&](const std::string& name) {
                    return kite::builder::KBDocument{name, documents.at(name)};
                });
                kite::Node* root = reader->readNodeGraphFromData(data, nullptr, kite::Size(480, 320));
                // A read that fails or loses embedded documents would look fast, so it stops the
                // program instead of giving a figure.
                if (!root || root->getChildrenCount() != kDocuments) std::abort();
                benchmark::DoNotOptimize(root);
                reader->release();
            });
        },
        [&] { return kite::bench::threadCpuSecondsInPool([&] { benchmark::DoNotOptimize(byCode()); }); });
    rounds.run(state, kNodes);
    // Allocations per node of one read and of the floor.
    uint64_t before = kite::bench::allocationCount();
    // This repeats one read outside the rounds, because the counter is sampled around it. The
    // reader's own creation and the copies made by the document source are counted too.
    kite::bench::threadCpuSecondsInPool([&] {
        auto* reader = new kite::builder::KBReader(library);
        reader->setDocumentSource([&](const std::string& name) {
            return kite::builder::KBDocument{name, documents.at(name)};
        });
        benchmark::DoNotOptimize(reader->readNodeGraphFromData(data, nullptr, kite::Size(480, 320)));
        reader->release();
    });
    // One sample serves twice, as the end of the read and the start of the floor.
    uint64_t middle = kite::bench::allocationCount();
    kite::bench::threadCpuSecondsInPool([&] { benchmark::DoNotOptimize(byCode()); });
    uint64_t after = kite::bench::allocationCount();
    // The difference is spread over the 5,000 nodes, so 10,000 allocations in one read would show
    // as 2.
    state.counters["allocs_per_item"] = double(middle - before) / kNodes;
    state.counters["floor_allocs_per_item"] = double(after - middle) / kNodes;
}
// The iteration count and manual time become part of the benchmark's name, which the target below
// repeats in full. Change both together.
BENCHMARK(BM_KbiReaderEmbeddedDocuments)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

const bool kTargets = kite::bench::addRatioTarget(
    {"BM_KbiReaderEmbeddedDocuments/iterations:10/manual_time", "", 1.3, 0, true});

} // namespace
